#include "platform/controls.h"

#include <QLabel>

#include "platform/accessibility.h"
#include "platform/scroll_bar_widget.h"

namespace platform {

int ScrollBar::Id() const { return w_ ? w_->id() : 0; }

void ScrollBar::SetRange(int min, int max) {
  if (w_) w_->setRange(min, max);
}

void ScrollBar::GetRange(int& min, int& max) const {
  if (w_) {
    min = w_->minimum();
    max = w_->maximum();
  } else {
    min = max = 0;
  }
}

void ScrollBar::SetPos(int pos) {
  if (w_) w_->Keep(pos);
}

int ScrollBar::GetPos() const { return w_ ? w_->value() : 0; }

void ScrollBar::Describe(std::string_view name, const Label& valueLabel) {
  if (!w_) return;
  const QString caption = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
  w_->setAccessibleName(caption);
  w_->DescribeBy(valueLabel.widget());
  // The text on the screen that shows the caption labels the slider (a labelled-by link).
  if (QWidget* dialog = w_->parentWidget()) {
    for (QLabel* l : dialog->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
      if (l->text() == caption) l->setBuddy(w_);
    }
  }
}

void Label::SetText(const std::string& text) {
  if (w_) detail::SetStaticText(w_, QString::fromStdString(text));
}

}  // namespace platform
