#include "platform/compositor_placement.h"

#include <qpa/qplatformnativeinterface.h>
#include <wayland-client.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QBasicTimer>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QTimerEvent>
#include <QWidget>
#include <QWindow>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "plasma-shell-client-protocol.h"
#include "platform/application.h"

namespace platform::detail {

namespace {

constexpr char kPlace[] = "kolmiraPlace";

// The plasma-shell global, asked of Qt's own connection on a queue of our own, once.
class PlasmaShell {
 public:
  static org_kde_plasma_shell* Get() {
    static PlasmaShell shell;
    return shell.shell_;
  }

 private:
  PlasmaShell() {
    QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
    auto* display =
        native ? static_cast<wl_display*>(native->nativeResourceForIntegration("wl_display"))
               : nullptr;
    if (!display) return;
    wl_event_queue* queue = wl_display_create_queue(display);
    auto* wrapper = static_cast<wl_display*>(wl_proxy_create_wrapper(display));
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapper), queue);
    wl_registry* registry = wl_display_get_registry(wrapper);
    wl_proxy_wrapper_destroy(wrapper);
    static const wl_registry_listener listener{
        [](void* self, wl_registry* r, uint32_t name, const char* interface, uint32_t) {
          if (std::strcmp(interface, org_kde_plasma_shell_interface.name) == 0) {
            static_cast<PlasmaShell*>(self)->shell_ = static_cast<org_kde_plasma_shell*>(
                wl_registry_bind(r, name, &org_kde_plasma_shell_interface, 1));
          }
        },
        [](void*, wl_registry*, uint32_t) {}};
    wl_registry_add_listener(registry, &listener, this);
    wl_display_roundtrip_queue(display, queue);
    wl_registry_destroy(registry);
    // The shell's requests go out on Qt's connection; it sends no events at version 1, so the
    // queue stays empty and is never dispatched again.
  }

  org_kde_plasma_shell* shell_ = nullptr;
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

// sway centres a floating window, and the windows it owns over their owner; it takes commands
// from its session's clients on its IPC socket (i3's protocol), among them a move to a place.
// A command names the window by the program's id and the window's title, and finds it only once
// sway has mapped it: it is sent until it finds it, for a second at most, and not after the
// window is hidden.
class SwayMove : public QObject {
 public:
  SwayMove(QWidget* window, QPoint at) : QObject(window), window_(window), at_(at) {
    window->installEventFilter(this);
    timer_.start(0, this);
  }

  static bool Offered() { return OnWayland() && std::getenv("SWAYSOCK"); }

 protected:
  void timerEvent(QTimerEvent*) override {
    if (Send() || ++tries_ > kTries) {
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

  // A criterion's value: the title as a regular expression that matches it alone.
  static std::string Exactly(const QString& title) {
    std::string out = "^";
    for (const char c : title.toStdString()) {
      if (!std::isalnum(static_cast<unsigned char>(c)) && c != ' ') out += '\\';
      if (c == '"' || c == '\\') out += '\\';
      out += c;
    }
    return out + "$";
  }

  // Qt names an untitled window after the program.
  QString ShownTitle() const {
    const QString title = window_->windowTitle();
    return title.isEmpty() ? QCoreApplication::applicationName() : title;
  }

  // Whether sway found the window and moved it.
  bool Send() const {
    const std::string command = "[pid=" + std::to_string(getpid()) + " title=\"" +
                                Exactly(ShownTitle()) + "\"] move absolute position " +
                                std::to_string(at_.x()) + " " + std::to_string(at_.y());
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return true;  // nothing to be done
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, std::getenv("SWAYSOCK"), sizeof address.sun_path - 1);
    std::string reply;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
      // "i3-ipc", the payload's length and the message type, RUN_COMMAND (0), in host order.
      std::string message = "i3-ipc";
      const std::uint32_t header[2] = {static_cast<std::uint32_t>(command.size()), 0};
      message.append(reinterpret_cast<const char*>(header), sizeof header);
      message += command;
      if (::write(fd, message.data(), message.size()) == static_cast<ssize_t>(message.size())) {
        char buffer[512];
        ssize_t n;
        while (reply.size() < 4096 && (n = ::read(fd, buffer, sizeof buffer)) > 0) {
          reply.append(buffer, static_cast<std::size_t>(n));
          if (reply.size() >= 14 &&
              reply.size() >= 14 + *reinterpret_cast<const std::uint32_t*>(reply.data() + 6))
            break;
        }
      }
    }
    ::close(fd);
    if (reply.empty()) return true;  // sway does not answer: no use asking again
    return reply.find("\"success\": true") != std::string::npos ||
           reply.find("\"success\":true") != std::string::npos;
  }

  QWidget* window_;
  QPoint at_;
  QBasicTimer timer_;
  int tries_ = 0;
};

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
  if (SwayMove::Offered()) {
    new SwayMove(window, PlaceGiven(window));
    return;
  }
  org_kde_plasma_shell* shell = PlasmaShell::Get();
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

}  // namespace platform::detail
