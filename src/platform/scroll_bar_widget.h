#pragma once

#include <QLabel>
#include <QPointer>
#include <QScrollBar>

namespace platform::detail {

class HostWidget;

// A vertical QScrollBar that reports instead of moving: every action becomes a scroll message
// to its dialog, through the dialog's peer that it is made on, and only ScrollBar::SetPos changes
// the position that it keeps.
//
// Assistive tools see it as a slider (platform/accessibility.cpp): its value reads inverted,
// min + max - position, so that the top of the track is the largest; a value they ask for
// travels the path of a thumb drag (thumb-track with the position, then end-scroll), so the
// dialog alone decides whether the thumb moves.
//
// Only the left button works it. A left press on the thumb starts a drag, whose steps report
// thumb-track with the position under the pointer; a left click on an arrow or the track
// reports its line or page code and moves nothing. Every other button is swallowed whole:
// Qt's styles turn a middle click on the track into a jump and a drag, which would move a
// slider that only a thumb drag may move. (Its menu of scroll actions is off: the dialog
// gives scroll bars no context menu.)
class ScrollBarWidget : public QScrollBar {
 public:
  ScrollBarWidget(int id, HostWidget& dialog);
  int id() const { return id_; }
  // Sets the kept position (the one SetPos stores).
  void Keep(int pos);

  // The value on the inverted scale, and a value or a position asked for by assistive tools:
  // reported to the dialog as a drag to it, when it is in range and not where the thumb is.
  int SliderValue() const { return minimum() + maximum() - value(); }
  void AskValue(int v) { AskPosition(minimum() + maximum() - v); }
  void AskPosition(int pos);
  // The label that tells the value, read as the slider's description.
  void DescribeBy(QLabel* label) { description_ = label; }
  QString Description() const { return description_ ? description_->text() : QString(); }

 protected:
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void wheelEvent(QWheelEvent* e) override;

 private:
  void OnAction(int action);
  void Report(unsigned code, int pos);
  HostWidget& dialog_;
  int id_;
  QPointer<QLabel> description_;
  // The left button went down on an arrow or the track. Some styles jump the thumb to a track
  // click and drag it from there; that stays a click, and reports no thumb-track.
  bool pressOffThumb_ = false;
};

}  // namespace platform::detail
