#pragma once

class QWidget;

namespace platform::detail {

// A Wayland client cannot place its windows, and KWin and sway centre each one, the windows it
// owns over their owner, so that the panel hides the picture. Both take a place from a client
// another way: KWin offers KDE's plasma-shell protocol to every client and moves a window to the
// place its surface names there; sway moves a window its IPC socket names. A window the program
// has placed is told that place each time it is shown (its surface is made anew at each
// showing). Elsewhere (weston, mutter: no such way) nothing.
void TellCompositorThePlace(QWidget* window);
// The program has moved the window: its next showing tells the new place.
void PlaceChanged(QWidget* window);

}  // namespace platform::detail
