#include "platform/host_widget.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QWindow>

#include "platform/application.h"
#include "platform/system_menu.h"
#include "platform/wayland_canvas.h"

namespace platform::detail {

namespace {
// No handler reads the key-state flags of a mouse message, so none are made.
constexpr WParam kNoMouseFlags = 0;

LParam MousePoint(const QMouseEvent* e) {
  const QPoint p = e->position().toPoint();
  return PointParam(p.x(), p.y());
}

// A click on one of the program's windows gives it the keyboard. Works round compositors that
// keep the keyboard on an owned window instead: weston activates the last mapped transient child
// of a window that is clicked, under XWayland too (activate() and get_last_child() in its
// desktop-shell/shell.c; compared with Sway, Mir and KWin in canonical/mir#2256). The keys that
// reach another of the program's windows are then handed to the clicked one, until keys reach
// it by themselves or the program loses the focus. On every desktop, as it does nothing where
// the keys go to the clicked window (the first that reaches it ends the handing); can go once
// weston gives the keyboard to the window that is clicked.
class KeyboardFollowsClicks : public QObject {
 public:
  static KeyboardFollowsClicks& Instance() {
    static auto* self = [] {
      auto* f = new KeyboardFollowsClicks(qApp);
      qApp->installEventFilter(f);
      QObject::connect(qGuiApp, &QGuiApplication::focusWindowChanged, f, [f](QWindow* focus) {
        if (!focus) f->target_ = nullptr;
      });
      return f;
    }();
    return *self;
  }

  void Pressed(HostWidget* w) { target_ = w; }

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    if ((e->type() != QEvent::KeyPress && e->type() != QEvent::KeyRelease) || !target_ ||
        !o->isWindowType()) {
      return false;
    }
    if (o == target_->windowHandle()) {
      target_ = nullptr;  // the window system gives it the keys itself
      return false;
    }
    if (!target_->isVisible() || QApplication::activeModalWidget() ||
        QApplication::activePopupWidget() || !OneOfOurs(static_cast<QWindow*>(o))) {
      return false;
    }
    QCoreApplication::sendEvent(target_.data(), e);
    return true;
  }

 private:
  using QObject::QObject;
  static bool OneOfOurs(const QWindow* window) {
    for (QWidget* top : QApplication::topLevelWidgets()) {
      if (top->windowHandle() == window) return dynamic_cast<HostWidget*>(top) != nullptr;
    }
    return false;
  }
  QPointer<HostWidget> target_;
};
}  // namespace

HostWidget::HostWidget(HostedWindow& window, QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags), window_(&window) {}

HostWidget::~HostWidget() {
  if (window_) window_->HostGone();
}

LResult HostWidget::Dispatch(MessageId id, WParam w, LParam l) {
  return window_ ? window_->Dispatch(id, w, l) : 0;
}

void HostWidget::OwnerShown() {
  if (window_) window_->OwnerShown();
}

void HostWidget::SetTimer(std::uintptr_t id, unsigned ms) {
  TimerEntry& t = timers_[id];
  t.interval = ms < kShortestTimerMs ? kShortestTimerMs : ms;
  t.timer.start(static_cast<int>(t.interval), Qt::PreciseTimer, this);  // restarts a running one
}

void HostWidget::KillTimer(std::uintptr_t id) {
  auto it = timers_.find(id);
  if (it != timers_.end()) {
    it->second.timer.stop();
    timers_.erase(it);
  }
}

bool HostWidget::TimerRunning(std::uintptr_t id) const {
  auto it = timers_.find(id);
  return it != timers_.end() && it->second.timer.isActive();
}

unsigned HostWidget::TimerInterval(std::uintptr_t id) const {
  auto it = timers_.find(id);
  return it == timers_.end() ? 0 : it->second.interval;
}

bool HostWidget::event(QEvent* e) {
  TakenOver(e);
  if (e->type() == kRequestMessage && window_) TakeRequest();
  if (e->type() == kPostedMessage || e->type() == kRequestMessage) {
    auto* m = static_cast<MessageEvent*>(e);
    m->undelivered = nullptr;  // from here the handler owns what the message carries
    Dispatch(m->id, m->w, m->l);
    return true;
  }
  return QWidget::event(e);
}

void HostWidget::TakeRequest() {
  const QScreen* s = screen();
  window_->RequestTaken(s && s->refreshRate() >= 1.0 ? s->refreshRate() : 60.0);
}

void HostWidget::SetNativeCanvas(bool on) {
  // With no paint engine Qt sends the paint events but never paints, flushes or commits a
  // buffer of its own for the window.
  nativeCanvas_ = on;
  setAttribute(Qt::WA_PaintOnScreen, on);
}

QPaintEngine* HostWidget::paintEngine() const {
  return nativeCanvas_ ? nullptr : QWidget::paintEngine();
}

QPainter* HostWidget::PaintPainter() {
  if (!paintEvent_ || nativeCanvas_) return nullptr;
  if (!painter_) {
    painter_.emplace(this);
    painter_->setClipRegion(paintEvent_->region());
  }
  return &*painter_;
}

void HostWidget::paintEvent(QPaintEvent* e) {
  if (presenting_ || !window_) {
    QPainter p(this);
    // Rectangle by rectangle: a present of scattered damage copies only what changed.
    for (const QRect& r : e->region()) DrawCanvas(p, r);
    return;
  }
  paintEvent_ = e;
  Dispatch(msg::EraseBackground, 0, 0);
  Dispatch(msg::Paint, 0, 0);
  painter_.reset();
  paintEvent_ = nullptr;
}

void HostWidget::DefaultPaint() {
  if (!window_ || !window_->ShownCanvas()) return;
  if (nativeCanvas_) {
    window_->PresentOnOwnSurface();
    return;
  }
  if (QPainter* p = PaintPainter()) DrawCanvas(*p, paintEvent_->rect());
}

void HostWidget::DrawCanvas(QPainter& p, const QRect& logical) {
  const CanvasBuffer* shown = window_ ? window_->ShownCanvas() : nullptr;
  if (!shown) return;
  const CanvasBuffer& c = *shown;
  if (!c.data || c.width <= 0 || c.height <= 0) {
    p.fillRect(logical, Qt::black);
    return;
  }
  QImage image(c.data, c.width, c.height, c.stride, QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(c.scale);
  p.setCompositionMode(QPainter::CompositionMode_Source);
  const double s = c.scale;
  const QRectF source(logical.x() * s, logical.y() * s, logical.width() * s, logical.height() * s);
  p.drawImage(QRectF(logical), image, source);
}

void HostWidget::PresentCanvas(const QRegion& logical) {
  presenting_ = true;
  repaint(logical);
  presenting_ = false;
}

void HostWidget::timerEvent(QTimerEvent* e) {
  for (auto& [id, t] : timers_) {
    if (t.timer.timerId() == e->timerId()) {
      Dispatch(msg::Timer, id, 0);
      return;
    }
  }
  QWidget::timerEvent(e);
}

void HostWidget::ArmMove() {
  // The anchor is where the button went down, not where the pointer is by the time the press
  // is handled: a frame may have kept the thread busy meanwhile.
  armed_ = true;
  moveAnchor_ = (QApplication::mouseButtons() & Qt::LeftButton) ? pressGlobal_ : QCursor::pos();
  windowAnchor_ = frameGeometry().topLeft();
}

void HostWidget::mousePressEvent(QMouseEvent* e) {
  KeyboardFollowsClicks::Instance().Pressed(this);
  if (e->button() == Qt::LeftButton) pressGlobal_ = e->globalPosition().toPoint();
  if (e->button() == Qt::LeftButton && window_) {
    Dispatch(msg::LButtonDown, kNoMouseFlags, MousePoint(e));
    return;
  }
  QWidget::mousePressEvent(e);
}

void HostWidget::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton) {
    armed_ = false;
    if (following_) {
      move(windowAnchor_ + (e->globalPosition().toPoint() - moveAnchor_));
      following_ = false;
      releaseMouse();
    }
    Dispatch(msg::LButtonUp, kNoMouseFlags, MousePoint(e));
    return;
  }
  if (e->button() == Qt::RightButton && window_) {
    Dispatch(msg::RButtonUp, kNoMouseFlags, MousePoint(e));
    return;
  }
  QWidget::mouseReleaseEvent(e);
}

void HostWidget::mouseDoubleClickEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton && window_) {
    Dispatch(msg::LButtonDblClk, kNoMouseFlags, MousePoint(e));
    return;
  }
  QWidget::mouseDoubleClickEvent(e);
}

void HostWidget::mouseMoveEvent(QMouseEvent* e) {
  const QPoint global = e->globalPosition().toPoint();
  if (armed_) {
    if (!(e->buttons() & Qt::LeftButton)) {
      armed_ = false;
      return;
    }
    const QPoint delta = global - moveAnchor_;
    if (delta.manhattanLength() < QApplication::startDragDistance()) return;
    armed_ = false;
    if (OnWayland()) {
      // Only the compositor moves a window there, and it takes no pointer grab from a client:
      // its move starts from the press (the last input's serial) while the button is held.
      if (QWindow* handle = windowHandle()) handle->startSystemMove();
      return;
    }
    // Catch up with the pointer first, so that the window keeps the offset of the press; the
    // window manager takes over from the next motion, once it knows the new place.
    move(windowAnchor_ + delta);
    following_ = true;
    handOver_ = true;
    grabMouse();
    return;
  }
  if (handOver_) {
    handOver_ = false;
    QWindow* handle = windowHandle();
    if (handle && (e->buttons() & Qt::LeftButton)) {
      move(windowAnchor_ + (global - moveAnchor_));
      releaseMouse();
      if (handle->startSystemMove()) {
        following_ = false;
        return;
      }
      grabMouse();
    }
  }
  if (following_) {
    if (!(e->buttons() & Qt::LeftButton)) {
      following_ = false;
      releaseMouse();
      return;
    }
    move(windowAnchor_ + (global - moveAnchor_));
    return;
  }
  QWidget::mouseMoveEvent(e);
}

void HostWidget::closeEvent(QCloseEvent* e) {
  // The window's table decides; only Destroy really closes it.
  e->ignore();
  if (!OnWayland()) {
    Dispatch(msg::Close, 0, 0);
    return;
  }
  // Taken from the queue. Qt 6.4's Wayland client calls QWindow::close() for the compositor's
  // close request from inside its dispatch of the compositor's events, which its shm backing
  // store also runs in the middle of a paint while the compositor still holds every buffer: a
  // window destroyed there (the panel goes with the picture) frees that backing store under the
  // paint. A close asked by the program itself goes through QWindow::close() too, and looks the
  // same. Can go once Qt queues the compositor's close (6.8 still calls it from the listener).
  QCoreApplication::postEvent(this, new MessageEvent(kPostedMessage, msg::Close, 0, 0, nullptr));
}

void HostWidget::keyPressEvent(QKeyEvent* e) {
  if (!window_) return;
  const bool plain = (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
  const int key = e->key();
  if ((key == Qt::Key_Space && e->modifiers() == Qt::AltModifier) ||
      (key == Qt::Key_F10 && e->modifiers() == Qt::ShiftModifier) || key == Qt::Key_Menu) {
    if (SystemMenu* menu = window_->GetSystemMenu()) {
      menu->Open();
      return;
    }
  }
  if (key == Qt::Key_F4 && e->modifiers() == Qt::AltModifier && window_->GetSystemMenu()) {
    // Where no window manager takes Alt+F4, the window's own menu answers it.
    Dispatch(msg::SysCommand, syscmd::Close, 0);
    return;
  }
  if (key == Qt::Key_Escape && plain) {
    Dispatch(msg::Command, cmd::Cancel, 0);
    return;
  }
  if ((key == Qt::Key_Return || key == Qt::Key_Enter) && plain) {
    // The focused push button, else the default one, else OK.
    if (auto* b = qobject_cast<QPushButton*>(QApplication::focusWidget()); b && isAncestorOf(b)) {
      b->click();
      return;
    }
    Dispatch(msg::Command, window_->EnterCommand(), 0);
    return;
  }
  QWidget::keyPressEvent(e);
}

void HostWidget::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  Dispatch(msg::ShowWindow, 1, 0);
}

void HostWidget::hideEvent(QHideEvent* e) {
  QWidget::hideEvent(e);
  if (window_) window_->SurfaceHidden();
}

void HostWidget::focusInEvent(QFocusEvent* e) {
  QWidget::focusInEvent(e);
  Dispatch(msg::SetFocus, 0, 0);
}

void HostWidget::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  Dispatch(msg::Size, 0, PointParam(width(), height()));
}

}  // namespace platform::detail
