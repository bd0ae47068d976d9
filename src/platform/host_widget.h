#pragma once

#include <QBasicTimer>
#include <QEvent>
#include <QPainter>
#include <QPoint>
#include <QWidget>
#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <optional>

#include "platform/window.h"

#if defined(__SANITIZE_THREAD__)
#include <sanitizer/tsan_interface.h>
#endif

class QRegion;

namespace platform::detail {

// The desktop window behind a platform::Window: turns Qt's events into numbered messages.
class HostWidget : public QWidget {
 public:
  HostWidget(Window* owner, QWidget* parent, Qt::WindowFlags flags);
  ~HostWidget() override;

  Window* owner() const { return owner_; }
  void Disown() { owner_ = nullptr; }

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

  // The button that Enter presses when the focus is on no other push button (0: none).
  int defaultCommand = 0;
  bool isCanvas = false;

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

  Window* owner_;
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

// What a window shares with the threads that request to it (see RequestLine): owned jointly by
// the Window and every line, so it outlives both the desktop window and the Window.
struct RequestSlot {
  using Clock = std::chrono::steady_clock;

  // Guards `host`, and is held from reading it to the end of the post, so a desktop window
  // going away (which clears `host` under it) waits for a post in progress.
  std::mutex mutex;
  HostWidget* host = nullptr;
  // A request is posted and not yet taken.
  std::atomic<bool> pending{false};
  // The display's refresh period, as the window's thread last read it from its screen.
  std::atomic<Clock::rep> refreshPeriod{
      std::chrono::duration_cast<Clock::duration>(std::chrono::nanoseconds(16'666'667)).count()};
  // When the last request was made, since `epoch`, on which the refresh ticks fall.
  std::atomic<Clock::rep> lastRequest{-1};
  const Clock::time_point epoch = Clock::now();
};

}  // namespace platform::detail
