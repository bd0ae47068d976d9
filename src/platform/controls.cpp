#include "platform/controls.h"

#include <QLabel>
#include <QWheelEvent>

#include "platform/host_widget.h"
#include "platform/scroll_bar_widget.h"

namespace platform {

namespace detail {

ScrollBarWidget::ScrollBarWidget(int id, QWidget* parent) : QScrollBar(Qt::Vertical, parent), id_(id) {
  setSingleStep(1);
  setPageStep(1);
  setTracking(true);
  connect(this, &QAbstractSlider::actionTriggered, this, [this](int action) { OnAction(action); });
  connect(this, &QAbstractSlider::sliderReleased, this, [this] {
    Report(scroll::ThumbPosition, sliderPosition());
    Report(scroll::EndScroll, value());
  });
}

void ScrollBarWidget::Keep(int pos) {
  // setValue clamps to the range, keeping a position outside it at the nearest end.
  setValue(pos);
}

void ScrollBarWidget::OnAction(int action) {
  // Qt has already moved sliderPosition for the action; put it back to the kept value so that
  // only the dialog's SetPos can move it, then tell the dialog what was asked.
  const int asked = sliderPosition();
  const int kept = value();
  setSliderPosition(kept);
  switch (action) {
    case SliderMove:
      Report(scroll::ThumbTrack, asked);
      break;
    case SliderSingleStepSub:
      Report(scroll::LineUp, kept);
      break;
    case SliderSingleStepAdd:
      Report(scroll::LineDown, kept);
      break;
    case SliderPageStepSub:
      Report(scroll::PageUp, kept);
      break;
    case SliderPageStepAdd:
      Report(scroll::PageDown, kept);
      break;
    case SliderToMinimum:
      Report(scroll::Top, kept);
      break;
    case SliderToMaximum:
      Report(scroll::Bottom, kept);
      break;
    default:
      break;
  }
  // The dialog's SetPos (if any) has stored a new value; let Qt's own update keep it.
  setSliderPosition(value());
}

void ScrollBarWidget::wheelEvent(QWheelEvent* e) {
  const int dy = e->angleDelta().y();
  if (dy != 0) Report(dy > 0 ? scroll::LineUp : scroll::LineDown, value());
  e->accept();
}

void ScrollBarWidget::Report(unsigned code, int pos) {
  for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
    if (auto* host = dynamic_cast<HostWidget*>(w)) {
      if (host->owner())
        host->owner()->Dispatch(msg::VScroll, ScrollParam(code, static_cast<unsigned>(pos)), id_);
      return;
    }
  }
}

}  // namespace detail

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

void Label::SetText(const std::string& text) {
  if (w_) w_->setText(QString::fromStdString(text));
}


}  // namespace platform
