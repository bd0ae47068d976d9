#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/canvas_buffer.h"
#include "platform/geometry.h"
#include "platform/hosted_window.h"
#include "platform/messages.h"

class QPainter;
class QWidget;

namespace platform {

class Icon;
class SystemMenu;
class X11Surface;
namespace detail {
class HostWidget;
class SizeHold;
struct RequestSlot;
class WaylandCanvas;
}  // namespace detail

// The part of a window that another thread may hold and use: requests to the window, paced to
// the display's refresh. Copies share the window's request slot and keep it alive, so a holder
// may outlive the desktop window and the Window itself: once either is gone, requests are
// dropped. Every call may be made from any thread; none waits for the window's thread.
class RequestLine {
 public:
  // Hands the message to the window's thread without waiting for it to be handled. At most one
  // is pending; one made while another is pending, or when there is no desktop window, is
  // dropped (false). Finding the desktop window and posting to it are one step, which the
  // desktop window's destruction waits for.
  bool Request(MessageId id, WParam w = 0, LParam l = 0) const;
  // Sleeps the calling thread until the first tick of the display's refresh clock after the
  // last request (at once when there was none), so that requests made after it come no faster
  // than the display refreshes. Waits for the clock alone: on the window's own thread it would
  // starve that thread's timers and input, so call it only from another thread.
  void SleepUntilNextRefreshTick() const;

 private:
  friend class Window;
  explicit RequestLine(std::shared_ptr<detail::RequestSlot> slot) : slot_(std::move(slot)) {}
  std::shared_ptr<detail::RequestSlot> slot_;
};

// The shortest interval of a timer: a shorter one ticks this often.
constexpr unsigned kShortestTimerMs = 10;

// Whether a window manager or compositor manages the desktop's windows (their states, moves and
// stacking); false only on an X server with no window manager.
bool WindowSystemManagesWindows();
// Whether the window system maximises windows when asked: false on an X server with no window
// manager, or with one that has no maximised state (it lists none in _NET_SUPPORTED).
bool WindowSystemMaximises();
// Whether the window manager raises a window it activates over the windows it owns, which it
// then no longer keeps above it (i3).
bool ActivationRaisesOverOwnedWindows();

// A desktop window with a message table: numbered messages, one handler each, everything
// else to the default handling. Everything here is for the user-interface thread only, except
// Requests and Request: another thread holds a RequestLine, which stays safe to use however
// long the holder outlives the window. Its Qt peer reaches it only as a detail::HostedWindow.
class Window : public CanvasSurface, public detail::HostedWindow {
 public:
  using Handler = std::function<LResult(WParam, LParam)>;
  // Frees the payload of a posted message that never reached its handler.
  using Disposer = void (*)(WParam, LParam);

  Window();
  virtual ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Whether the desktop window exists.
  bool Exists() const { return host_ != nullptr; }

  // Same thread: the handler runs inside the call. Nothing happens (0) when there is no window.
  LResult Send(MessageId id, WParam w = 0, LParam l = 0);
  // Queued: handled later from a message loop, in order, never inside a handler that is
  // running now. False when there is no window; then `undelivered` has already been called.
  bool Post(MessageId id, WParam w = 0, LParam l = 0, Disposer undelivered = nullptr);
  // From any thread, for as long as this Window lives: its request line, which may be kept
  // longer.
  RequestLine Requests() const { return RequestLine(request_); }
  // From any thread, while this Window lives: Requests().Request(...).
  bool Request(MessageId id, WParam w = 0, LParam l = 0) const {
    return Requests().Request(id, w, l);
  }

  // Hide, show, maximise, restore, minimise: the window system's own states wherever it has
  // them, else by hand. A window shown before its owner appears with it.
  void Show(Show how);
  // Raises a shown window and gives it the keyboard focus, where the window system lets it.
  void BringToFront();
  // Keeps the window at this size whenever it is not maximised, and tells the window system so
  // (minimum = maximum): tiling window managers float it, and a move between monitors of
  // different scales keeps its size. Maximise lets go of the size; restore takes it back.
  void HoldSize(int width, int height);
  bool IsVisible() const;
  bool IsMinimized() const;
  // Shown, but minimised where the window system says so, or on Wayland, not on the screen
  // (the compositor answers none of its frames); then Show(Restore) brings it back. May wait a
  // few display refreshes.
  bool IsOutOfSight();
  bool IsMaximized() const;
  // Client area in logical pixels (canvas units), origin 0,0.
  Rect ClientRect() const;
  // The window's frame position and size on the screen, logical pixels.
  Rect ScreenRect() const;
  // The part of the window's screen that windows may take (without panels and docks).
  Rect WorkArea() const;
  void MoveTo(int x, int y);
  double DevicePixelRatio() const;
  Window* Parent() const { return parent_; }
  // Asks for a paint of the rectangle (client pixels); paints that pile up are served by one.
  void Invalidate(const Rect& rect);

  // Timers by id: setting a running id restarts it; intervals below kShortestTimerMs become it.
  void SetTimer(std::uintptr_t id, unsigned milliseconds);
  void KillTimer(std::uintptr_t id);
  bool TimerRunning(std::uintptr_t id) const;
  unsigned TimerInterval(std::uintptr_t id) const;

  // The desktop's interactive move where the window manager offers one, else the window
  // follows the pointer until the left button is released.
  void BeginInteractiveMove();

  void SetIcon(const Icon& icon);
  // The window's name for assistive tools; its caption stays as it is.
  void SetAccessibleName(std::string_view name);
  // The window's own system menu, or nullptr when it has none.
  SystemMenu* GetSystemMenu() override;

  // The canvas: a buffer the window keeps while its size holds, shown by its default painting.
  // Its memory may change from call to call (on Wayland it is whichever buffer the compositor
  // has released), its contents do not.
  CanvasBuffer& Canvas(int pixelWidth, int pixelHeight) override;
  // Repaints the given device-pixel region of the canvas onto the screen at once.
  void PresentCanvas(const Rect& devicePixels);
  // The same for several rectangles, in one repaint.
  void PresentCanvas(std::span<const Rect> devicePixels) override;

  void Destroy();
  QWidget* NativeWidget() const;
  // Within a paint message: the painter of the paint in progress; nullptr outside one.
  QPainter* PaintPainter() const;

  // Runs the table: the handler, or the default handling.
  LResult Dispatch(MessageId id, WParam w, LParam l) override;

 protected:
  template <class T>
  void On(MessageId id, LResult (T::*fn)(WParam, LParam)) {
    handlers_[id] = [this, fn](WParam w, LParam l) { return (static_cast<T*>(this)->*fn)(w, l); };
  }
  void On(MessageId id, Handler handler) { handlers_[id] = std::move(handler); }
  // A WM-command row: msg::Command with this id.
  void OnCommand(int id, std::function<void()> handler) { commands_[id] = std::move(handler); }

  // What happens to a message the table does not list.
  virtual LResult DefaultHandling(MessageId id, WParam w, LParam l);
  // The default handling of the message in progress.
  LResult Default();

  void AttachHost(detail::HostWidget* host, Window* parent);
  void EnableSystemMenu();

 private:
  struct Current {
    MessageId id;
    WParam w;
    LParam l;
  };
  // What the Qt peer asks of it, beyond Dispatch and GetSystemMenu (detail::HostedWindow).
  void RequestTaken(double refreshHz) override;
  const CanvasBuffer* ShownCanvas() const override;
  WParam EnterCommand() const override;
  void OwnerShown() override;
  void HostGone() override;
  // Whether the window shows its canvas.
  virtual bool ShowsCanvas() const { return false; }
  void ShowNow();
  // On Wayland: whether the window is shown but not yet mapped, its canvas not yet on its own
  // surface; its owned windows wait for that (ShowNow).
  bool AwaitsItsCanvas() const;
  void CanvasOnSurface();
  void ShowOwnedWindows();
  bool PresentOnOwnSurface() override;
  void SurfaceHidden() override;

  detail::HostWidget* host_ = nullptr;
  detail::SizeHold* sizeHold_ = nullptr;  // a child of host_, gone with it
  bool destroying_ = false;               // Destroy waits for the desktop, serving events meanwhile
  Window* parent_ = nullptr;
  std::unordered_map<MessageId, Handler> handlers_;
  std::unordered_map<int, std::function<void()>> commands_;
  std::vector<Current> inProgress_;
  // Made with the Window and never replaced, so any thread may copy it while the Window lives.
  const std::shared_ptr<detail::RequestSlot> request_;
  std::unique_ptr<SystemMenu> systemMenu_;
  std::vector<std::uint32_t> canvasPixels_;
  CanvasBuffer canvas_;
  // On Wayland the canvas lives in buffers that are shown on the window's surface itself.
  std::unique_ptr<detail::WaylandCanvas> wayland_;
  // On X11 it lives in shared memory that the X server reads the changed rectangles from.
  std::unique_ptr<X11Surface> x11_;
  Point x11Size_;  // of its canvas, device pixels
};

// Tests only: `gap` runs inside every Request between finding the desktop window and handing
// the message to it, to widen that moment; nullptr takes it away.
void SetRequestGapForTesting(void (*gap)());

}  // namespace platform
