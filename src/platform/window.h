#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/geometry.h"
#include "platform/messages.h"

class QWidget;

namespace platform {

class Event;
class Icon;
class SystemMenu;
namespace detail {
class HostWidget;
struct RequestSlot;
}  // namespace detail

// Pixels that a window shows as its canvas: premultiplied ARGB32 in native byte order (the
// layout of cairo's CAIRO_FORMAT_ARGB32 and QImage::Format_ARGB32_Premultiplied).
struct CanvasBuffer {
  std::uint8_t* data = nullptr;
  int width = 0;   // device pixels
  int height = 0;  // device pixels
  int stride = 0;  // bytes
  double scale = 1.0;  // device pixels per canvas unit
};

// Whether a window manager or compositor manages the desktop's windows (their states, moves and
// stacking); false only on an X server with no window manager.
bool WindowSystemManagesWindows();

// A desktop window with a message table: numbered messages, one handler each, everything
// else to the default handling. All of it lives on the user-interface thread except
// Request and WaitWhileRequestPending, which any thread may call.
class Window {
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
  // From any thread: hands the message over without waiting. At most one is pending; one made
  // while another is pending is dropped (false).
  bool Request(MessageId id, WParam w = 0, LParam l = 0);
  // From any thread: blocks while a request is pending, until it is taken or `runWhile` is
  // reset. Never waits for the handler.
  void WaitWhileRequestPending(const Event& runWhile);

  // Hide, show, maximise, restore, minimise: the window system's own states wherever something
  // manages the windows, else by hand. A window shown before its owner appears with it.
  void Show(Show how);
  // Raises a shown window and gives it the keyboard focus, where the window system lets it.
  void BringToFront();
  bool IsVisible() const;
  bool IsMinimized() const;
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

  // Timers by id: setting a running id restarts it; intervals below 10 ms become 10 ms.
  void SetTimer(std::uintptr_t id, unsigned milliseconds);
  void KillTimer(std::uintptr_t id);
  bool TimerRunning(std::uintptr_t id) const;
  unsigned TimerInterval(std::uintptr_t id) const;

  // The desktop's interactive move where the window manager offers one, else the window
  // follows the pointer until the left button is released.
  void BeginInteractiveMove();

  void SetIcon(const Icon& icon);
  // The window's own system menu, or nullptr when it has none.
  SystemMenu* GetSystemMenu();

  // The canvas: a buffer the window keeps while its size holds, shown by its default painting.
  CanvasBuffer& Canvas(int pixelWidth, int pixelHeight);
  // Repaints the given device-pixel region of the canvas onto the screen at once.
  void PresentCanvas(const Rect& devicePixels);
  // The same for several rectangles, in one repaint.
  void PresentCanvas(std::span<const Rect> devicePixels);
  // Blocks until the display's next refresh.
  void WaitForNextRefresh();

  void Destroy();
  QWidget* NativeWidget() const;

  // Runs the table: the handler, or the default handling.
  LResult Dispatch(MessageId id, WParam w, LParam l);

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
  detail::HostWidget* host() const { return host_; }

 private:
  friend class detail::HostWidget;
  struct Current {
    MessageId id;
    WParam w;
    LParam l;
  };
  void HostGone();
  void ShowNow();

  detail::HostWidget* host_ = nullptr;
  Window* parent_ = nullptr;
  std::unordered_map<MessageId, Handler> handlers_;
  std::unordered_map<int, std::function<void()>> commands_;
  std::vector<Current> inProgress_;
  std::shared_ptr<detail::RequestSlot> request_;
  std::unique_ptr<SystemMenu> systemMenu_;
  std::vector<std::uint32_t> canvasPixels_;
  CanvasBuffer canvas_;
};

}  // namespace platform
