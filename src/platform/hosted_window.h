#pragma once

#include "platform/canvas_buffer.h"
#include "platform/messages.h"

namespace platform {

class SystemMenu;

namespace detail {

// A window as its Qt peer (HostWidget) sees it: all that the peer may ask of the window it stands
// for, handed to the peer when it is made. The peer holds nothing else of the window, and the
// window answers here only to its own peer.
class HostedWindow {
 public:
  // The window's message table: the handler, or the default handling.
  virtual LResult Dispatch(MessageId id, WParam w, LParam l) = 0;
  // A request has reached the window's thread; the peer's screen refreshes this often (Hz).
  virtual void RequestTaken(double refreshHz) = 0;
  // The pixels the window shows as its canvas, or nullptr where it shows none.
  virtual const CanvasBuffer* ShownCanvas() const = 0;
  // The canvas on its own surface, shown whole again (after an exposure); false when the
  // window has none.
  virtual bool PresentOnOwnSurface() = 0;
  // The peer's surface has gone with its hiding: a canvas on it draws there no more.
  virtual void SurfaceHidden() = 0;
  // The command that Enter gives when the focus is on no push button.
  virtual WParam EnterCommand() const = 0;
  // The window's own system menu, or nullptr when it has none.
  virtual SystemMenu* GetSystemMenu() = 0;
  // The window's owner has just been shown: a window that waits for it shows itself now.
  virtual void OwnerShown() = 0;
  // The desktop window is being destroyed: from here nothing reaches it.
  virtual void HostGone() = 0;

 protected:
  ~HostedWindow() = default;
};

}  // namespace detail
}  // namespace platform
