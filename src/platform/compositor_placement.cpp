#include "platform/compositor_placement.h"

#include <qpa/qplatformnativeinterface.h>
#include <wayland-client.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QBasicTimer>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScreen>
#include <QTimer>
#include <QTimerEvent>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <string>

#include "gtk-shell-client-protocol.h"
#include "plasma-shell-client-protocol.h"
#include "platform/application.h"

namespace platform::detail {

namespace {

constexpr char kPlace[] = "kolmiraPlace";

// The globals of KDE's plasma-shell and GNOME's gtk-shell, asked of Qt's own connection on a
// queue of our own, once.
class Globals {
 public:
  static const Globals& Get() {
    static Globals globals;
    return globals;
  }

  org_kde_plasma_shell* plasma = nullptr;
  gtk_shell1* gtk = nullptr;

  // Frees what waits on the queue, and with it the objects destroyed since, which the events
  // for them keep until then.
  void DropEvents() const {
    if (queue_) wl_display_dispatch_queue_pending(display_, queue_);
  }

 private:
  Globals() {
    QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
    auto* display =
        native ? static_cast<wl_display*>(native->nativeResourceForIntegration("wl_display"))
               : nullptr;
    if (!display) return;
    wl_event_queue* queue = wl_display_create_queue(display);
    display_ = display;
    queue_ = queue;
    auto* wrapper = static_cast<wl_display*>(wl_proxy_create_wrapper(display));
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapper), queue);
    wl_registry* registry = wl_display_get_registry(wrapper);
    wl_proxy_wrapper_destroy(wrapper);
    static const wl_registry_listener listener{
        [](void* self, wl_registry* r, uint32_t name, const char* interface, uint32_t) {
          auto* globals = static_cast<Globals*>(self);
          if (std::strcmp(interface, org_kde_plasma_shell_interface.name) == 0) {
            globals->plasma = static_cast<org_kde_plasma_shell*>(
                wl_registry_bind(r, name, &org_kde_plasma_shell_interface, 1));
          } else if (std::strcmp(interface, gtk_shell1_interface.name) == 0) {
            globals->gtk =
                static_cast<gtk_shell1*>(wl_registry_bind(r, name, &gtk_shell1_interface, 1));
          }
        },
        [](void*, wl_registry*, uint32_t) {}};
    wl_registry_add_listener(registry, &listener, this);
    wl_display_roundtrip_queue(display, queue);
    wl_registry_destroy(registry);
    // The requests go out on Qt's connection. Nothing that arrives on the queue is wanted:
    // plasma-shell sends nothing at version 1, gtk-shell its capabilities and a dialog's
    // states, which wait there until a dialog goes (DropEvents).
  }

  wl_display* display_ = nullptr;
  wl_event_queue* queue_ = nullptr;
};

// The plasma surface of a window's current Wayland surface; it goes with the window's showing.
class PlasmaSurface : public QObject {
 public:
  PlasmaSurface(QWidget* window, org_kde_plasma_surface* surface)
      : QObject(window), window_(window), surface_(surface) {
    window->setProperty(kMade, true);
    window->installEventFilter(this);
  }
  ~PlasmaSurface() override { Drop(); }

  // Whether the window's current surface has one already: a surface may have only one.
  static bool Made(const QWidget* window) { return window->property(kMade).toBool(); }

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Hide) {
      // At once: the next showing may come before a deferred delete.
      Drop();
      deleteLater();
    }
    return false;
  }

 private:
  void Drop() {
    if (surface_) org_kde_plasma_surface_destroy(surface_);
    surface_ = nullptr;
    window_->setProperty(kMade, false);
  }
  static constexpr char kMade[] = "kolmiraPlasmaSurface";
  QWidget* window_;
  org_kde_plasma_surface* surface_;
};

// sway's IPC socket (i3's protocol), which it offers to its session's clients: one request and
// its answer (empty where sway does not answer).
QByteArray SwayRequest(std::uint32_t type, const std::string& payload) {
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return {};
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, std::getenv("SWAYSOCK"), sizeof address.sun_path - 1);
  QByteArray reply;
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
    // "i3-ipc", the payload's length and the message type, in host order; the answer alike.
    std::string message = "i3-ipc";
    const std::uint32_t header[2] = {static_cast<std::uint32_t>(payload.size()), type};
    message.append(reinterpret_cast<const char*>(header), sizeof header);
    message += payload;
    constexpr int kHeader = 14;
    if (::write(fd, message.data(), message.size()) == static_cast<ssize_t>(message.size())) {
      char buffer[4096];
      ssize_t n;
      while ((n = ::read(fd, buffer, sizeof buffer)) > 0) {
        reply.append(buffer, n);
        std::uint32_t length = 0;
        if (reply.size() >= kHeader) std::memcpy(&length, reply.data() + 6, sizeof length);
        if (reply.size() >= kHeader && reply.size() >= kHeader + static_cast<qsizetype>(length))
          break;
      }
    }
    reply = reply.mid(kHeader);
  }
  ::close(fd);
  return reply;
}

bool SwayOffered() { return OnWayland() && std::getenv("SWAYSOCK"); }

// Qt names an untitled window after the program.
QString ShownTitle(const QWidget* window) {
  const QString title = window->windowTitle();
  return title.isEmpty() ? QCoreApplication::applicationName() : title;
}

// The window's container in sway's tree (its frame on the screen) and the output it is on.
struct SwayNode {
  QRect frame;
  QRect output;
};

std::optional<SwayNode> FindSwayNode(const QWidget* window) {
  constexpr std::uint32_t kGetTree = 4;
  const QJsonDocument tree = QJsonDocument::fromJson(SwayRequest(kGetTree, ""));
  const QString title = ShownTitle(window);
  auto rect = [](const QJsonValue& r) {
    return QRect(r["x"].toInt(), r["y"].toInt(), r["width"].toInt(), r["height"].toInt());
  };
  std::optional<SwayNode> found;
  std::function<void(const QJsonObject&, QRect)> walk = [&](const QJsonObject& node, QRect output) {
    if (found) return;
    if (node["type"].toString() == QLatin1String("output")) output = rect(node["rect"]);
    if (node["pid"].toInt() == getpid() && node["name"].toString() == title) {
      found = SwayNode{rect(node["rect"]), output};
      return;
    }
    for (const char* list : {"nodes", "floating_nodes"})
      for (const QJsonValue& child : node[QLatin1String(list)].toArray())
        walk(child.toObject(), output);
  };
  walk(tree.object(), QRect());
  return found;
}

// A criterion that names the window alone: the program's id, and the title as a regular
// expression that matches it alone.
std::string SwayCriteria(const QWidget* window) {
  std::string title = "^";
  for (const char c : ShownTitle(window).toStdString()) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != ' ') title += '\\';
    if (c == '"' || c == '\\') title += '\\';
    title += c;
  }
  return "[pid=" + std::to_string(getpid()) + " title=\"" + title + "$\"] ";
}

// Whether sway found the window and did what the command says.
bool SwayCommand(const QWidget* window, const std::string& command) {
  constexpr std::uint32_t kRunCommand = 0;
  const QByteArray reply = SwayRequest(kRunCommand, SwayCriteria(window) + command);
  if (reply.isEmpty()) return true;  // sway does not answer: no use asking again
  const QJsonArray results = QJsonDocument::fromJson(reply).array();
  return !results.isEmpty() && results[0]["success"].toBool();
}

// sway centres a floating window, and the windows it owns over their owner. It moves a window
// its IPC names, once it has mapped it: the move is asked until sway finds the window, for a
// second at most, and not after the window is hidden; a frame sway draws round the window (of
// which Qt knows nothing) is kept on the output too.
class SwayMove : public QObject {
 public:
  SwayMove(QWidget* window, QPoint at) : QObject(window), window_(window), at_(at) {
    window->installEventFilter(this);
    timer_.start(0, this);
  }

 protected:
  void timerEvent(QTimerEvent*) override {
    if (Move() || ++tries_ > kTries) {
      timer_.stop();
      deleteLater();
      return;
    }
    timer_.start(kRetryMs, this);
  }

  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Hide) {
      timer_.stop();
      deleteLater();
    }
    return false;
  }

 private:
  static constexpr int kTries = 40;
  static constexpr int kRetryMs = 25;

  bool Move() const {
    if (!SwayCommand(window_, MoveTo(at_))) return false;
    if (const std::optional<SwayNode> node = FindSwayNode(window_);
        node && node->output.isValid()) {
      const QRect& f = node->frame;
      const QRect& o = node->output;
      const QPoint inside(std::max(o.left(), std::min(f.left(), o.right() + 1 - f.width())),
                          std::max(o.top(), std::min(f.top(), o.bottom() + 1 - f.height())));
      if (inside != f.topLeft()) SwayCommand(window_, MoveTo(inside));
    }
    return true;
  }

  static std::string MoveTo(QPoint p) {
    return "move absolute position " + std::to_string(p.x()) + " " + std::to_string(p.y());
  }

  QWidget* window_;
  QPoint at_;
  QBasicTimer timer_;
  int tries_ = 0;
};

// mutter 43 doubles a window that enters a monitor of scale 2 about its top-left corner, out of
// its constraints (meta_window_wayland_main_monitor_changed): the panel it placed below the
// picture at its size at scale 1 then runs past the screen's bottom. Told the window's parent
// again, the same one, mutter lays the window out once more, on the screen. Can go when mutter
// constrains the window it rescales.
//
// That layout holds the window to its size limits, which Qt 6.4 gives less the frame it draws
// (QWaylandXdgSurface::setSizeHints), so mutter would keep the window less its frame's height on
// the screen: a window of fixed size is first told its framed size. Goes with the above.
void LayOutAgain(QWidget* window) {
  QWindow* handle = window->windowHandle();
  QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
  auto toplevel = [native](QWindow* w) {
    return w ? static_cast<wl_proxy*>(native->nativeResourceForWindow("xdg_toplevel", w)) : nullptr;
  };
  wl_proxy* self = window->isVisible() && handle ? toplevel(handle) : nullptr;
  auto* surface =
      self ? static_cast<wl_surface*>(native->nativeResourceForWindow("surface", handle)) : nullptr;
  if (!self || !surface) return;
  // xdg_toplevel's requests, in the order xdg-shell.xml gives them.
  constexpr std::uint32_t kSetParent = 1, kSetMaxSize = 7, kSetMinSize = 8;
  const std::uint32_t version = wl_proxy_get_version(self);
  const QMargins frame = handle->frameMargins();
  if (handle->minimumSize() == handle->maximumSize() && !frame.isNull()) {
    const QSize framed = handle->minimumSize().grownBy(frame);
    for (const std::uint32_t request : {kSetMaxSize, kSetMinSize})
      wl_proxy_marshal_flags(self, request, nullptr, version, 0, framed.width(), framed.height());
    wl_surface_commit(surface);
  }
  const QWidget* owner = window->parentWidget();
  wl_proxy_marshal_flags(self, kSetParent, nullptr, version, 0,
                         owner ? toplevel(owner->window()->windowHandle()) : nullptr);
}

// A window shown again on a monitor of scale 2 keeps the screen Qt had for it, so no change of
// screen tells of it: it is laid out again right after its first paint. mutter takes requests in
// order, so it has mapped, placed and doubled the window by the time it reads this one.
class LayOutOnceShown : public QObject {
 public:
  explicit LayOutOnceShown(QWidget* window) : QObject(window), window_(window) {
    window->windowHandle()->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    auto* handle = static_cast<QWindow*>(o);
    if (e->type() == QEvent::Expose && handle->isExposed()) {
      handle->removeEventFilter(this);
      // After the paint this exposure brings.
      QTimer::singleShot(0, this, [this, handle] {
        if (handle->devicePixelRatio() != 1) LayOutAgain(window_);
        deleteLater();
      });
    } else if (e->type() == QEvent::Hide) {
      handle->removeEventFilter(this);
      deleteLater();
    }
    return false;
  }

 private:
  QWidget* window_;
};

// Qt changes the window's screen once the compositor says the window has entered it, so a window
// is laid out again once for each monitor it enters, and once each showing (above).
void LayOutOnEachScreen(QWidget* window) {
  static constexpr char kWatched[] = "kolmiraLayOutOnEachScreen";
  // Only an owned window is placed by mutter against another.
  if (window->parentWidget()) new LayOutOnceShown(window);
  if (window->property(kWatched).toBool()) return;
  window->setProperty(kWatched, true);
  QObject::connect(window->windowHandle(), &QWindow::screenChanged, window,
                   [window] { LayOutAgain(window); });
}

// The place the program gave: Qt forgets it when the window is hidden (it cannot learn where
// the compositor has the window), so it is kept from the first showing.
QPoint PlaceGiven(QWidget* window) {
  if (!window->property(kPlace).isValid())
    window->setProperty(kPlace, window->frameGeometry().topLeft());
  return window->property(kPlace).toPoint();
}

}  // namespace

void TellCompositorThePlace(QWidget* window) {
  if (!OnWayland() || !window->windowHandle()) return;
  if (SwayOffered()) {
    new SwayMove(window, PlaceGiven(window));
    return;
  }
  if (Globals::Get().gtk) {
    LayOutOnEachScreen(window);
    return;
  }
  org_kde_plasma_shell* shell = Globals::Get().plasma;
  if (!shell || PlasmaSurface::Made(window)) return;
  QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
  auto* surface =
      static_cast<wl_surface*>(native->nativeResourceForWindow("surface", window->windowHandle()));
  if (!surface) return;
  org_kde_plasma_surface* placed = org_kde_plasma_shell_get_surface(shell, surface);
  const QPoint at = PlaceGiven(window);
  org_kde_plasma_surface_set_position(placed, at.x(), at.y());
  new PlasmaSurface(window, placed);
}

void PlaceChanged(QWidget* window) { window->setProperty(kPlace, QVariant()); }

// sway 1.7 has no maximised state for a floating window: it answers a request for one with a
// configure that leaves the window as it was.
bool CompositorMaximises() { return !SwayOffered(); }

std::optional<QPoint> CompositorPlaceOf(const QWidget* window) {
  if (!SwayOffered()) return std::nullopt;
  const std::optional<SwayNode> node = FindSwayNode(window);
  if (!node) return std::nullopt;
  return node->frame.topLeft();
}

void MoveInCompositor(QWidget* window, QPoint at) {
  if (!SwayOffered() || !window->isVisible()) return;
  window->setProperty(kPlace, at);
  new SwayMove(window, at);
}

void TellCompositorItIsModal(QWidget* window) {
  if (!OnWayland() || !window->windowHandle()) return;
  if (SwayOffered()) {
    // sway centres a dialog on the output, away from the picture it belongs to: it goes over
    // its owner's frame, as elsewhere.
    QWidget* owner = window->parentWidget();
    const std::optional<QPoint> at = owner ? CompositorPlaceOf(owner) : std::nullopt;
    if (!at) return;
    const QSize o = owner->frameGeometry().size();
    const QSize d = window->frameGeometry().size();
    new SwayMove(window, *at + QPoint((o.width() - d.width()) / 2, (o.height() - d.height()) / 2));
    return;
  }
  gtk_shell1* shell = Globals::Get().gtk;
  if (!shell) return;
  QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
  auto* surface =
      static_cast<wl_surface*>(native->nativeResourceForWindow("surface", window->windowHandle()));
  if (!surface) return;
  // Lives as long as the window's surface; a modal dialog is shown once.
  gtk_surface1* modal = gtk_shell1_get_gtk_surface(shell, surface);
  gtk_surface1_set_modal(modal);
  QObject::connect(window->windowHandle(), &QObject::destroyed, [modal] {
    gtk_surface1_destroy(modal);
    Globals::Get().DropEvents();
  });
}

}  // namespace platform::detail
