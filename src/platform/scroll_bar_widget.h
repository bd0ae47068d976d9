#pragma once

#include <QScrollBar>

namespace platform::detail {

// A vertical QScrollBar that reports instead of moving: every action becomes a scroll message
// to its dialog, and only ScrollBar::SetPos changes the position that it keeps.
class ScrollBarWidget : public QScrollBar {
 public:
  ScrollBarWidget(int id, QWidget* parent);
  int id() const { return id_; }
  // Sets the kept position (the one SetPos stores).
  void Keep(int pos);

 protected:
  void wheelEvent(QWheelEvent* e) override;

 private:
  void OnAction(int action);
  void Report(unsigned code, int pos);
  int id_;
};

}  // namespace platform::detail
