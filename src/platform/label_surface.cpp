#include "platform/label_surface.h"

#include <wayland-client.h>

#include <qpa/qplatformnativeinterface.h>
#include <QBackingStore>
#include <QEvent>
#include <QExposeEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QPointer>
#include <QWindow>

#include "platform/application.h"

namespace platform::detail {

namespace {

// A child window of the dialog's: Qt makes it a subsurface of the dialog's surface, placed where
// the label is, with a backing store of the label's size. It follows the label's place and the
// dialog's showing: it is hidden before the dialog's surface goes, and shown again once the
// dialog's new surface is exposed (a subsurface needs its parent's surface to exist).
class LabelSurface : public QWindow {
 public:
  LabelSurface(QLabel* label, QWindow* dialog) : QWindow(dialog), label_(label), store_(this) {
    label->installEventFilter(this);
    dialog->installEventFilter(this);
    // Only this surface shows the label's text: a new text repaints nothing of the dialog.
    label->setUpdatesEnabled(false);
    Follow();
  }
  ~LabelSurface() override {
    if (label_) label_->setUpdatesEnabled(true);
  }

  void Paint() {
    if (!label_ || !isExposed()) return;
    const QRect whole(QPoint(), size());
    store_.resize(size());
    store_.beginPaint(whole);
    {
      QPainter p(store_.paintDevice());
      label_->render(&p, QPoint(), QRegion(), QWidget::DrawWindowBackground);
    }
    store_.endPaint();
    store_.flush(whole);
  }

 protected:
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
        // The dialog's hiding destroys its surface: its subsurface goes first.
        setVisible(false);
        break;
      case QEvent::Expose:
        if (object == parent() && static_cast<QWindow*>(object)->isExposed()) Follow();
        break;
      default:
        break;
    }
    return false;
  }

 private:
  void Follow() {
    if (!label_) return;
    setGeometry(QRect(label_->mapTo(label_->window(), QPoint()), label_->size()));
    const auto* dialog = static_cast<const QWindow*>(parent());
    setVisible(label_->isVisible() && dialog && dialog->isExposed());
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
  QBackingStore store_;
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
