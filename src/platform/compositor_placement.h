#pragma once

#include <QPoint>
#include <optional>

class QWidget;

namespace platform::detail {

// A Wayland client cannot place its windows, and KWin and sway centre each one, the windows it
// owns over their owner, so that the panel hides the picture. Both take a place from a client
// another way: KWin offers KDE's plasma-shell protocol to every client and moves a window to the
// place its surface names there; sway moves a window its IPC socket names. A window the program
// has placed is told that place each time it is shown (its surface is made anew at each
// showing). mutter takes no place, but is told a window's parent again once it has shown the
// window, which keeps it on the screen there. Elsewhere (weston: no such way) nothing.
void TellCompositorThePlace(QWidget* window);
// The program has moved the window: its next showing tells the new place.
void PlaceChanged(QWidget* window);

// Whether the compositor maximises a window asked to (sway does not: its floating windows
// have no such state, and the program fills the screen by hand there).
bool CompositorMaximises();
// Where the compositor has the window's frame, where it tells (sway); else nothing.
std::optional<QPoint> CompositorPlaceOf(const QWidget* window);
// mutter puts a dialog over its owner only if it is told the dialog is modal, which Qt 6.4 does
// not tell it: a modal box is told so through GNOME's gtk-shell protocol, where the compositor
// offers it.
void TellCompositorItIsModal(QWidget* window);
// Asks the compositor to move a shown window's frame there, where it takes such a request (sway),
// and keeps that as the place told at the window's next showing (the place it had, which a drag
// by the compositor may have changed, is no longer of use).
void MoveInCompositor(QWidget* window, QPoint at);

}  // namespace platform::detail
