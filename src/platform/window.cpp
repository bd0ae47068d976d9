#include "platform/window.h"

#include <xcb/xcb.h>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QMargins>
#include <QRegion>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/application.h"
#include "platform/compositor_placement.h"
#include "platform/host_widget.h"
#include "platform/icon.h"
#include "platform/system_menu.h"
#include "platform/wayland_canvas.h"
#include "platform/x11_surface.h"

namespace platform {

namespace detail {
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
}  // namespace detail

namespace {
std::atomic<void (*)()> requestGap{nullptr};
}  // namespace

void SetRequestGapForTesting(void (*gap)()) { requestGap.store(gap); }

namespace {
void FollowScreens(QWidget* host);
}  // namespace

namespace {
// Qt 6.4's Wayland client takes the compositor's answer to a window's frame on a thread of its
// own and destroys the frame's callback there, under no lock against hiding or destroying the
// window, which destroys an unanswered callback again on this thread: when the two meet, the
// client library aborts the program. This works round it. Upstream: qtwayland "Fix frame sync
// related to unprotected multithread access" (Change-Id Ie01d08d07a2f10f70606ed1935caac09cb4f0382,
// commit eaa7c263; KDE bug 450003), in Qt 6.5.0 and 6.4.3. Goes with Qt older than 6.4.3: built
// for those only, and used only on Wayland. Only Qt 6.4.2 builds here, so the build without it
// is untested. How: a shown window goes only once its last frame has been answered, or after a
// wait of up to 150 ms for an answer that may never come (a compositor answers only frames it
// shows). Qt delivers an update request to the window only when none of its frames is
// unanswered; taken here, it paints nothing. A paint meanwhile is a new frame to wait for; the
// window's own requests, which would paint it, are dropped if it is going.
#if QT_VERSION < QT_VERSION_CHECK(6, 4, 3)
class LastFrameAnswers : public QObject {
 public:
  // The widget's window and, when it goes, the windows it owns, which go with it.
  LastFrameAnswers(QWidget* widget, bool going) : going_(going) {
    Add(widget);
    if (going) {
      for (QWidget* w : widget->findChildren<QWidget*>())
        if (w->isWindow()) Add(w);
    }
  }

  // Whether every frame was answered in time.
  bool Await(int ms = 150) {
    if (answered_.empty()) return true;
    qApp->installEventFilter(this);
    for (const auto& [window, answered] : answered_) window->requestUpdate();
    const QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired() && std::any_of(answered_.begin(), answered_.end(),
                                                 [](const auto& a) { return !a.second; })) {
      QCoreApplication::processEvents(
          QEventLoop::ExcludeUserInputEvents | QEventLoop::WaitForMoreEvents,
          static_cast<int>(std::max<qint64>(deadline.remainingTime(), 1)));
      for (QWindow* window : painted_) window->requestUpdate();
      painted_.clear();
    }
    qApp->removeEventFilter(this);
    return std::all_of(answered_.begin(), answered_.end(), [](const auto& a) { return a.second; });
  }

  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::UpdateRequest) {
      if (!o->isWindowType()) return false;
      const auto a = answered_.find(static_cast<QWindow*>(o));
      if (a == answered_.end()) return false;
      a->second = true;
      return true;
    }
    if (!o->isWidgetType()) return false;
    QWindow* window = static_cast<QWidget*>(o)->window()->windowHandle();
    const auto a = answered_.find(window);
    if (a == answered_.end()) return false;
    if (going_ && e->type() == detail::kRequestMessage) return true;
    if (e->type() == QEvent::Paint) {
      a->second = false;
      painted_.insert(window);
    }
    return false;
  }

 private:
  void Add(QWidget* w) {
    QWindow* window = w->windowHandle();
    if (!w->isVisible() || !window) return;
    answered_.emplace(window, false);
    // Events served meanwhile may close it.
    connect(window, &QObject::destroyed, this, [this, window] {
      answered_.erase(window);
      painted_.erase(window);
    });
  }

  bool going_;
  std::map<QWindow*, bool> answered_;
  std::set<QWindow*> painted_;
};

void AwaitLastFrameAnswers(QWidget* widget, bool going) {
  if (OnWayland()) LastFrameAnswers(widget, going).Await();
}
#else
void AwaitLastFrameAnswers(QWidget*, bool) {}
#endif
}  // namespace

namespace detail {
// The size a window keeps while it is not maximised, given to the window system as both its
// minimum and its maximum (WM_NORMAL_HINTS on X11, xdg_toplevel's min and max size on Wayland).
// Window managers refuse to maximise a window whose minimum is its maximum, so the hold is let
// go before a maximise. After a restore it is taken back only once the window system has given
// the window its size back: taken back sooner, it would shrink a window that the window system
// still holds maximised, for which a Wayland compositor ends the client's connection.
class SizeHold : public QObject {
 public:
  SizeHold(QWidget* host, QSize size) : QObject(host), host_(host), size_(size) {
    host->installEventFilter(this);
    host->setFixedSize(size);
  }

  void LetGo() {
    returning_ = false;
    host_->setMinimumSize(0, 0);
    host_->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  }

  void TakeBackOnceRestored() {
    returning_ = true;
    TryTakeBack();
  }

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    if (returning_ && (e->type() == QEvent::Resize || e->type() == QEvent::WindowStateChange))
      TryTakeBack();
    return false;
  }

 private:
  void TryTakeBack() {
    if ((host_->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) ||
        host_->size() != size_) {
      return;
    }
    returning_ = false;
    host_->setFixedSize(size_);
  }

  QWidget* host_;
  const QSize size_;
  bool returning_ = false;
};
}  // namespace detail

Window::Window() : request_(std::make_shared<detail::RequestSlot>()) {}

// Through Destroy, so that lines which outlive the Window stop reaching its desktop window.
Window::~Window() { Destroy(); }

void Window::AttachHost(detail::HostWidget* host, Window* parent) {
  host_ = host;
  parent_ = parent;
  if (host->isWindow() && qGuiApp) FollowScreens(host);
  const std::lock_guard<std::mutex> lock(request_->mutex);
  request_->host = host;
}

void Window::HostGone() {
  {
    // Waits for a post in progress; from here no request reaches the desktop window.
    const std::lock_guard<std::mutex> lock(request_->mutex);
    request_->host = nullptr;
    request_->pending.store(false, std::memory_order_release);
  }
  host_ = nullptr;
  wayland_.reset();
  x11_.reset();
  sizeHold_ = nullptr;
}

void Window::Destroy() {
  if (!host_ || destroying_) return;
  detail::HostWidget* h = host_;
  destroying_ = true;
  AwaitLastFrameAnswers(h, true);
  destroying_ = false;
  h->Disown();
  HostGone();
  // Queued messages for it go with it; their disposers free what they carry.
  delete h;
}

QWidget* Window::NativeWidget() const { return host_; }

QPainter* Window::PaintPainter() const { return host_ ? host_->PaintPainter() : nullptr; }

void Window::RequestTaken(double refreshHz) {
  // Taken: the sender may make its next request, paced by this screen's refresh.
  request_->pending.store(false, std::memory_order_release);
  request_->refreshPeriod.store(std::chrono::duration_cast<detail::RequestSlot::Clock::duration>(
                                    std::chrono::duration<double>(1.0 / refreshHz))
                                    .count(),
                                std::memory_order_relaxed);
}

const CanvasBuffer* Window::ShownCanvas() const { return ShowsCanvas() ? &canvas_ : nullptr; }

WParam Window::EnterCommand() const { return cmd::Ok; }

LResult Window::Dispatch(MessageId id, WParam w, LParam l) {
  inProgress_.push_back({id, w, l});
  // Rows are only ever added, and an unordered_map keeps references through insertions, so a
  // handler that adds rows cannot pull its own entry from under itself.
  LResult r = 0;
  const auto c = id == msg::Command ? commands_.find(static_cast<int>(w)) : commands_.end();
  if (c != commands_.end()) {
    c->second();
  } else if (const auto h = handlers_.find(id); h != handlers_.end()) {
    r = h->second(w, l);
  } else {
    r = DefaultHandling(id, w, l);
  }
  inProgress_.pop_back();
  return r;
}

LResult Window::Default() {
  if (inProgress_.empty()) return 0;
  const Current c = inProgress_.back();
  return DefaultHandling(c.id, c.w, c.l);
}

LResult Window::DefaultHandling(MessageId id, WParam w, LParam) {
  switch (id) {
    case msg::Paint:
      if (host_) host_->DefaultPaint();
      return 0;
    case msg::EraseBackground:
      return 1;
    case msg::SysCommand:
      switch (w & 0xFFF0) {
        case syscmd::Close:
          Send(msg::Close);
          break;
        case syscmd::Minimize:
          Show(Show::Minimized);
          break;
        case syscmd::Maximize:
          Show(Show::Maximized);
          break;
        case syscmd::Restore:
          Show(Show::Restore);
          break;
        case syscmd::Move:
          BeginInteractiveMove();
          break;
        default:
          break;
      }
      return 0;
    case msg::Close:
      Destroy();
      return 0;
    default:
      return 0;
  }
}

LResult Window::Send(MessageId id, WParam w, LParam l) {
  if (!host_) return 0;
  return Dispatch(id, w, l);
}

bool Window::Post(MessageId id, WParam w, LParam l, Disposer undelivered) {
  if (!host_) {
    if (undelivered) undelivered(w, l);
    return false;
  }
  QCoreApplication::postEvent(
      host_, new detail::MessageEvent(detail::kPostedMessage, id, w, l, undelivered));
  return true;
}

bool RequestLine::Request(MessageId id, WParam w, LParam l) const {
  detail::RequestSlot& slot = *slot_;
  slot.lastRequest.store((detail::RequestSlot::Clock::now() - slot.epoch).count(),
                         std::memory_order_relaxed);
  const std::lock_guard<std::mutex> lock(slot.mutex);
  if (!slot.host || slot.pending.exchange(true, std::memory_order_acq_rel)) return false;
  if (auto gap = requestGap.load(std::memory_order_relaxed)) gap();
  QCoreApplication::postEvent(slot.host,
                              new detail::MessageEvent(detail::kRequestMessage, id, w, l, nullptr));
  return true;
}

void RequestLine::SleepUntilNextRefreshTick() const {
  using Clock = detail::RequestSlot::Clock;
  const detail::RequestSlot& slot = *slot_;
  const Clock::rep last = slot.lastRequest.load(std::memory_order_relaxed);
  if (last < 0) return;
  const Clock::rep period =
      std::max<Clock::rep>(slot.refreshPeriod.load(std::memory_order_relaxed), 1);
  std::this_thread::sleep_until(slot.epoch + Clock::duration((last / period + 1) * period));
}

namespace {
QRect ScreenArea(QWidget* w) {
  QScreen* s = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
  if (s && !s->availableGeometry().isEmpty()) return s->availableGeometry();
  // An X screen with no output active is to Qt a stand-in screen of 0x0; the X screen itself
  // keeps its size, and windows are shown on it.
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  if (x11 && x11->connection()) {
    const xcb_screen_t* root = xcb_setup_roots_iterator(xcb_get_setup(x11->connection())).data;
    const double ratio = s ? s->devicePixelRatio() : 1.0;
    return QRect(0, 0, static_cast<int>(root->width_in_pixels / ratio),
                 static_cast<int>(root->height_in_pixels / ratio));
  }
  return QRect(0, 0, 1920, 1080);
}

// Set on a window whose owner is not shown yet: it is shown right after its owner.
constexpr char kWaitingForOwner[] = "kolmiraWaitingForOwner";
// The hand-made maximise, in Show: where nothing acts on a request to maximise or restore (an X
// server with no window manager, or one without the maximised state: Qt asks through
// _NET_WM_STATE; sway, which has no maximised state for a floating window), the window takes
// the work area itself and keeps its normal place to go back to. No one's fault: it stays
// while the program may run so, and is used only there.
constexpr char kHandMaximized[] = "kolmiraMaximized";
constexpr char kHandNormalGeometry[] = "kolmiraNormalGeometry";
// Set on a window placed before it was shown, once it is kept on the screen as it is framed.
constexpr char kFramedOnScreen[] = "kolmiraFramedOnScreen";

xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
  xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(
      c, xcb_intern_atom(c, 1, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
  const xcb_atom_t atom = r ? r->atom : xcb_atom_t{XCB_ATOM_NONE};
  free(r);
  return atom;
}

// The 32-bit values of a window's property of the given type.
std::vector<std::uint32_t> Values(xcb_connection_t* c, xcb_window_t w, xcb_atom_t property,
                                  xcb_atom_t type, std::uint32_t most) {
  std::vector<std::uint32_t> values;
  xcb_get_property_reply_t* r =
      xcb_get_property_reply(c, xcb_get_property(c, 0, w, property, type, 0, most), nullptr);
  if (r && r->type == type && r->format == 32) {
    const auto* v = static_cast<const std::uint32_t*>(xcb_get_property_value(r));
    values.assign(v, v + xcb_get_property_value_length(r) / 4);
  }
  free(r);
  return values;
}
// A shown Wayland window minimised by its frame or whose frames the compositor stopped
// answering (IsOutOfSight).
constexpr char kOutOfSight[] = "kolmiraOutOfSight";
constexpr char kWatchesItsFrame[] = "kolmiraWatchesItsFrame";

// Qt's own frame on Wayland asks the compositor to minimise the window, which Qt shows for a
// moment as the window's state until the compositor's next word puts it back: the moment is
// kept, until the window is shown anew or takes a click or a key, which a minimised one cannot.
class MinimisedByItsFrame : public QObject {
 public:
  explicit MinimisedByItsFrame(QWidget* host) : QObject(host), host_(host) {
    host->installEventFilter(this);
    connect(host->windowHandle(), &QWindow::windowStateChanged, this, [this](Qt::WindowState s) {
      if (s == Qt::WindowMinimized) host_->setProperty(kOutOfSight, true);
    });
  }

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::KeyPress ||
        e->type() == QEvent::Show)
      host_->setProperty(kOutOfSight, false);
    return false;
  }

 private:
  QWidget* host_;
};
// A shown window's frame is answered within a refresh or two; a compositor busy with a nested
// desktop on two cores took over 120 ms. Only a window out of sight waits it all.
constexpr int kFrameAnswerWait = 400;

// On X11 a window manager announces itself with a check window that names itself; one that
// has gone leaves a stale root property behind, which this catches. None when none runs.
xcb_window_t X11WindowManagerCheck(xcb_connection_t* c) {
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
  const xcb_atom_t check = Atom(c, "_NET_SUPPORTING_WM_CHECK");
  if (check == XCB_ATOM_NONE) return XCB_WINDOW_NONE;
  auto checkWindowOf = [&](xcb_window_t w) -> xcb_window_t {
    const std::vector<std::uint32_t> v = Values(c, w, check, XCB_ATOM_WINDOW, 1);
    return v.empty() ? xcb_window_t{XCB_WINDOW_NONE} : v[0];
  };
  const xcb_window_t w = checkWindowOf(root);
  return w != XCB_WINDOW_NONE && checkWindowOf(w) == w ? w : xcb_window_t{XCB_WINDOW_NONE};
}

// The window manager lists the hints it understands in _NET_SUPPORTED. Some have no maximised
// state: i3 lists neither and leaves a request for them unanswered.
bool X11WindowManagerMaximises(xcb_connection_t* c) {
  if (X11WindowManagerCheck(c) == XCB_WINDOW_NONE) return false;
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
  const std::vector<std::uint32_t> supported =
      Values(c, root, Atom(c, "_NET_SUPPORTED"), XCB_ATOM_ATOM, 4096);
  auto lists = [&](const char* name) {
    const xcb_atom_t a = Atom(c, name);
    return a != XCB_ATOM_NONE &&
           std::find(supported.begin(), supported.end(), a) != supported.end();
  };
  return lists("_NET_WM_STATE_MAXIMIZED_VERT") && lists("_NET_WM_STATE_MAXIMIZED_HORZ");
}

// The name the window manager gives its check window.
std::string X11WindowManagerName(xcb_connection_t* c) {
  const xcb_window_t w = X11WindowManagerCheck(c);
  if (w == XCB_WINDOW_NONE) return {};
  const xcb_atom_t utf8 = Atom(c, "UTF8_STRING");
  xcb_get_property_reply_t* r = xcb_get_property_reply(
      c, xcb_get_property(c, 0, w, Atom(c, "_NET_WM_NAME"), utf8, 0, 64), nullptr);
  std::string name;
  if (r && r->type == utf8 && r->format == 8) {
    name.assign(static_cast<const char*>(xcb_get_property_value(r)),
                static_cast<std::size_t>(xcb_get_property_value_length(r)));
  }
  free(r);
  return name;
}

// Runs its tasks, in the order given, right after the window's first paint (a move inside the
// paint would paint again within it): the paint comes once the window is mapped, and so framed
// and placed by the window manager.
class AtFirstPaint : public QObject {
 public:
  static void Add(QWidget* host, std::function<void()> task) {
    // No meta-object of its own, so no findChild: a cast tells it from the host's other children.
    AtFirstPaint* watch = nullptr;
    for (QObject* child : host->children()) {
      if (!watch) watch = dynamic_cast<AtFirstPaint*>(child);
    }
    if (!watch) watch = new AtFirstPaint(host);
    watch->tasks_.push_back(std::move(task));
  }

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() != QEvent::Paint) return false;
    host_->removeEventFilter(this);
    setParent(nullptr);
    deleteLater();
    QTimer::singleShot(0, host_, [tasks = std::move(tasks_)] {
      for (const std::function<void()>& task : tasks) task();
    });
    return false;
  }

 private:
  explicit AtFirstPaint(QWidget* host) : QObject(host), host_(host) {
    host->installEventFilter(this);
  }
  QWidget* host_;
  std::vector<std::function<void()>> tasks_;
};

// i3 (4.22, Debian 12's) tells no window how big its frame is (_NET_FRAME_EXTENTS, i3/i3#4292;
// set since i3/i3 PR #5944). It keeps no floating window on the screen, so a window the program
// places by the screen's edge before it is framed gets a frame that reaches past that edge; and
// it puts the frame of a window shown again where the window itself was, one frame's width and
// title down and right of where the frame was. Once framed, a window that carries no frame
// extents is moved back inside the screen by the frame Qt finds in the window tree, or back
// where its frame was before it was hidden. Where the window manager tells the frame it does
// both itself. Can go once Debian's i3 sets the property.
bool FrameUntold(QWidget* host, xcb_connection_t* c) {
  const xcb_atom_t extents = Atom(c, "_NET_FRAME_EXTENTS");
  return Values(c, static_cast<xcb_window_t>(host->winId()), extents, XCB_ATOM_CARDINAL, 4).empty();
}

void KeepFramedOnScreen(QWidget* host, xcb_connection_t* c) {
  if (!FrameUntold(host, c)) return;
  const QRect frame = host->frameGeometry();
  const QRect area = ScreenArea(host);
  auto into = [](int low, int high, int areaLow, int areaHigh) {
    if (high > areaHigh) return std::max(areaHigh - high, areaLow - low);
    return low < areaLow ? areaLow - low : 0;
  };
  const QPoint by(into(frame.left(), frame.right(), area.left(), area.right()),
                  into(frame.top(), frame.bottom(), area.top(), area.bottom()));
  if (!by.isNull()) host->move(host->pos() + by);
}

// Set on a window hidden once shown: where its frame goes when it is shown again.
constexpr char kHiddenAt[] = "kolmiraHiddenAt";

void FramedWhereItWas(QWidget* host, xcb_connection_t* c, QPoint at) {
  if (FrameUntold(host, c) && host->pos() != at) host->move(at);
}
}  // namespace

bool ActivationRaisesOverOwnedWindows() {
  // i3 stacks its floating windows by focus alone and keeps no window above the one it belongs
  // to; it takes no raise request from a client either. Stays while i3 does so (it is i3's
  // design, not a fault it means to change).
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return x11 && x11->connection() && X11WindowManagerName(x11->connection()) == "i3";
}

bool WindowSystemManagesWindows() {
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  if (x11 && x11->connection()) return X11WindowManagerCheck(x11->connection()) != XCB_WINDOW_NONE;
  return true;
}

bool WindowSystemMaximises() {
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  if (x11 && x11->connection()) return X11WindowManagerMaximises(x11->connection());
  // A Wayland compositor always offers the state; so does Qt's own offscreen platform.
  return true;
}

namespace {
// Nothing but a window manager keeps windows on a screen that changes size: without one, a
// window maximised by hand takes the screen's new area, and one left wholly off the screen
// comes back to the nearest place on it.
void FitToScreen(QWidget* host) {
  if (!host->isVisible() || WindowSystemManagesWindows()) return;
  const QRect area = ScreenArea(host);
  if (host->property(kHandMaximized).toBool()) {
    if (host->geometry() != area) host->setGeometry(area);
    return;
  }
  const QRect frame = host->frameGeometry();
  if (frame.intersects(area)) return;
  const int x =
      std::clamp(frame.x(), area.left(), std::max(area.left(), area.right() + 1 - frame.width()));
  const int y =
      std::clamp(frame.y(), area.top(), std::max(area.top(), area.bottom() + 1 - frame.height()));
  host->move(x, y);
}

// Works round Qt 6.4's Wayland client, which applies the configures of a compositor that keeps
// its own size for a window the program has sized by hand (sway sends one with the old size each
// time a click moves the focus) after the window has taken its size: the window takes its size
// again, the screen's area while maximised by hand and its own size once restored, for as long
// as it lives. Can go once Qt applies no configure older than the client's own size.
class KeepsHandSize : public QObject {
 public:
  static void Watch(QWidget* host) {
    if (host->property(kKeepsHandSize).toBool()) return;
    host->setProperty(kKeepsHandSize, true);
    new KeepsHandSize(host);
  }

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() != QEvent::Resize) return false;
    QTimer::singleShot(0, host_, [host = host_] {
      if (host->property(kHandMaximized).toBool()) {
        const QRect area = ScreenArea(host);
        if (host->size() != area.size()) host->setGeometry(area);
      } else if (const QSize normal = host->property(kHandNormalGeometry).toRect().size();
                 normal.isValid() && host->size() != normal) {
        host->resize(normal);
      }
    });
    return false;
  }

 private:
  static constexpr char kKeepsHandSize[] = "kolmiraKeepsHandSize";
  explicit KeepsHandSize(QWidget* host) : QObject(host), host_(host) {
    host->installEventFilter(this);
  }
  QWidget* host_;
};

void FollowScreens(QWidget* host) {
  // After Qt has settled which screen the window is on.
  auto fit = [host] { QTimer::singleShot(0, host, [host] { FitToScreen(host); }); };
  auto watch = [host, fit](QScreen* screen) {
    QObject::connect(screen, &QScreen::geometryChanged, host, fit);
    QObject::connect(screen, &QScreen::availableGeometryChanged, host, fit);
  };
  for (QScreen* screen : QGuiApplication::screens()) watch(screen);
  QObject::connect(qGuiApp, &QGuiApplication::screenAdded, host, [watch, fit](QScreen* screen) {
    watch(screen);
    fit();
  });
  QObject::connect(qGuiApp, &QGuiApplication::screenRemoved, host, fit);
}
}  // namespace

void Window::ShowNow() {
  if (parent_ && parent_->host_ && !parent_->host_->isVisible()) {
    // Shown before its owner is mapped, a window would not be transient for it, so it waits.
    // Works round Qt's Wayland client, which names a window's parent to the compositor only when
    // it makes the window's surface, and only a parent that has one (xdg-shell's Toplevel, so
    // in Qt 6.4 and still in Qt's current sources); harmless on X11. Stays until Qt names a
    // parent that appears later.
    host_->setProperty(kWaitingForOwner, true);
    return;
  }
  if (parent_ && !parent_->PictureShown() && !ownerWaitOver_) {
    // And on Wayland it waits until the compositor has shown its owner's picture: mutter places
    // a window clear of every other that has a picture by then, an owned one not yet placed
    // among them at the work area's corner, so the owner would go where that one then goes over
    // it. Up to a wait, for a compositor that does not show the owner. Works round mutter's
    // meta_window_place (43); goes when it leaves windows not yet placed out.
    host_->setProperty(kWaitingForOwner, true);
    if (!ownerWaitTimer_) {
      ownerWaitTimer_ = true;
      QTimer::singleShot(kFrameAnswerWait, host_, [this] {
        ownerWaitTimer_ = false;
        if (!host_->property(kWaitingForOwner).toBool()) return;
        ownerWaitOver_ = true;
        ShowNow();
        ownerWaitOver_ = false;
      });
    }
    return;
  }
  host_->setProperty(kWaitingForOwner, false);
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (x11 && x11->connection() && !host_->isVisible() && host_->property(kHiddenAt).isValid()) {
    AtFirstPaint::Add(
        host_, [host = host_, c = x11->connection(), at = host_->property(kHiddenAt).toPoint()] {
          FramedWhereItWas(host, c, at);
        });
  }
  host_->setProperty(kHiddenAt, QVariant());
  host_->show();
  if (OnWayland() && host_->windowHandle() && !host_->property(kWatchesItsFrame).toBool()) {
    host_->setProperty(kWatchesItsFrame, true);
    new MinimisedByItsFrame(host_);
  }
  // A modal box is left to the compositor, which puts it over its owner.
  if (host_->windowModality() == Qt::NonModal) {
    detail::TellCompositorThePlace(host_);
  } else {
    detail::TellCompositorItIsModal(host_);
  }
  ShowOwned();
}

void Window::ShowOwned() {
  for (QWidget* child : host_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (auto* owned = dynamic_cast<detail::HostWidget*>(child)) owned->OwnerShown();
  }
}

bool Window::PictureShown() const {
  if (!host_ || !host_->NativeCanvas() || !OnWayland()) return true;
  return wayland_ && wayland_->Shown();
}

void Window::OwnerShown() {
  if (host_ && host_->property(kWaitingForOwner).toBool()) ShowNow();
}

void Window::Show(platform::Show how) {
  if (!host_) return;
  switch (how) {
    case Show::Hide:
      host_->setProperty(kWaitingForOwner, false);
      if (host_->isVisible()) host_->setProperty(kHiddenAt, host_->pos());
      AwaitLastFrameAnswers(host_, false);
      host_->hide();
      break;
    case Show::Normal:
      ShowNow();
      break;
    case Show::Maximized:
      if (sizeHold_) sizeHold_->LetGo();
      if (WindowSystemMaximises() && detail::CompositorMaximises()) {
        host_->setProperty(kHandMaximized, false);
        host_->showMaximized();
        break;
      }
      // No window manager, one that has no maximised state, or a compositor that does not
      // maximise: the window takes the screen's area itself, and goes back where it was.
      if (!host_->property(kHandMaximized).toBool()) {
        QRect normal = host_->geometry();
        if (const std::optional<QPoint> at = detail::CompositorPlaceOf(host_))
          normal.moveTopLeft(*at);
        host_->setProperty(kHandNormalGeometry, normal);
        host_->setProperty(kHandMaximized, true);
      }
      host_->setGeometry(ScreenArea(host_));
      ShowNow();
      detail::MoveInCompositor(host_, ScreenArea(host_).topLeft());
      if (OnWayland()) KeepsHandSize::Watch(host_);
      break;
    case Show::Restore:
      if (host_->property(kOutOfSight).toBool()) {
        // xdg-shell has no way back from minimised: the window is mapped anew.
        host_->setProperty(kOutOfSight, false);
        Show(Show::Hide);
        ShowNow();
        break;
      }
      if (host_->property(kHandMaximized).toBool()) {
        host_->setProperty(kHandMaximized, false);
        host_->setGeometry(host_->property(kHandNormalGeometry).toRect());
        detail::MoveInCompositor(host_, host_->property(kHandNormalGeometry).toRect().topLeft());
        if (OnWayland()) KeepsHandSize::Watch(host_);
      }
      if (host_->isMinimized() || host_->isMaximized()) {
        host_->showNormal();
      }
      ShowNow();
      if (sizeHold_) sizeHold_->TakeBackOnceRestored();
      break;
    case Show::Minimized:
      host_->showMinimized();
      break;
  }
}

void Window::HoldSize(int width, int height) {
  if (!host_) return;
  delete sizeHold_;
  sizeHold_ = new detail::SizeHold(host_, QSize(width, height));
}

bool Window::IsOutOfSight() {
  if (!host_ || !host_->isVisible()) return false;
  if (host_->isMinimized() || host_->property(kOutOfSight).toBool()) return true;
  if (!OnWayland()) return false;
  // A Wayland client is not told that its window was minimised (xdg-shell has no such state
  // here). Where Qt draws the frame (GNOME), its minimise button is seen (MinimisedByItsFrame).
  // Where the compositor draws it (KWin, sway), it minimises the window without a word, but it
  // answers only the frames it shows: KWin leaves a minimised window's unanswered. One frame,
  // painted now, has some time to be answered.
  if (!host_->windowHandle() || host_->windowHandle()->frameMargins() != QMargins()) return false;
  host_->repaint();
  const bool shown = LastFrameAnswers(host_, false).Await(kFrameAnswerWait);
  host_->setProperty(kOutOfSight, !shown);
  return !shown;
}

void Window::BringToFront() {
  if (!host_ || !host_->isVisible()) return;
  host_->raise();
  host_->activateWindow();
}

Rect Window::WorkArea() const {
  if (!host_) return {};
  const QRect a = ScreenArea(host_);
  return Rect{a.left(), a.top(), a.left() + a.width(), a.top() + a.height()};
}

Rect Window::DesktopArea() const {
  if (!host_) return {};
  QScreen* s = host_->screen() ? host_->screen() : QGuiApplication::primaryScreen();
  const QRect a = s && !s->availableVirtualGeometry().isEmpty() ? s->availableVirtualGeometry()
                                                                : ScreenArea(host_);
  return Rect{a.left(), a.top(), a.left() + a.width(), a.top() + a.height()};
}

bool Window::IsVisible() const { return host_ && host_->isVisible(); }
bool Window::IsMinimized() const { return host_ && host_->isMinimized(); }
bool Window::IsMaximized() const {
  return host_ && (host_->isMaximized() || host_->property(kHandMaximized).toBool());
}

Rect Window::ClientRect() const {
  if (!host_) return {};
  return Rect{0, 0, host_->width(), host_->height()};
}

Rect Window::ScreenRect() const {
  if (!host_) return {};
  const QRect g = host_->frameGeometry();
  return Rect{g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
}

void Window::MoveTo(int x, int y) {
  if (!host_) return;
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (!host_->isVisible() && x11 && x11->connection() &&
      !host_->property(kFramedOnScreen).toBool()) {
    host_->setProperty(kFramedOnScreen, true);
    AtFirstPaint::Add(host_,
                      [host = host_, c = x11->connection()] { KeepFramedOnScreen(host, c); });
  }
  if (!host_->isVisible() && host_->property(kHiddenAt).isValid())
    host_->setProperty(kHiddenAt, QPoint(x, y));
  host_->move(x, y);
  detail::PlaceChanged(host_);
}

void Window::WhenPlaced(std::function<void()> then) {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (host_ && x11 && x11->connection()) AtFirstPaint::Add(host_, std::move(then));
}

double Window::DevicePixelRatio() const { return host_ ? host_->devicePixelRatioF() : 1.0; }

void Window::Invalidate(const Rect& r) {
  if (host_) host_->update(QRect(r.left, r.top, r.Width(), r.Height()));
}

void Window::SetTimer(std::uintptr_t id, unsigned ms) {
  if (host_) host_->SetTimer(id, ms);
}
void Window::KillTimer(std::uintptr_t id) {
  if (host_) host_->KillTimer(id);
}
bool Window::TimerRunning(std::uintptr_t id) const { return host_ && host_->TimerRunning(id); }
unsigned Window::TimerInterval(std::uintptr_t id) const {
  return host_ ? host_->TimerInterval(id) : 0;
}

void Window::BeginInteractiveMove() {
  if (host_) host_->ArmMove();
}

void Window::SetIcon(const Icon& icon) {
  if (host_) host_->setWindowIcon(icon.qicon());
}

void Window::SetAccessibleName(std::string_view name) {
  if (host_)
    host_->setAccessibleName(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
}

SystemMenu* Window::GetSystemMenu() { return systemMenu_.get(); }

void Window::EnableSystemMenu() {
  if (!systemMenu_) systemMenu_ = std::make_unique<SystemMenu>(*this);
}

CanvasBuffer& Window::Canvas(int pixelWidth, int pixelHeight) {
  const double scale = DevicePixelRatio();
  if (pixelWidth < 0) pixelWidth = 0;
  if (pixelHeight < 0) pixelHeight = 0;
  if (host_ && host_->NativeCanvas() && OnWayland()) {
    if (!wayland_) {
      wayland_ = std::make_unique<detail::WaylandCanvas>(host_->windowHandle());
      // Past Qt's dispatch, which must not show windows under it.
      wayland_->WhenShown([this] { QTimer::singleShot(0, host_, [this] { ShowOwned(); }); });
    }
    return wayland_->Canvas(pixelWidth, pixelHeight, scale);
  }
  if (host_ && host_->NativeCanvas()) {
    std::string error;
    if (!x11_) x11_ = X11Surface::Open("", static_cast<std::uint32_t>(host_->winId()), &error);
    if (x11_) {
      x11_->Dispatch();
      CanvasBuffer& b = x11_->Canvas(pixelWidth, pixelHeight);
      b.scale = scale;
      x11Size_ = {pixelWidth, pixelHeight};
      return b;
    }
    // Qt paints it from our buffer, as where the window is not X's.
    host_->SetNativeCanvas(false);
  }
  if (canvas_.width != pixelWidth || canvas_.height != pixelHeight || !canvas_.data) {
    const std::size_t n =
        static_cast<std::size_t>(pixelWidth) * static_cast<std::size_t>(pixelHeight);
    canvasPixels_.assign(n == 0 ? 1 : n, 0xFF000000u);
    canvasPixels_.shrink_to_fit();
    canvas_.data = reinterpret_cast<std::uint8_t*>(canvasPixels_.data());
    canvas_.width = pixelWidth;
    canvas_.height = pixelHeight;
    canvas_.stride = pixelWidth * 4;
  }
  canvas_.scale = scale;
  return canvas_;
}

void Window::SurfaceHidden() {
  if (wayland_) wayland_->SurfaceGone();
}

bool Window::PresentOnOwnSurface() {
  if (wayland_) {
    wayland_->PresentAll();
  } else if (x11_) {
    x11_->Dispatch();
    const CanvasBuffer& b = x11_->Canvas(x11Size_.x, x11Size_.y);
    const Rect whole{0, 0, b.width, b.height};
    x11_->PresentCanvas(std::span<const Rect>(&whole, 1));
  } else {
    return false;
  }
  return true;
}

void Window::PresentCanvas(const Rect& d) { PresentCanvas(std::span<const Rect>(&d, 1)); }

void Window::PresentCanvas(std::span<const Rect> rects) {
  if (!host_) return;
  if (wayland_) {
    wayland_->Present(rects);
    return;
  }
  if (x11_) {
    x11_->PresentCanvas(rects);
    x11_->Dispatch();
    return;
  }
  const double s = canvas_.scale > 0 ? canvas_.scale : 1.0;
  QRegion logical;
  for (const Rect& d : rects) {
    if (d.Width() <= 0 || d.Height() <= 0) continue;
    const int l = static_cast<int>(std::floor(d.left / s));
    const int t = static_cast<int>(std::floor(d.top / s));
    const int r = static_cast<int>(std::ceil(d.right / s));
    const int b = static_cast<int>(std::ceil(d.bottom / s));
    logical += QRect(l, t, r - l, b - t);
  }
  if (!logical.isEmpty()) host_->PresentCanvas(logical);
}

}  // namespace platform
