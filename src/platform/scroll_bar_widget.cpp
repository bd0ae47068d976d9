#include "platform/scroll_bar_widget.h"

#include <algorithm>

#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QWheelEvent>

#include "platform/host_widget.h"
#include "platform/messages.h"

namespace platform::detail {

ScrollBarWidget::ScrollBarWidget(int id, HostWidget& dialog)
    : QScrollBar(Qt::Vertical, &dialog), dialog_(dialog), id_(id) {
  setSingleStep(1);
  setPageStep(1);
  setTracking(true);
  connect(this, &QAbstractSlider::actionTriggered, this, [this](int action) { OnAction(action); });
  connect(this, &QAbstractSlider::sliderReleased, this, [this] {
    if (!pressOffThumb_) Report(scroll::ThumbPosition, sliderPosition());
    Report(scroll::EndScroll, value());
  });
}

void ScrollBarWidget::Keep(int pos) {
  // setValue clamps to the range, keeping a position outside it at the nearest end.
  setValue(pos);
}

void ScrollBarWidget::AskPosition(int pos) {
  pos = std::clamp(pos, minimum(), maximum());
  if (pos == value()) return;
  Report(scroll::ThumbTrack, pos);
  Report(scroll::EndScroll, value());
}

void ScrollBarWidget::mousePressEvent(QMouseEvent* e) {
  // A press of any other button, or a left press while another button is down, does nothing.
  if (e->button() != Qt::LeftButton || e->buttons() != Qt::LeftButton) {
    e->accept();
    return;
  }
  QStyleOptionSlider opt;
  initStyleOption(&opt);
  pressOffThumb_ =
      style()->hitTestComplexControl(QStyle::CC_ScrollBar, &opt, e->position().toPoint(), this) !=
      QStyle::SC_ScrollBarSlider;
  QScrollBar::mousePressEvent(e);
}

void ScrollBarWidget::mouseMoveEvent(QMouseEvent* e) {
  // Qt's own handling also drags with the middle button alone; only the left one drags here.
  if (!(e->buttons() & Qt::LeftButton)) {
    e->accept();
    return;
  }
  QScrollBar::mouseMoveEvent(e);
}

void ScrollBarWidget::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) {
    e->accept();
    return;
  }
  // Qt keeps a press going while another button is still down; the left button's release
  // ends it here whatever else is held.
  QMouseEvent alone(e->type(), e->position(), e->scenePosition(), e->globalPosition(),
                    Qt::LeftButton, Qt::NoButton, e->modifiers(), e->pointingDevice());
  QScrollBar::mouseReleaseEvent(&alone);
  pressOffThumb_ = false;
  e->accept();
}

void ScrollBarWidget::OnAction(int action) {
  // Qt has already moved sliderPosition for the action; put it back to the kept value so that
  // only the dialog's SetPos can move it, then tell the dialog what was asked.
  const int asked = sliderPosition();
  const int kept = value();
  setSliderPosition(kept);
  switch (action) {
    case SliderMove:
      // A step of a thumb drag; a jump to a track click is none.
      if (isSliderDown() && !pressOffThumb_) Report(scroll::ThumbTrack, asked);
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
  dialog_.Dispatch(msg::VScroll, ScrollParam(code, static_cast<unsigned>(pos)), id_);
}

}  // namespace platform::detail
