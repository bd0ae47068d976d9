#pragma once

#include <QScrollBar>

namespace platform::detail {

class HostWidget;

// A vertical QScrollBar that reports instead of moving: every action becomes a scroll message
// to its dialog, through the dialog's peer that it is made on, and only ScrollBar::SetPos changes
// the position that it keeps.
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
  // The left button went down on an arrow or the track. Some styles jump the thumb to a track
  // click and drag it from there; that stays a click, and reports no thumb-track.
  bool pressOffThumb_ = false;
};

}  // namespace platform::detail
