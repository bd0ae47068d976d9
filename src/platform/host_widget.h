#pragma once

#include <QBasicTimer>
#include <QEvent>
#include <QPainter>
#include <QPoint>
#include <QWidget>
#include <map>
#include <optional>

#include "platform/window.h"

#if defined(__SANITIZE_THREAD__)
#include <sanitizer/tsan_interface.h>
#endif

class QRegion;

namespace platform::detail {

// The desktop window behind a platform::Window: turns Qt's events into numbered messages. It
// reaches its window only through the HostedWindow it is made with, and everything on the Qt side
// reaches the window only through it.
class HostWidget : public QWidget {
 public:
  HostWidget(HostedWindow& window, QWidget* parent, Qt::WindowFlags flags);
  ~HostWidget() override;

  // The window goes its own way: from here nothing reaches it.
  void Disown() { window_ = nullptr; }
  // To the window's table, while there is a window (0 otherwise).
  LResult Dispatch(MessageId id, WParam w, LParam l);
  // This window's owner has just been shown: tells the window, which may be waiting for it.
  void OwnerShown();

  void SetTimer(std::uintptr_t id, unsigned ms);
  void KillTimer(std::uintptr_t id);
  bool TimerRunning(std::uintptr_t id) const;
  unsigned TimerInterval(std::uintptr_t id) const;

  // Within a paint message: the painter of the paint in progress (made on first use).
  QPainter* PaintPainter();
  // The default painting: the canvas where the window has one, else nothing.
  void DefaultPaint();
  // Repaints the region (logical pixels) from the canvas at once.
  void PresentCanvas(const QRegion& logical);

  // Arms a move: once the pointer has gone past the drag distance with the left button held,
  // the window manager's interactive move takes over, or, where it offers none, the window
  // follows the pointer until the button is released. A press that does not move leaves the
  // window where it was, and a second click can still make a double-click.
  void ArmMove();

  // Makes the canvas paint itself on the window's own surface, not through Qt's backing store
  // (see WaylandCanvas, X11Surface). On before the window is first shown.
  void SetNativeCanvas(bool on);
  bool NativeCanvas() const { return nativeCanvas_; }
  QPaintEngine* paintEngine() const override;

 protected:
  bool event(QEvent* e) override;
  void paintEvent(QPaintEvent* e) override;
  void timerEvent(QTimerEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void showEvent(QShowEvent* e) override;
  void focusInEvent(QFocusEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void hideEvent(QHideEvent* e) override;

 private:
  struct TimerEntry {
    QBasicTimer timer;
    unsigned interval = 0;
  };
  void DrawCanvas(QPainter& p, const QRect& logical);
  // A request has reached this window's thread: the requester may make the next.
  void TakeRequest();

  HostedWindow* window_;
  std::map<std::uintptr_t, TimerEntry> timers_;
  // The painter of the paint in progress: made on its first use, ended with the paint.
  std::optional<QPainter> painter_;
  QPaintEvent* paintEvent_ = nullptr;
  bool presenting_ = false;
  bool nativeCanvas_ = false;
  bool armed_ = false;
  bool following_ = false;
  bool handOver_ = false;
  QPoint pressGlobal_;
  QPoint moveAnchor_;
  QPoint windowAnchor_;
};

// Custom events: a posted message, and a cross-thread request.
constexpr QEvent::Type kPostedMessage = static_cast<QEvent::Type>(QEvent::User + 1);
constexpr QEvent::Type kRequestMessage = static_cast<QEvent::Type>(QEvent::User + 2);

// The toolkit's queue orders an event's post before its delivery (or its disposal) with locks
// of its own, which a thread checker cannot see in a toolkit not built for it. The poster marks
// the event handed over once it is made; the receiving side marks it taken over before reading
// it. Both are nothing outside such a build.
inline void HandedOver([[maybe_unused]] const void* event) {
#if defined(__SANITIZE_THREAD__)
  __tsan_release(const_cast<void*>(event));
#endif
}
inline void TakenOver([[maybe_unused]] const void* event) {
#if defined(__SANITIZE_THREAD__)
  __tsan_acquire(const_cast<void*>(event));
#endif
}

class MessageEvent : public QEvent {
 public:
  MessageEvent(QEvent::Type type, MessageId message, WParam wp, LParam lp,
               Window::Disposer disposer)
      : QEvent(type), id(message), w(wp), l(lp), undelivered(disposer) {
    HandedOver(this);
  }
  ~MessageEvent() override {
    TakenOver(this);
    if (undelivered) undelivered(w, l);
  }
  MessageId id;
  WParam w;
  LParam l;
  Window::Disposer undelivered;
};

}  // namespace platform::detail
