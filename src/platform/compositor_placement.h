#pragma once

class QWidget;

namespace platform::detail {

// A Wayland client cannot place its windows, and KWin centres each one, the windows it owns over
// their owner. KWin offers KDE's plasma-shell protocol to every client, and moves a window to
// the place its surface names there: a window the program has placed is told that place each
// time it is shown (its surface is made anew at each showing). Nothing where the compositor does
// not offer the protocol.
void TellCompositorThePlace(QWidget* window);
// The program has moved the window: its next showing tells the new place.
void PlaceChanged(QWidget* window);

}  // namespace platform::detail
