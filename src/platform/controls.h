#pragma once

#include <QLabel>
#include <QPointer>
#include <QWindow>
#include <string>
#include <string_view>

#include "platform/scroll_bar_widget.h"

namespace platform {

class Label;

// A vertical scroll bar control. It never keeps a new position by itself: a left-button drag of
// its thumb reports each step (scroll::ThumbTrack with the position under the pointer) to the
// dialog, and the thumb stays only where SetPos puts it. Left clicks on the arrows or the
// track, the wheel and keys report their own codes and move nothing; other buttons do nothing.
// A value that assistive tools set, or a step they ask for, reports as a drag to it does.
class ScrollBar {
 public:
  bool Bound() const { return !w_.isNull(); }
  int Id() const;
  void SetRange(int min, int max);
  void GetRange(int& min, int& max) const;
  // Keeps a position outside the range at its nearest end.
  void SetPos(int pos);
  int GetPos() const;
  // What assistive tools read: the slider's name (its caption, and the dialog's text that shows
  // it labels the slider) and, as its description, the text of the label that shows its value.
  void Describe(std::string_view name, const Label& valueLabel);

  void Attach(detail::ScrollBarWidget* w) { w_ = w; }
  detail::ScrollBarWidget* widget() const { return w_.data(); }

 private:
  QPointer<detail::ScrollBarWidget> w_;
};

class Label {
 public:
  bool Bound() const { return !w_.isNull(); }
  void SetText(const std::string& text);
  // The text changes with every frame (a count read-out): on Wayland a new one is shown on a
  // surface of the label's own, and repaints nothing else of the dialog.
  void ChangesEachFrame() { eachFrame_ = true; }

  void Attach(QLabel* w) { w_ = w; }
  QLabel* widget() const { return w_.data(); }

 private:
  QPointer<QLabel> w_;
  bool eachFrame_ = false;
  QPointer<QWindow> surface_;
};

}  // namespace platform
