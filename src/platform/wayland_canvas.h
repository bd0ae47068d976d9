#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "platform/buffer_repair.h"
#include "platform/canvas_buffer.h"
#include "platform/geometry.h"

class QWindow;
struct wl_buffer;
struct wl_callback;
struct wl_display;
struct wl_event_queue;
struct wl_registry;
struct wl_shm;
struct wl_surface;

namespace platform::detail {

// The window's scale as a whole number of device pixels a point, as its buffers are attached.
int BufferScale(const QWindow* window);
// The window's wl_surface; none while it is hidden (Qt makes one at each showing).
wl_surface* SurfaceOf(QWindow* window);

// A window's canvas on Wayland, shown on the window's own wl_surface from shared-memory buffers
// of its own: a frame draws straight into a buffer the compositor has released, which is first
// repaired from the one last presented by copying what it missed (see BufferRepair), and is
// then attached with the damage of the rectangles the frame changed. So a frame copies and
// hands over only what changed, and the canvas lives in these buffers alone: the window paints
// nothing through Qt's backing store (see HostWidget::NativeCanvas), which would otherwise copy
// its whole buffer every frame and hold a second canvas.
//
// Buffers are made as the compositor keeps them busy: weston's pixman renderer reads the
// attached buffer until the next one replaces it, so there are two; a compositor that copies
// on commit releases at once, and one serves. Their releases come on an event queue of our
// own, which Qt's reading of the connection fills and which is dispatched here, so Qt's queues
// are never touched.
class WaylandCanvas {
 public:
  explicit WaylandCanvas(QWindow* window);
  ~WaylandCanvas();
  WaylandCanvas(const WaylandCanvas&) = delete;
  WaylandCanvas& operator=(const WaylandCanvas&) = delete;

  // Whether the compositor gave what the canvas needs (else the window shows nothing).
  bool Usable() const { return shm_ != nullptr; }

  // A buffer of this size, holding the picture last presented while the size holds.
  CanvasBuffer& Canvas(int pixelWidth, int pixelHeight, double scale);
  // The last canvas handed out becomes the picture, and these rectangles of it are shown.
  void Present(std::span<const Rect> devicePixels);
  // The window was exposed: shows the whole picture again, on the surface Qt has now.
  void PresentAll();
  // The window was hidden: Qt destroys its surface, and a new one comes with the next showing.
  void SurfaceGone();
  // Whether the compositor has shown the picture on the window's current surface: it answered
  // the surface's first frame, which it does once it has placed and drawn the window.
  bool Shown() const { return shown_; }
  // Called (from Qt's dispatch of the connection) each time that becomes so.
  void WhenShown(std::function<void()> shown) { whenShown_ = std::move(shown); }
  // Presents are left in the connection for Qt to send, which it does before its event loop
  // waits: those made within a frame then reach the compositor in one message with the
  // frame's picture, and are answered together (one wake-up of Qt's threads, not two).
  void LeaveFlushToQt() { flush_ = false; }

 private:
  struct Buffer;
  void Attach(Buffer& b, std::span<const Rect> devicePixels);
  std::size_t Take();
  void Drop();
  wl_surface* Surface();

  QWindow* window_;
  wl_display* display_ = nullptr;
  wl_event_queue* queue_ = nullptr;
  wl_display* wrapped_ = nullptr;  // the display as a proxy on queue_
  wl_registry* registry_ = nullptr;
  wl_shm* shm_ = nullptr;
  wl_surface* surface_ = nullptr;  // the surface last presented on; nullptr once hidden
  std::vector<std::unique_ptr<Buffer>> buffers_;
  BufferRepair repair_;
  std::ptrdiff_t front_ = -1;    // the buffer holding the picture
  std::ptrdiff_t drawing_ = -1;  // the buffer last handed out to draw into
  CanvasBuffer canvas_;
  wl_callback* firstFrame_ = nullptr;  // asked on a new surface, until answered
  bool shown_ = false;
  bool flush_ = true;
  std::function<void()> whenShown_;
};

}  // namespace platform::detail
