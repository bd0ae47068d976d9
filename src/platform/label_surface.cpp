#include "platform/label_surface.h"

#include <wayland-client.h>

#include <qpa/qplatformnativeinterface.h>
#include <qpa/qplatformwindow.h>
#include <qpa/qwindowsysteminterface.h>
#include <QEvent>
#include <QExposeEvent>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QWindow>

#include "platform/application.h"
#include "platform/wayland_canvas.h"

namespace platform::detail {

namespace {

// A child window of the dialog's: Qt makes it a subsurface of the dialog's surface, placed where
// the label is, with buffers of the label's size. It follows the label's place and the
// dialog's showing: it is hidden with the dialog, whose hiding destroys the dialog's surface, and
// shown again once the dialog's new surface is exposed (a subsurface needs its parent's surface
// to exist).
//
// It is painted into buffers of its own, as the picture is, not through a backing store: Qt
// asks a frame callback with each commit of a backing store, whose answer comes at the
// compositor's repaint, apart from the buffer releases that follow the commit at once, so each
// frame woke Qt's two Wayland event threads and this one twice. Ours ask none.
class LabelSurface : public QWindow {
 public:
  LabelSurface(QLabel* label, QWindow* dialog) : QWindow(dialog), label_(label), canvas_(this) {
    label->installEventFilter(this);
    dialog->installEventFilter(this);
    // Only this surface shows the label's text: a new text repaints nothing of the dialog.
    label->setUpdatesEnabled(false);
    canvas_.LeaveFlushToQt();
    Follow();
  }
  ~LabelSurface() override {
    if (label_) label_->setUpdatesEnabled(true);
  }

  // Shows the label as it is now.
  void Paint() {
    const QPlatformWindow* window = handle();
    if (!label_ || !isExposed() || !window) return;
    // In the device pixels the canvas attaches at: crisp at any whole scale.
    const int scale = BufferScale(this);
    const QSize pixels = window->geometry().size() * scale;
    CanvasBuffer& b = canvas_.Canvas(pixels.width(), pixels.height(), scale);
    if (!b.data) return;
    // The buffer is opaque: the label's background fills it.
    QImage image(b.data, b.width, b.height, b.stride, QImage::Format_RGB32);
    image.setDevicePixelRatio(scale);
    {
      QPainter p(&image);
      label_->render(&p, QPoint(), QRegion(), QWidget::DrawWindowBackground);
    }
    const Rect whole{0, 0, b.width, b.height};
    canvas_.Present(std::span<const Rect>(&whole, 1));
  }

 protected:
  // Qt destroys the surface; the next showing makes a new one.
  void hideEvent(QHideEvent*) override { canvas_.SurfaceGone(); }

  void exposeEvent(QExposeEvent*) override {
    if (!isExposed()) return;
    NoInput();
    Paint();
  }

  bool eventFilter(QObject* object, QEvent* e) override {
    switch (e->type()) {
      case QEvent::Move:
      case QEvent::Resize:
      case QEvent::Show:
        if (object == label_) Follow();
        break;
      case QEvent::Hide:
        // The label's or the dialog's. The dialog's comes once Qt has destroyed its surface,
        // which leaves this one's role inert: the next showing makes both anew.
        setVisible(false);
        break;
      case QEvent::Expose:
        if (object == parent() && Dialog()->isExposed()) {
          Follow();
          ExposeWithDialog();
        }
        break;
      default:
        break;
    }
    return false;
  }

 private:
  void Follow() {
    if (!label_) return;
    const QRect place(label_->mapTo(label_->window(), QPoint()), label_->size());
    setGeometry(place);
    // A dialog hidden and shown again at once (restored from minimised) is still exposed to Qt
    // when its label is shown, before the dialog has its new surface: a subsurface made then has
    // no parent, and is never shown.
    const bool shown = label_->isVisible() && Dialog()->isExposed() && SurfaceOf(Dialog());
    const bool appears = shown && !isVisible();
    setVisible(shown);
    // A new subsurface takes its place on the dialog's surface with that surface's next commit,
    // and the compositor shows it only from then: the dialog repaints under the label so that a
    // commit comes even when nothing on the dialog changes.
    if (appears) label_->window()->update(place);
  }

  QWindow* Dialog() const { return static_cast<QWindow*>(parent()); }

  // Works round Qt (6.4 to 6.8 at least): while the dialog's frame callback is unanswered past
  // 100 ms (mutter under load), Qt holds the dialog unexposed, and an exposure it then sends
  // the dialog's subsurfaces (with a configure) leaves them unexposed. Once the answer comes only
  // the dialog is exposed again: the label would never paint again. Can go when Qt exposes the
  // subsurfaces with their window.
  void ExposeWithDialog() {
    if (isVisible() && !isExposed() && handle() && handle()->isExposed())
      QWindowSystemInterface::handleExposeEvent(this, QRect(QPoint(), size()));
  }

  // Pointer and clicks go through to the dialog, as over the label itself.
  void NoInput() {
    QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
    if (!native) return;
    auto* compositor =
        static_cast<wl_compositor*>(native->nativeResourceForIntegration("compositor"));
    auto* surface = static_cast<wl_surface*>(native->nativeResourceForWindow("surface", this));
    if (!compositor || !surface) return;
    wl_region* none = wl_compositor_create_region(compositor);
    wl_surface_set_input_region(surface, none);  // applies with the paint's commit
    wl_region_destroy(none);
  }

  QPointer<QLabel> label_;
  WaylandCanvas canvas_;
};

}  // namespace

QWindow* LabelSurfaceFor(QLabel* label) {
  if (!OnWayland() || !label) return nullptr;
  QWindow* dialog = label->window()->windowHandle();
  if (!dialog) return nullptr;
  return new LabelSurface(label, dialog);  // the dialog's window owns it
}

void PaintLabelSurface(QWindow* surface) {
  if (surface) static_cast<LabelSurface*>(surface)->Paint();
}

}  // namespace platform::detail
