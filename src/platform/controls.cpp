#include "platform/controls.h"

#include <QLabel>

#include "platform/accessibility.h"
#include "platform/application.h"
#include "platform/label_surface.h"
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
  if (!w_) return;
  const QString now = QString::fromStdString(text);
  if (now == w_->text()) return;
  if (eachFrame_ && !surface_) surface_ = detail::LabelSurfaceFor(w_);
  detail::SetStaticText(w_, now);
  if (surface_) {
    detail::PaintLabelSurface(surface_);
    return;
  }
  // On Wayland the dialog is committed now, not from a later paint: a text set within a frame
  // (the count read-out is) then reaches the compositor in one message with the frame's
  // picture, and the compositor's answers to both (the buffers it lets go) come back together,
  // which wakes Qt's Wayland event threads and this one once a frame instead of twice.
  if (OnWayland() && w_->isVisible()) w_->repaint();
}

}  // namespace platform
