/*
 * Drives an X11Surface against an Xvfb server while a second X connection makes the window and
 * reads back the whole root image, so the checks look at what the server shows rather than at what
 * the surface reports. The parameterised tests share one fixture and run once for each way of
 * sending pixels. X keeps requests in order only within one connection, so the tests finish a
 * round trip, or poll while dispatching events, before they rely on the other side's work.
 */
#include "platform/x11_surface.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "support/wait.h"
#include "support/xvfb.h"

namespace {

using platform::Rect;
using platform::X11Surface;

constexpr std::uint32_t kBackground = 0x336699;
constexpr Rect kPlace{50, 40, 250, 190};  // the test's window, in screen pixels

// The test's own client: makes the window the surface is given and reads the screen back.
class Client {
 public:
  // xcb_connect returns a connection object even when it fails, so failure shows only through
  // Ok(), and the destructor can disconnect in either case.
  explicit Client(const std::string& display) : c_(xcb_connect(display.c_str(), nullptr)) {}
  ~Client() { xcb_disconnect(c_); }
  bool Ok() const { return !xcb_connection_has_error(c_); }

  // Takes the first screen of the display; Screen() reads that same one, so window positions and
  // image positions agree.
  xcb_window_t Root() const { return xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root; }

  // The border is 0 wide, so the window's own pixel (0, 0) lies exactly at r.left, r.top on the
  // screen. The server itself fills the window with the background pixel when it is mapped.
  xcb_window_t MakeWindow(const Rect& r) {
    const xcb_window_t w = xcb_generate_id(c_);
    const std::uint32_t values[] = {kBackground};
    xcb_create_window(c_, XCB_COPY_FROM_PARENT, w, Root(), static_cast<std::int16_t>(r.left),
                      static_cast<std::int16_t>(r.top), static_cast<std::uint16_t>(r.Width()),
                      static_cast<std::uint16_t>(r.Height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      XCB_COPY_FROM_PARENT, XCB_CW_BACK_PIXEL, values);
    xcb_map_window(c_, w);
    Sync();
    return w;
  }
  void Resize(xcb_window_t w, int width, int height) {
    // X reads configure values in the order of their mask bits, lowest first, so width must come
    // before height.
    const std::uint32_t values[] = {static_cast<std::uint32_t>(width),
                                    static_cast<std::uint32_t>(height)};
    xcb_configure_window(c_, w, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, values);
    Sync();
  }
  // Unmapping loses the window's contents; mapping it fills it with the background again and makes
  // the server send an Expose event to the clients that select it.
  void Remap(xcb_window_t w) {
    xcb_unmap_window(c_, w);
    xcb_map_window(c_, w);
    Sync();
  }
  void Destroy(xcb_window_t w) {
    xcb_destroy_window(c_, w);
    Sync();
  }
  // Any request with a reply would do here. The server handles one connection's requests in order,
  // so once this reply is back all earlier ones have been carried out. The reply is malloc'ed and
  // belongs to the caller.
  void Sync() { std::free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr)); }

  // The screen's pixels, 0xRRGGBB.
  std::vector<std::uint32_t> Screen(int* width, int* height) {
    // The size comes from the connection's setup data, so both outputs are set even when reading
    // the image fails and the result is empty.
    const xcb_screen_t* s = xcb_setup_roots_iterator(xcb_get_setup(c_)).data;
    *width = s->width_in_pixels;
    *height = s->height_in_pixels;
    xcb_get_image_reply_t* reply =
        xcb_get_image_reply(c_,
                            xcb_get_image(c_, XCB_IMAGE_FORMAT_Z_PIXMAP, s->root, 0, 0,
                                          s->width_in_pixels, s->height_in_pixels, ~0u),
                            nullptr);
    std::vector<std::uint32_t> pixels;
    if (!reply) return pixels;
    const auto* data = reinterpret_cast<const std::uint32_t*>(xcb_get_image_data(reply));
    // Counts on 32 bits per pixel with no padding between rows: the image is read as width times
    // height words in one run.
    pixels.assign(data, data + static_cast<std::size_t>(*width) * *height);
    // The top byte carries no colour on a 24-bit screen, so it is dropped here and the expected
    // values are masked in the same way.
    for (std::uint32_t& p : pixels) p &= 0xffffff;
    std::free(reply);
    return pixels;
  }

 private:
  xcb_connection_t* c_;
};

// A pattern no two neighbouring pixels share.
std::uint32_t Pattern(int x, int y) {
  // The top byte is opaque alpha. At (10, 10) red is 70, green 50 and blue 20, giving 0xff463214.
  // Each channel wraps at 256, so at (319, 239) red is 2233 & 0xff = 185. A picture shifted by one
  // row or column therefore fails to match.
  return 0xff000000u | static_cast<std::uint32_t>((x * 7) & 0xff) << 16 |
         static_cast<std::uint32_t>((y * 5) & 0xff) << 8 |
         static_cast<std::uint32_t>((x + y) & 0xff);
}

void Fill(platform::CanvasBuffer& canvas) {
  for (int y = 0; y < canvas.height; ++y) {
    // The stride is in bytes and may exceed width * 4, so the row's start is worked out on the
    // byte pointer before the cast.
    auto* row = reinterpret_cast<std::uint32_t*>(canvas.data + y * canvas.stride);
    for (int x = 0; x < canvas.width; ++x) row[x] = Pattern(x, y);
  }
}

// The right and bottom edges are outside, as in the rectangles given to PresentCanvas.
bool Inside(const Rect& r, int x, int y) {
  return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

// Segments this process made that still exist (attached somewhere, or not yet removed).
int OurSegments() {
  std::ifstream in("/proc/sysvipc/shm");
  std::string line;
  // The first line holds the column titles.
  std::getline(in, line);
  int count = 0;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    long key, id, perms, size, cpid;
    // The fifth column is the pid of the creator, so segments of other processes running at the
    // same time are not counted.
    if (fields >> key >> id >> perms >> size >> cpid && cpid == getpid()) ++count;
  }
  return count;
}

// One way of sending pixels, with what SharesMemory() must answer for it.
struct Transport {
  const char* name;
  X11Surface::Options options;
  bool sharesMemory;
};
// GoogleTest finds this by argument-dependent lookup and prints the name in failures instead of
// the raw bytes.
void PrintTo(const Transport& t, std::ostream* os) { *os << t.name; }

class X11SurfaceTest : public ::testing::TestWithParam<Transport> {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp keeps the test body from running, so the tests can use client_
    // without checking it.
    ASSERT_FALSE(xvfb_.Display().empty()) << "Xvfb did not start";
    client_ = std::make_unique<Client>(xvfb_.Display());
    ASSERT_TRUE(client_->Ok());
  }
  // Uses EXPECT because ASSERT macros need a function that returns void; callers assert on the
  // returned pointer before using it.
  std::unique_ptr<X11Surface> Open(xcb_window_t w) {
    std::string error;
    auto surface = X11Surface::Open(xvfb_.Display(), w, GetParam().options, &error);
    EXPECT_TRUE(surface) << error;
    return surface;
  }

  // Declared before client_ so that it is destroyed after it: the client disconnects while its
  // server still runs. Surfaces are locals of the test bodies and go earlier still.
  kolmira::test::Xvfb xvfb_;
  std::unique_ptr<Client> client_;
};

// Only the presented rectangles change, to the canvas's pixels; the rest of the window keeps its
// background and the rest of the screen is as it was.
TEST_P(X11SurfaceTest, PresentsOnlyTheGivenRectanglesOfTheCanvas) {
  int sw = 0, sh = 0;
  // Taken before the window exists, as the reference for the pixels around it.
  const std::vector<std::uint32_t> before = client_->Screen(&sw, &sh);
  const xcb_window_t w = client_->MakeWindow(kPlace);
  auto surface = Open(w);
  ASSERT_TRUE(surface);
  EXPECT_EQ(surface->SharesMemory(), GetParam().sharesMemory);
  EXPECT_EQ(surface->Width(), kPlace.Width());
  EXPECT_EQ(surface->Height(), kPlace.Height());

  platform::CanvasBuffer& canvas = surface->Canvas(kPlace.Width(), kPlace.Height());
  ASSERT_NE(canvas.data, nullptr);
  Fill(canvas);
  // In window coordinates. The window is 200 by 150, so the second rectangle ends exactly at its
  // far corner, and the third runs 60 pixels past the right edge, where the screen must stay
  // untouched.
  const std::vector<Rect> shown = {{10, 10, 60, 50}, {100, 80, 200, 150}, {190, 0, 260, 20}};
  surface->PresentCanvas(shown);
  surface->Canvas(kPlace.Width(), kPlace.Height());  // waits for the server
  client_->Sync();

  const std::vector<std::uint32_t> after = client_->Screen(&sw, &sh);
  ASSERT_EQ(after.size(), before.size());
  int wrong = 0;
  for (int y = 0; y < sh; ++y) {
    for (int x = 0; x < sw; ++x) {
      // Turns screen into window coordinates: screen (60, 50) is window (10, 10), the first pixel
      // of the first rectangle.
      const int wx = x - kPlace.left;
      const int wy = y - kPlace.top;
      std::uint32_t want = before[y * sw + x];
      if (Inside(kPlace, x, y)) {
        want = kBackground;
        for (const Rect& r : shown) {
          if (Inside(r, wx, wy)) want = Pattern(wx, wy) & 0xffffff;
        }
      }
      // Counts all wrong pixels but reports only the first five, so a wholly wrong picture doesn't
      // flood the log.
      if (after[y * sw + x] != want && ++wrong <= 5)
        ADD_FAILURE() << "pixel " << x << "," << y << ": " << std::hex << after[y * sw + x]
                      << " for " << want;
    }
  }
  EXPECT_EQ(wrong, 0);
}

// A new size is read from X's events, and a canvas of the new size is shown whole.
TEST_P(X11SurfaceTest, FollowsTheWindowsSize) {
  const xcb_window_t w = client_->MakeWindow(kPlace);
  auto surface = Open(w);
  ASSERT_TRUE(surface);
  client_->Resize(w, 320, 240);
  // The resize was made on the other connection, so its event may arrive late; the wait keeps
  // dispatching until the surface has taken it in.
  ASSERT_TRUE(kolmira::test::WaitUntil([&] { return surface->Width() == 320; },
                                       [&] { surface->Dispatch(); }));
  EXPECT_EQ(surface->Height(), 240);

  platform::CanvasBuffer& canvas = surface->Canvas(320, 240);
  ASSERT_EQ(canvas.width, 320);
  Fill(canvas);
  const Rect all{0, 0, 320, 240};
  surface->PresentCanvas({&all, 1});
  surface->Canvas(320, 240);
  int sw = 0, sh = 0;
  const std::vector<std::uint32_t> screen = client_->Screen(&sw, &sh);
  // The last pixel of the new size lies outside the old 200 by 150 area, so it matches only if the
  // whole larger canvas was shown.
  EXPECT_EQ(screen[(kPlace.top + 239) * sw + kPlace.left + 319], Pattern(319, 239) & 0xffffff);
}

// What the server clears (the window unmapped and mapped again) is shown again from the canvas.
TEST_P(X11SurfaceTest, ShowsExposedPartsAgain) {
  const xcb_window_t w = client_->MakeWindow(kPlace);
  auto surface = Open(w);
  ASSERT_TRUE(surface);
  platform::CanvasBuffer& canvas = surface->Canvas(kPlace.Width(), kPlace.Height());
  Fill(canvas);
  const Rect all{0, 0, kPlace.Width(), kPlace.Height()};
  surface->PresentCanvas({&all, 1});
  surface->Canvas(kPlace.Width(), kPlace.Height());

  client_->Remap(w);
  int sw = 0, sh = 0;
  ASSERT_TRUE(kolmira::test::WaitUntil(
      [&] {
        const std::vector<std::uint32_t> screen = client_->Screen(&sw, &sh);
        // The pattern at (5, 5) is 0x23190a and the background 0x336699, so a window that was
        // merely cleared cannot pass.
        return screen[(kPlace.top + 5) * sw + kPlace.left + 5] == (Pattern(5, 5) & 0xffffff);
      },
      [&] {
        // PresentCanvas is not called again after the remap: the pixels have to come back through
        // the surface's own handling of events.
        surface->Dispatch();
        surface->Canvas(kPlace.Width(), kPlace.Height());
      }));
}

// The window's end is told; nothing more is sent to it.
TEST_P(X11SurfaceTest, TellsWhenTheWindowIsDestroyed) {
  const xcb_window_t w = client_->MakeWindow(kPlace);
  auto surface = Open(w);
  ASSERT_TRUE(surface);
  surface->Canvas(kPlace.Width(), kPlace.Height());
  EXPECT_FALSE(surface->Gone());
  client_->Destroy(w);
  ASSERT_TRUE(
      kolmira::test::WaitUntil([&] { return surface->Gone(); }, [&] { surface->Dispatch(); }));
  const Rect all{0, 0, kPlace.Width(), kPlace.Height()};
  surface->PresentCanvas({&all, 1});
}

// Default options must choose shared memory. The chunked case allows 7 * 200 * 4 = 5600 bytes a
// request: at most seven rows of the 200-pixel window, or four of the 320-pixel one at 1280 bytes
// each.
INSTANTIATE_TEST_SUITE_P(
    Transports, X11SurfaceTest,
    ::testing::Values(Transport{"SharedMemory", {}, true},
                      Transport{"PutImage", {.sharedMemory = false}, false},
                      // Rows split over many requests, one of them shorter than the rest.
                      Transport{"PutImageInChunks",
                                {.sharedMemory = false, .maxRequestBytes = 7 * 200 * 4},
                                false}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(X11Surface, RefusesAWindowThatDoesNotExist) {
  kolmira::test::Xvfb xvfb;
  ASSERT_FALSE(xvfb.Display().empty());
  std::string error;
  EXPECT_FALSE(X11Surface::Open(xvfb.Display(), 0x7654321, &error));
  EXPECT_EQ(error, "no window 0x7654321");
}

// The segment is gone from the system once the surface is: removed at attach, detached by both
// sides at the end.
TEST(X11Surface, LeavesNoSharedMemoryBehind) {
  kolmira::test::Xvfb xvfb;
  ASSERT_FALSE(xvfb.Display().empty());
  Client client(xvfb.Display());
  const xcb_window_t w = client.MakeWindow(kPlace);
  // Counted first, so that segments made earlier in this process don't affect the result.
  const int earlier = OurSegments();
  {
    std::string error;
    auto surface = X11Surface::Open(xvfb.Display(), w, &error);
    ASSERT_TRUE(surface) << error;
    surface->Canvas(100, 100);
    // Without shared memory there would be no segment to count and the test would prove nothing.
    ASSERT_TRUE(surface->SharesMemory());
    surface->Canvas(120, 100);  // a new size: the old segment goes
    // Checked without waiting: once Canvas returns, only the segment for the new size may remain.
    EXPECT_EQ(OurSegments(), earlier + 1);
  }
  // The server drops its attachment in its own time after the surface's connection closes, so the
  // count is polled.
  EXPECT_TRUE(
      kolmira::test::WaitUntil([&] { return OurSegments() == earlier; }, [&] { client.Sync(); }));
}

}  // namespace
