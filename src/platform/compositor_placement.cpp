#include "platform/compositor_placement.h"

#include <qpa/qplatformnativeinterface.h>
#include <wayland-client.h>

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <cstring>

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

}  // namespace

void TellCompositorThePlace(QWidget* window) {
  if (!OnWayland() || !window->windowHandle()) return;
  org_kde_plasma_shell* shell = PlasmaShell::Get();
  if (!shell || PlasmaSurface::Made(window)) return;
  QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
  auto* surface =
      static_cast<wl_surface*>(native->nativeResourceForWindow("surface", window->windowHandle()));
  if (!surface) return;
  org_kde_plasma_surface* placed = org_kde_plasma_shell_get_surface(shell, surface);
  // The place the program gave: Qt forgets it when the window is hidden (it cannot learn where
  // the compositor has the window), so it is kept from the first showing.
  if (!window->property(kPlace).isValid())
    window->setProperty(kPlace, window->frameGeometry().topLeft());
  const QPoint at = window->property(kPlace).toPoint();
  org_kde_plasma_surface_set_position(placed, at.x(), at.y());
  new PlasmaSurface(window, placed);
}

void PlaceChanged(QWidget* window) { window->setProperty(kPlace, QVariant()); }

}  // namespace platform::detail
