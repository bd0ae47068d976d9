#include "platform/frame_title.h"

#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <algorithm>

namespace platform::detail {

QString TitleCutAtAWord(const QString& title, const std::function<bool(const QString&)>& fits) {
  if (fits(title)) return title;
  QString best;
  for (qsizetype space = title.indexOf(u' '); space > 0; space = title.indexOf(u' ', space + 1)) {
    QString head = title.left(space);
    while (!head.isEmpty() && QStringLiteral(" -.,;:").contains(head.back())) head.chop(1);
    if (head.isEmpty()) continue;
    const QString cut = head + QChar(0x2026);
    if (!fits(cut)) break;
    best = cut;
  }
  return best.isEmpty() ? title : best;
}

void FitTitleToQtFrame(QWidget* window) {
  QWindow* handle = window->windowHandle();
  if (!handle) return;
  if (handle->frameMargins() == QMargins()) {
    // The compositor draws the frame, and elides the caption itself.
    if (handle->title() != window->windowTitle()) handle->setTitle(window->windowTitle());
    return;
  }
  // The frame's layout in Qt 6.4.2: a title bar as wide as the window and its sides, the icon
  // (22 px, 5 in from the 3 px side) at its left, three buttons of 18 px, 5 apart and 8 from
  // the right, at its right, and the caption 5 px clear of both; the caption in the
  // application's font at 14 px, centred by its size in that font, before its first paint in
  // the font as it is.
  const QMargins m = handle->frameMargins();
  const double bar = window->width() + m.left() + m.right();
  const double left = m.left() + 5 + 22 + 5;
  const double right = bar - 8 - 3 * 18 - 2 * 5 - 5;
  QFont drawn = QGuiApplication::font();
  drawn.setPixelSize(14);
  const QFontMetricsF first(QGuiApplication::font());
  const QFontMetricsF later(drawn);
  auto fits = [&](const QString& text) {
    const double shown = later.horizontalAdvance(text);
    for (const double centred : {first.horizontalAdvance(text), shown}) {
      if ((bar - centred) / 2 < left || (bar - centred) / 2 + shown > right) return false;
    }
    return true;
  };
  const QString title = TitleCutAtAWord(window->windowTitle(), fits);
  if (handle->title() != title) handle->setTitle(title);
}

}  // namespace platform::detail
