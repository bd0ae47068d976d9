/*
 * Shows a canvas in an X window over an xcb connection of its own. Open hands out a surface only
 * after Start has connected, selected events and checked the window's pixel layout. A frame then
 * runs in a circle: Canvas waits until the server has finished with the previous frame and returns
 * the pixels, the caller draws, and PresentCanvas queues the changed rectangles followed by a
 * small request whose answer marks them as read. Dispatch drains the events in between, tracking
 * size and repainting exposed parts. Once gone_ is set it stays set, and presenting does nothing.
 */
#include "platform/x11_surface.h"

#include <sys/ipc.h>
#include <sys/shm.h>
#include <xcb/randr.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace platform {

namespace {

template <typename T>
struct FreeDeleter {
  // xcb allocates replies, errors and events with malloc and leaves them to the caller, so they
  // need free, not delete.
  void operator()(T* p) const { std::free(p); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeDeleter<T>>;

// The longest result, "0x" with eight digits and the terminator, takes 11 of the 16 bytes.
std::string Hex(std::uint32_t id) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%x", id);
  return text;
}

// A display reached over the network cannot read our memory, and a segment id there would name
// another host's segment.
bool IsRemote(const std::string& display) {
  // A null name makes xcb parse $DISPLAY, the same fallback the connection uses. ":0" gives an
  // empty host and counts as local, as does "unix:0"; "somehost:10" is remote. The host string is
  // ours to free.
  char* host = nullptr;
  int number = 0;
  if (!xcb_parse_display(display.empty() ? nullptr : display.c_str(), &host, &number, nullptr))
    return false;
  const bool remote = host && host[0] != '\0' && std::strcmp(host, "unix") != 0;
  std::free(host);
  return remote;
}

// Looks the visual up by id because the window's attributes name it without its depth, which is
// known only from the list that holds it. The result points into the setup data, so it lasts as
// long as the connection. When nothing matches, it is null and depth is left alone.
const xcb_visualtype_t* FindVisual(const xcb_setup_t* setup, xcb_visualid_t id,
                                   std::uint8_t* depth) {
  for (auto screens = xcb_setup_roots_iterator(setup); screens.rem; xcb_screen_next(&screens)) {
    for (auto depths = xcb_screen_allowed_depths_iterator(screens.data); depths.rem;
         xcb_depth_next(&depths)) {
      for (auto visuals = xcb_depth_visuals_iterator(depths.data); visuals.rem;
           xcb_visualtype_next(&visuals)) {
        if (visuals.data->visual_id == id) {
          *depth = depths.data->depth;
          return visuals.data;
        }
      }
    }
  }
  return nullptr;
}

// Depth counts the meaningful bits, this the bits a pixel takes up in an image: depth 24 is
// commonly stored in 32. Returns 0 for a depth the server lists no format for, which fails the
// test for 32 in Start.
int BitsPerPixel(const xcb_setup_t* setup, std::uint8_t depth) {
  for (auto formats = xcb_setup_pixmap_formats_iterator(setup); formats.rem;
       xcb_format_next(&formats)) {
    if (formats.data->depth == depth) return formats.data->bits_per_pixel;
  }
  return 0;
}

}  // namespace

struct X11Surface::Segment {
  // Borrowed from the surface, for the detach; the segment must therefore go before the connection
  // does.
  xcb_connection_t* connection = nullptr;
  xcb_shm_seg_t id = 0;
  void* address = nullptr;
};

void X11Surface::ConnectionDeleter::operator()(xcb_connection_t* c) const { xcb_disconnect(c); }

void X11Surface::SegmentDeleter::operator()(Segment* s) const {
  xcb_shm_detach(s->connection, s->id);
  xcb_flush(s->connection);
  // The id was removed at attach: the memory goes with the last detach.
  shmdt(s->address);
  delete s;
}

std::unique_ptr<X11Surface> X11Surface::Open(const std::string& display, std::uint32_t window,
                                             std::string* error) {
  return Open(display, window, Options{}, error);
}

std::unique_ptr<X11Surface> X11Surface::Open(const std::string& display, std::uint32_t window,
                                             const Options& options, std::string* error) {
  std::unique_ptr<X11Surface> surface(new X11Surface());
  // Start writes its reason here whatever the caller passed, so `error` may be null. On failure
  // the half-started surface is destroyed on return, which closes its connection.
  std::string reason;
  if (!surface->Start(display, window, options, &reason)) {
    if (error) *error = reason;
    return nullptr;
  }
  return surface;
}

X11Surface::~X11Surface() {
  // On a broken connection there is nobody to tell, so the requests are skipped. The segment is
  // still detached from our side then: segment_ is declared after connection_, so it is destroyed
  // first.
  if (connection_ && !xcb_connection_has_error(connection_.get())) {
    segment_.reset();
    if (gc_) xcb_free_gc(connection_.get(), gc_);
    xcb_flush(connection_.get());
  }
}

bool X11Surface::Start(const std::string& display, std::uint32_t window, const Options& options,
                       std::string* error) {
  connection_.reset(xcb_connect(display.empty() ? nullptr : display.c_str(), nullptr));
  xcb_connection_t* c = connection_.get();
  // xcb_connect returns an object even when it fails, so the test is for its error state, not for
  // null.
  if (xcb_connection_has_error(c)) {
    const char* named = display.empty() ? std::getenv("DISPLAY") : display.c_str();
    *error = named && *named ? "cannot open display '" + std::string(named) + "'"
                             : std::string("DISPLAY is not set");
    return false;
  }
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
  if (window == kRootWindow) window = root;
  window_ = window;
  isRoot_ = window == root;
  // Selected first, so that no change of size falls between the question and the events.
  const std::uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_EXPOSURE;
  // Event masks are kept per client, so this replaces nobody else's selection on the window. The
  // checked form waits for the server's verdict here instead of letting a bad window id turn up
  // later as an event.
  Reply<xcb_generic_error_t> selectError(xcb_request_check(
      c, xcb_change_window_attributes_checked(c, window, XCB_CW_EVENT_MASK, &mask)));
  Reply<xcb_get_window_attributes_reply_t> attributes(
      xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr));
  Reply<xcb_get_geometry_reply_t> geometry(
      xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr));
  if (selectError || !attributes || !geometry) {
    *error = "no window " + Hex(window);
    return false;
  }
  const xcb_setup_t* setup = xcb_get_setup(c);
  std::uint8_t depth = 0;
  const xcb_visualtype_t* visual = FindVisual(setup, attributes->visual, &depth);
  const bool hostOrder = (setup->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST) ==
                         (std::endian::native == std::endian::little);
  // Pixels are sent without conversion, so the window must take 32-bit words of the form 0xRRGGBB
  // in this machine's byte order. On a little-endian machine 0x112233 lies in memory as 33 22 11
  // 00, and a server with the other order would read the channels wrongly.
  if (!visual || visual->_class != XCB_VISUAL_CLASS_TRUE_COLOR || visual->red_mask != 0xff0000 ||
      visual->green_mask != 0xff00 || visual->blue_mask != 0xff || (depth != 24 && depth != 32) ||
      BitsPerPixel(setup, depth) != 32 || !hostOrder) {
    *error = "window " + Hex(window) + " has a visual other than 24 or 32-bit true colour";
    return false;
  }
  depth_ = depth;
  width_ = geometry->width;
  height_ = geometry->height;

  gc_ = xcb_generate_id(c);
  const std::uint32_t noExposures = 0;
  xcb_create_gc(c, gc_, window, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);

  // This answer belongs to xcb's own cache and must not be freed, hence no Reply around it.
  const xcb_query_extension_reply_t* shm = xcb_get_extension_data(c, &xcb_shm_id);
  useShm_ = options.sharedMemory && shm && shm->present && !IsRemote(display);
  // A put-image request's header is 24 bytes.
  const std::size_t serverLimit = xcb_get_maximum_request_length(c) * std::size_t{4} - 24;
  // The server's limit comes in four-byte units. An option can only lower it: a larger value is
  // cut back to what the server accepts.
  maxRequestBytes_ =
      options.maxRequestBytes ? std::min(options.maxRequestBytes, serverLimit) : serverLimit;
  xcb_flush(c);
  return true;
}

// Needs bytes above zero. Returns false with nothing left behind when the system has no segment to
// give or the server refuses it; Canvas then falls back to heap memory.
bool X11Surface::AttachSegment(std::size_t bytes) {
  xcb_connection_t* c = connection_.get();
  const int shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
  if (shmid < 0) return false;
  void* address = shmat(shmid, nullptr, 0);
  if (address == reinterpret_cast<void*>(-1)) {
    shmctl(shmid, IPC_RMID, nullptr);
    return false;
  }
  const xcb_shm_seg_t id = xcb_generate_id(c);
  // Waiting for the answer matters: the segment may be marked for removal only after the server
  // has attached. Read-only is enough, since the server just copies out of it.
  Reply<xcb_generic_error_t> refused(
      xcb_request_check(c, xcb_shm_attach_checked(c, id, shmid, /*read_only=*/1)));
  // Marked for removal now that both sides hold it, so that no end of ours leaves it behind.
  shmctl(shmid, IPC_RMID, nullptr);
  if (refused) {
    // Already marked for removal, so this last detach frees the memory.
    shmdt(address);
    return false;
  }
  segment_.reset(new Segment{c, id, address});
  return true;
}

void X11Surface::WaitForServer() {
  if (!syncPending_) return;
  // Cleared first, so each present is waited for at most once and further calls return at once.
  syncPending_ = false;
  xcb_get_input_focus_cookie_t cookie{pendingSync_};
  Reply<xcb_get_input_focus_reply_t> reply(
      xcb_get_input_focus_reply(connection_.get(), cookie, nullptr));
  // No answer means that the connection broke.
  if (!reply) gone_ = true;
}

CanvasBuffer& X11Surface::Canvas(int pixelWidth, int pixelHeight) {
  // The server may still be reading the last frame out of shared memory.
  WaitForServer();
  pixelWidth = std::max(pixelWidth, 0);
  pixelHeight = std::max(pixelHeight, 0);
  // Same size: the same memory with its contents kept, so a caller may redraw only what changed.
  // An empty canvas has no data, and counts as a match too.
  if (pixelWidth == canvas_.width && pixelHeight == canvas_.height &&
      (canvas_.data || pixelWidth == 0 || pixelHeight == 0))
    return canvas_;

  const int stride = pixelWidth * 4;
  const std::size_t bytes = static_cast<std::size_t>(stride) * pixelHeight;
  // A new size starts from zeroed pixels, in a fresh segment or on the heap. For 800 by 600 the
  // stride is 3200 and the size 1,920,000 bytes. The old segment may go because the wait above has
  // ended the server's reading.
  segment_.reset();
  heapPixels_.clear();
  heapPixels_.shrink_to_fit();
  std::uint8_t* data = nullptr;
  if (bytes > 0) {
    // One failure turns shared memory off for good, so later sizes go straight to the heap and
    // SharesMemory reports false.
    if (useShm_ && !gone_ && !AttachSegment(bytes)) useShm_ = false;
    if (segment_) {
      data = static_cast<std::uint8_t*>(segment_->address);
    } else {
      heapPixels_.assign(bytes, 0);
      data = heapPixels_.data();
    }
  }
  canvas_ = CanvasBuffer{data, pixelWidth, pixelHeight, stride, 1.0};
  return canvas_;
}

// Sends the rectangle in bands of whole rows that fit the request limit. With 100 pixels a row is
// 400 bytes; a limit of 16,000 gives 40 rows, so 50 rows go as 40 and 10. The rectangle must be
// clipped to the canvas and not empty: a width of zero would divide by zero.
void X11Surface::PutRect(const Rect& r) {
  xcb_connection_t* c = connection_.get();
  const std::size_t rowBytes = static_cast<std::size_t>(r.Width()) * 4;
  const int rowsPerRequest =
      static_cast<int>(std::max<std::size_t>(1, maxRequestBytes_ / rowBytes));
  for (int top = r.top; top < r.bottom; top += rowsPerRequest) {
    const int rows = std::min(rowsPerRequest, r.bottom - top);
    chunk_.resize(rowBytes * rows);
    for (int y = 0; y < rows; ++y) {
      // Rows are packed tightly, because the request has no stride; the canvas's rows are wider
      // than the rectangle's unless it spans the full width.
      std::memcpy(chunk_.data() + rowBytes * y,
                  canvas_.data + static_cast<std::size_t>(top + y) * canvas_.stride + r.left * 4,
                  rowBytes);
    }
    xcb_put_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, window_, gc_, static_cast<std::uint16_t>(r.Width()),
                  static_cast<std::uint16_t>(rows), static_cast<std::int16_t>(r.left),
                  static_cast<std::int16_t>(top), 0, depth_,
                  static_cast<std::uint32_t>(chunk_.size()), chunk_.data());
  }
}

void X11Surface::PresentCanvas(std::span<const Rect> devicePixels) {
  if (gone_ || !canvas_.data) return;
  xcb_connection_t* c = connection_.get();
  bool sent = false;
  for (Rect r : devicePixels) {
    // Clipping keeps both sides from reading outside the canvas. A rectangle wholly outside
    // collapses to nothing and is skipped: 900 to 950 on a canvas 800 wide becomes 800 to 800.
    r.left = std::clamp(r.left, 0, canvas_.width);
    r.right = std::clamp(r.right, 0, canvas_.width);
    r.top = std::clamp(r.top, 0, canvas_.height);
    r.bottom = std::clamp(r.bottom, 0, canvas_.height);
    if (r.Width() <= 0 || r.Height() <= 0) continue;
    if (segment_) {
      // Describes the whole canvas as the source image and picks the part out of it, at the same
      // position in the window. No completion event is asked for, as the request after the loop
      // serves that purpose.
      xcb_shm_put_image(c, window_, gc_, static_cast<std::uint16_t>(canvas_.width),
                        static_cast<std::uint16_t>(canvas_.height),
                        static_cast<std::uint16_t>(r.left), static_cast<std::uint16_t>(r.top),
                        static_cast<std::uint16_t>(r.Width()),
                        static_cast<std::uint16_t>(r.Height()), static_cast<std::int16_t>(r.left),
                        static_cast<std::int16_t>(r.top), depth_, XCB_IMAGE_FORMAT_Z_PIXMAP,
                        /*send_event=*/0, segment_->id, 0);
    } else {
      PutRect(r);
    }
    sent = true;
  }
  if (!sent) return;
  // Answered only once the server has taken every image before it.
  pendingSync_ = xcb_get_input_focus(c).sequence;
  syncPending_ = true;
  // Sends what is queued without waiting for the answer; the next Canvas does that, so the caller
  // has the time between frames for itself.
  xcb_flush(c);
  if (xcb_connection_has_error(c)) gone_ = true;
}

// Asks the server anew on each call, with a round trip per output until one matches. Any answer
// that fails to come counts as no.
bool X11Surface::OnXWayland() const {
  // XWayland names its outputs after itself; it has no extension of its own to ask for.
  xcb_connection_t* c = connection_.get();
  const xcb_query_extension_reply_t* randr = xcb_get_extension_data(c, &xcb_randr_id);
  if (!randr || !randr->present) return false;
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
  Reply<xcb_randr_get_screen_resources_current_reply_t> resources(
      xcb_randr_get_screen_resources_current_reply(
          c, xcb_randr_get_screen_resources_current(c, root), nullptr));
  if (!resources) return false;
  const xcb_randr_output_t* outputs =
      xcb_randr_get_screen_resources_current_outputs(resources.get());
  const int count = xcb_randr_get_screen_resources_current_outputs_length(resources.get());
  for (int i = 0; i < count; ++i) {
    Reply<xcb_randr_get_output_info_reply_t> info(xcb_randr_get_output_info_reply(
        c, xcb_randr_get_output_info(c, outputs[i], resources->config_timestamp), nullptr));
    if (!info) continue;
    // The name carries no terminator, so its length has to come with it. It points into info and
    // is good for this round of the loop only.
    const std::string_view name(
        reinterpret_cast<const char*>(xcb_randr_get_output_info_name(info.get())),
        static_cast<std::size_t>(xcb_randr_get_output_info_name_length(info.get())));
    if (name.starts_with("XWAYLAND")) return true;
  }
  return false;
}

bool X11Surface::DisplayLost() const { return xcb_connection_has_error(connection_.get()) != 0; }

int X11Surface::FileDescriptor() const { return xcb_get_file_descriptor(connection_.get()); }

// Takes the type with its top bit already removed. Events about other windows, and errors that do
// not name this one, change nothing.
void X11Surface::Handle(std::uint8_t type, const void* event) {
  switch (type) {
    case 0: {
      // An error of a request without a reply: the window went before we knew.
      const auto* e = static_cast<const xcb_generic_error_t*>(event);
      if ((e->error_code == XCB_WINDOW || e->error_code == XCB_DRAWABLE) &&
          e->resource_id == window_)
        gone_ = true;
      break;
    }
    case XCB_CONFIGURE_NOTIFY: {
      const auto* e = static_cast<const xcb_configure_notify_event_t*>(event);
      if (e->window == window_) {
        width_ = e->width;
        height_ = e->height;
      }
      break;
    }
    case XCB_DESTROY_NOTIFY:
      if (static_cast<const xcb_destroy_notify_event_t*>(event)->window == window_) gone_ = true;
      break;
    default:
      break;
  }
}

bool X11Surface::Dispatch() {
  xcb_connection_t* c = connection_.get();
  const int oldWidth = width_;
  const int oldHeight = height_;
  std::vector<Rect> exposed;
  while (xcb_generic_event_t* raw = xcb_poll_for_event(c)) {
    Reply<xcb_generic_event_t> event(raw);
    // The top bit only says that another client sent the event: 0x8c and 0x0c are both an exposure
    // (12).
    const std::uint8_t type = event->response_type & 0x7f;
    if (type == XCB_EXPOSE) {
      const auto* e = reinterpret_cast<const xcb_expose_event_t*>(raw);
      // Collected and repainted together after the loop, so that a window whose end arrives in the
      // same batch is not drawn to.
      if (e->window == window_)
        exposed.push_back(Rect{e->x, e->y, e->x + e->width, e->y + e->height});
    } else {
      Handle(type, raw);
    }
  }
  if (xcb_connection_has_error(c)) gone_ = true;
  // What the server cleared is shown again as the canvas last had it.
  if (!exposed.empty() && !gone_) PresentCanvas(exposed);
  // Compares only the ends of the batch: a window that went from 800 to 900 and back to 800
  // meanwhile counts as unchanged.
  return width_ != oldWidth || height_ != oldHeight;
}

}  // namespace platform
