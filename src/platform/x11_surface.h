#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/canvas_buffer.h"
#include "platform/geometry.h"

struct xcb_connection_t;

namespace platform {

// A canvas shown in an existing X window that is not ours (the screen saver's, the root, any
// window named by its id). It has a connection of its own to the display, so it hears the
// window's size, exposure and end whoever else draws or handles events there. The canvas lives
// in a shared-memory segment the server reads from (MIT-SHM); where the server cannot share
// memory with us (no extension, a remote display) the changed rectangles go in put-image
// requests. Used from one thread.
class X11Surface final : public CanvasSurface {
 public:
  static constexpr std::uint32_t kRootWindow = 0;

  struct Options {
    bool sharedMemory = true;  // false: put-image requests even where MIT-SHM works
    // The largest put-image request, in bytes; 0: the server's own limit.
    std::size_t maxRequestBytes = 0;
  };

  // Opens the display (empty: $DISPLAY) and follows the window (kRootWindow: the root window
  // of the display's screen). Null, with the reason in
  // `error`, when the display cannot be opened, the window does not exist, or its visual is
  // not one the canvas's pixels can be copied to as they are (24 or 32 bits of true colour).
  static std::unique_ptr<X11Surface> Open(const std::string& display, std::uint32_t window,
                                          std::string* error);
  static std::unique_ptr<X11Surface> Open(const std::string& display, std::uint32_t window,
                                          const Options& options, std::string* error);
  ~X11Surface() override;
  X11Surface(const X11Surface&) = delete;
  X11Surface& operator=(const X11Surface&) = delete;

  CanvasBuffer& Canvas(int pixelWidth, int pixelHeight) override;
  void PresentCanvas(std::span<const Rect> devicePixels) override;

  // The window's size as X last reported it.
  int Width() const { return width_; }
  int Height() const { return height_; }
  // The window was destroyed, or the display went away: nothing more is shown.
  bool Gone() const { return gone_; }
  // Whether that was the display going away (the connection broke), not the window.
  bool DisplayLost() const;
  // Whether the canvas is in shared memory (false: put-image requests).
  bool SharesMemory() const { return useShm_; }

  // The window followed.
  std::uint32_t Window() const { return window_; }
  // Whether the window is the screen's root.
  bool IsRoot() const { return isRoot_; }
  // Whether the display is XWayland's, whose root window a Wayland compositor never shows.
  bool OnXWayland() const;

  // The connection's descriptor: readable when X has something for Dispatch.
  int FileDescriptor() const;
  // Takes everything X has sent: a new size, exposed parts (shown again from the canvas), the
  // window's end. Returns whether the size changed. Call it after each frame too: the wait for
  // the server in a frame may have read events that the descriptor no longer tells of.
  bool Dispatch();

 private:
  struct ConnectionDeleter {
    void operator()(xcb_connection_t* c) const;
  };
  // A segment attached to us and to the server; detached from both and freed on destruction.
  struct Segment;
  struct SegmentDeleter {
    void operator()(Segment* s) const;
  };

  X11Surface() = default;
  bool Start(const std::string& display, std::uint32_t window, const Options& options,
             std::string* error);
  bool AttachSegment(std::size_t bytes);
  void WaitForServer();
  void PutRect(const Rect& r);
  void Handle(std::uint8_t type, const void* event);

  std::unique_ptr<xcb_connection_t, ConnectionDeleter> connection_;
  std::uint32_t window_ = 0;
  std::uint32_t gc_ = 0;
  std::uint8_t depth_ = 0;
  int width_ = 0;
  int height_ = 0;
  bool gone_ = false;
  bool isRoot_ = false;
  bool useShm_ = false;
  std::size_t maxRequestBytes_ = 0;
  // The sequence of the round trip that follows the last present: once it is answered, the
  // server has read the canvas and it may be drawn into again.
  unsigned pendingSync_ = 0;
  bool syncPending_ = false;

  std::unique_ptr<Segment, SegmentDeleter> segment_;
  std::vector<std::uint8_t> heapPixels_;  // the canvas where memory is not shared
  std::vector<std::uint8_t> chunk_;       // one put-image request's rows
  CanvasBuffer canvas_;
};

}  // namespace platform
