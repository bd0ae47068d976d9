#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace platform::detail {

// The longest beginning of the title that fits, cut after a whole word (and the punctuation
// before the cut) and marked with an ellipsis; the whole title where it fits, and where not
// even its first word does.
QString TitleCutAtAWord(const QString& title, const std::function<bool(const QString&)>& fits);

// Qt 6.4's own frame on Wayland (its "bradient" decoration, drawn where the compositor draws
// none: mutter, weston) centres the caption over the whole title bar and clips it at the
// buttons, mid-word where it is too long. The shown window is given the caption cut after a
// word that fits there; the widget keeps the whole one, which assistive tools read. Works round
// qtwayland's plugins/decorations/bradient (6.4.2, and the same in 6.8), which neither elides
// nor leaves the caption room of its own; goes when Qt's frame elides it, or draws no caption.
void FitTitleToQtFrame(QWidget* window);

}  // namespace platform::detail
