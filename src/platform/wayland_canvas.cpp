#include "platform/wayland_canvas.h"

#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <qpa/qplatformnativeinterface.h>
#include <qpa/qplatformwindow.h>
#include <QGuiApplication>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace platform::detail {

namespace {
// More than weston's two would mean a compositor slow to release; past this a frame draws into
// the buffer it holds longest rather than waiting (at worst that one frame shows torn).
constexpr std::size_t kMaxBuffers = 3;

void* NativeResource(const char* name, QWindow* window) {
  QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
  if (!native) return nullptr;
  return window ? native->nativeResourceForWindow(name, window)
                : native->nativeResourceForIntegration(name);
}
}  // namespace

wl_surface* SurfaceOf(QWindow* window) {
  return static_cast<wl_surface*>(NativeResource("surface", window));
}

int BufferScale(const QWindow* window) {
  const QPlatformWindow* platformWindow = window->handle();
  return std::max(
      1, static_cast<int>(std::lround(platformWindow ? platformWindow->devicePixelRatio() : 1.0)));
}

struct WaylandCanvas::Buffer {
  Buffer(wl_shm* shm, int w, int h) : width(w), height(h), stride(w * 4) {
    bytes = static_cast<std::size_t>(stride) * static_cast<std::size_t>(h);
    const int fd = memfd_create("kolmira-canvas", MFD_CLOEXEC);
    if (fd < 0) return;
    if (ftruncate(fd, static_cast<off_t>(bytes)) == 0) {
      void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
      if (p != MAP_FAILED) {
        data = static_cast<std::uint8_t*>(p);
        wl_shm_pool* pool = wl_shm_create_pool(shm, fd, static_cast<std::int32_t>(bytes));
        // The picture is opaque: the compositor need not blend it. A fresh file is zeros, black.
        buffer = wl_shm_pool_create_buffer(pool, 0, w, h, stride, WL_SHM_FORMAT_XRGB8888);
        wl_shm_pool_destroy(pool);  // the buffer keeps what it needs of it
        wl_buffer_add_listener(buffer, &kListener, this);
      }
    }
    close(fd);
  }
  ~Buffer() {
    // A buffer the compositor still holds may go: it keeps its own mapping meanwhile.
    if (buffer) wl_buffer_destroy(buffer);
    if (data) munmap(data, bytes);
  }
  Buffer(const Buffer&) = delete;
  Buffer& operator=(const Buffer&) = delete;

  static void Released(void* self, wl_buffer*) { static_cast<Buffer*>(self)->busy = false; }
  static constexpr wl_buffer_listener kListener = {&Released};

  int width;
  int height;
  int stride;
  std::size_t bytes = 0;
  std::uint8_t* data = nullptr;
  wl_buffer* buffer = nullptr;
  bool busy = false;  // attached and not released: the compositor may read it
};

WaylandCanvas::WaylandCanvas(QWindow* window) : window_(window) {
  display_ = static_cast<wl_display*>(NativeResource("wl_display", nullptr));
  if (!display_ || wl_display_get_error(display_) != 0) return;
  queue_ = wl_display_create_queue(display_);
  wrapped_ = static_cast<wl_display*>(wl_proxy_create_wrapper(display_));
  wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapped_), queue_);
  registry_ = wl_display_get_registry(wrapped_);
  static constexpr wl_registry_listener listener = {
      [](void* self, wl_registry* registry, std::uint32_t name, const char* interface,
         std::uint32_t) {
        auto* canvas = static_cast<WaylandCanvas*>(self);
        if (!canvas->shm_ && std::strcmp(interface, wl_shm_interface.name) == 0) {
          canvas->shm_ =
              static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
        }
      },
      [](void*, wl_registry*, std::uint32_t) {}};
  wl_registry_add_listener(registry_, &listener, this);
  if (wl_display_roundtrip_queue(display_, queue_) < 0 && shm_) {
    wl_shm_destroy(shm_);
    shm_ = nullptr;
  }
}

WaylandCanvas::~WaylandCanvas() {
  SurfaceGone();
  Drop();
  if (shm_) wl_shm_destroy(shm_);
  if (registry_) wl_registry_destroy(registry_);
  if (wrapped_) wl_proxy_wrapper_destroy(wrapped_);
  if (queue_) wl_event_queue_destroy(queue_);
}

void WaylandCanvas::SurfaceGone() {
  surface_ = nullptr;
  shown_ = false;
  if (firstFrame_) wl_callback_destroy(firstFrame_);
  firstFrame_ = nullptr;
}

void WaylandCanvas::Drop() {
  buffers_.clear();
  repair_ = BufferRepair();
  front_ = -1;
  drawing_ = -1;
}

std::size_t WaylandCanvas::Take() {
  // Releases that Qt's reading of the connection has queued for us.
  wl_display_dispatch_queue_pending(display_, queue_);
  auto free = [&](std::ptrdiff_t i) { return i >= 0 && !buffers_[i]->busy; };
  if (free(drawing_)) return static_cast<std::size_t>(drawing_);
  // The picture's own buffer, once released, needs no repair.
  if (free(front_)) return static_cast<std::size_t>(front_);
  auto missing = [&](std::size_t i) {
    long long area = 0;
    for (const Rect& r : repair_.Missing(i)) area += static_cast<long long>(r.Width()) * r.Height();
    return area;
  };
  std::ptrdiff_t best = -1;
  for (std::size_t i = 0; i < buffers_.size(); ++i) {
    if (!buffers_[i]->busy && (best < 0 || missing(i) < missing(best))) best = i;
  }
  if (best >= 0) return static_cast<std::size_t>(best);
  if (buffers_.size() < kMaxBuffers) {
    auto b = std::make_unique<Buffer>(shm_, canvas_.width, canvas_.height);
    if (b->data) {
      buffers_.push_back(std::move(b));
      repair_.Unknown(buffers_.size() - 1, Rect{0, 0, canvas_.width, canvas_.height});
      return buffers_.size() - 1;
    }
  }
  // Every buffer is held: the one held longest, which the compositor has most likely done with.
  for (std::size_t i = 0; i < buffers_.size(); ++i) {
    if (static_cast<std::ptrdiff_t>(i) != front_ && (best < 0 || missing(i) > missing(best)))
      best = i;
  }
  return static_cast<std::size_t>(best >= 0 ? best : front_);
}

CanvasBuffer& WaylandCanvas::Canvas(int pixelWidth, int pixelHeight, double scale) {
  if (canvas_.width != pixelWidth || canvas_.height != pixelHeight) {
    Drop();
    canvas_.width = pixelWidth;
    canvas_.height = pixelHeight;
    canvas_.stride = pixelWidth * 4;
  }
  canvas_.scale = scale;
  canvas_.data = nullptr;
  canvas_.picture = this;
  if (!Usable() || pixelWidth <= 0 || pixelHeight <= 0) return canvas_;
  const std::size_t i = Take();
  if (i >= buffers_.size()) return canvas_;
  Buffer& b = *buffers_[i];
  if (front_ >= 0 && static_cast<std::size_t>(front_) != i) {
    const Buffer& from = *buffers_[front_];
    for (const Rect& r : repair_.Missing(i)) {
      const std::size_t row = static_cast<std::size_t>(r.Width()) * 4;
      for (int y = r.top; y < r.bottom; ++y) {
        const std::size_t at = static_cast<std::size_t>(y) * b.stride + r.left * 4;
        std::memcpy(b.data + at, from.data + at, row);
      }
    }
  }
  repair_.Repaired(i);
  drawing_ = static_cast<std::ptrdiff_t>(i);
  canvas_.data = b.data;
  return canvas_;
}

void WaylandCanvas::Present(std::span<const Rect> devicePixels) {
  if (drawing_ < 0) return;
  front_ = drawing_;
  drawing_ = -1;
  repair_.Presented(static_cast<std::size_t>(front_), devicePixels);
  Attach(*buffers_[front_], devicePixels);
}

void WaylandCanvas::PresentAll() {
  if (front_ < 0) return;
  Buffer& b = *buffers_[front_];
  const Rect whole{0, 0, b.width, b.height};
  Attach(b, std::span<const Rect>(&whole, 1));
}

wl_surface* WaylandCanvas::Surface() {
  // Attached before the compositor's first configure is acknowledged, a buffer would be a
  // protocol error; a hidden window has no surface.
  if (!window_->isExposed()) return nullptr;
  return SurfaceOf(window_);
}

void WaylandCanvas::Attach(Buffer& b, std::span<const Rect> devicePixels) {
  if (wl_display_get_error(display_) != 0) return;
  wl_surface* surface = Surface();
  if (!surface) return;
  const QPlatformWindow* platformWindow = window_->handle();
  const int scale = BufferScale(window_);
  // A picture of the size before a configure (an expose comes before the next frame is
  // drawn at the new size) would tell the compositor the window is still that size: mutter
  // then clips the maximised window's geometry to it. The next frame shows the new size.
  if (platformWindow) {
    const QSize size = platformWindow->geometry().size() * scale;
    if (size.width() != b.width || size.height() != b.height) return;
  }
  // A surface new since the last present (Qt makes one at each showing) has no picture yet.
  const Rect whole{0, 0, b.width, b.height};
  if (surface != surface_) {
    devicePixels = std::span<const Rect>(&whole, 1);
    SurfaceGone();
    surface_ = surface;
    // On Qt's queue, as the surface is: answered while Qt dispatches, on this thread.
    static constexpr wl_callback_listener kFirstFrame = {
        [](void* self, wl_callback* callback, std::uint32_t) {
          auto* canvas = static_cast<WaylandCanvas*>(self);
          wl_callback_destroy(callback);
          canvas->firstFrame_ = nullptr;
          canvas->shown_ = true;
          if (canvas->whenShown_) canvas->whenShown_();
        }};
    firstFrame_ = wl_surface_frame(surface);
    wl_callback_add_listener(firstFrame_, &kFirstFrame, this);
  }
  wl_surface_attach(surface, b.buffer, 0, 0);
  wl_surface_set_buffer_scale(surface, scale);
  const bool bufferDamage = wl_proxy_get_version(reinterpret_cast<wl_proxy*>(surface)) >=
                            WL_SURFACE_DAMAGE_BUFFER_SINCE_VERSION;
  for (const Rect& r : devicePixels) {
    if (bufferDamage) {
      wl_surface_damage_buffer(surface, r.left, r.top, r.Width(), r.Height());
    } else {
      const int l = r.left / scale;
      const int t = r.top / scale;
      wl_surface_damage(surface, l, t, (r.right + scale - 1) / scale - l,
                        (r.bottom + scale - 1) / scale - t);
    }
  }
  wl_surface_commit(surface);
  b.busy = true;
  if (flush_) wl_display_flush(display_);
}

}  // namespace platform::detail
