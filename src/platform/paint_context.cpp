/*
 * Draws with the window's current painter, fetched once at construction and not owned; with a null
 * painter the drawing calls do nothing.
 */
#include "platform/paint_context.h"

#include <QPainter>
#include <QWidget>
#include <utility>

#include "platform/icon.h"
#include "platform/window.h"

namespace platform {

PaintContext::PaintContext(Window& window) : painter_(window.PaintPainter()), window_(window) {}

void PaintContext::Rectangle(int left, int top, int right, int bottom) {
  if (!painter_) return;
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  const int w = right - left;
  const int h = bottom - top;
  // Equal left and right, or top and bottom, enclose no pixels, so not even an outline is drawn.
  if (w <= 0 || h <= 0) return;
  // The one-pixel pen runs along the inside of the edges; right and bottom stay outside.
  painter_->fillRect(left, top, w, h, Qt::black);
  // Corners (10, 10) and (14, 13) give a 4 x 3 black block, then a 2 x 1 inside at (11, 11); at
  // two pixels or fewer either way the outline is all there is.
  if (w > 2 && h > 2)
    painter_->fillRect(left + 1, top + 1, w - 2, h - 2, QColor(brush_.r, brush_.g, brush_.b));
}

void PaintContext::DrawIcon(const Icon& icon, int x, int y) {
  if (!painter_) return;
  const int s = Icon::StandardSize();
  icon.qicon().paint(painter_, x, y, s, s);
}

void PaintContext::EraseBackground() {
  if (!painter_ || !window_.NativeWidget()) return;
  QWidget* w = window_.NativeWidget();
  painter_->fillRect(w->rect(), w->palette().window());
}

}  // namespace platform
