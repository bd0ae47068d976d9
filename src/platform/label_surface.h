#pragma once

#include <QLabel>
#include <QWindow>

namespace platform::detail {

// Shows a label whose text changes every frame on a Wayland surface of its own, over the label,
// painted by the label itself: a new text then commits that surface alone, not the dialog's.
// Works round Qt 6.4's Wayland backing store, which before each paint copies the window's whole
// last buffer into the free one (the compositor holds the one it shows until the next replaces
// it), so a read-out changing every frame copied the whole dialog every frame. Can go once Qt's
// backing store copies only what the free buffer missed.
//
// The label's own surface, made at the first call that can (on Wayland, once the dialog has its
// window), else nullptr. While it lives, a new text repaints nothing of the dialog: only
// PaintLabelSurface shows it. It lives as long as the dialog's window.
QWindow* LabelSurfaceFor(QLabel* label);
// Shows the label's text now, on its own surface.
void PaintLabelSurface(QWindow* surface);

}  // namespace platform::detail
