#include "platform/system_menu.h"

#include <QGuiApplication>
#include <QMenu>
#include <QWidget>
#include <QWindow>
#include <optional>

#include "platform/application.h"
#include "platform/window.h"

namespace platform {

namespace {
// Works round a Wayland compositor taking a popup's grab only with the serial of an input event
// it still counts as current: weston accepts just its seat's latest (a key's release already
// replaces its press; weston_desktop_seat_popup_grab_start in libweston/desktop/seat.c), while
// Qt asks with the serial of the last press it has read (QWaylandInputDevice records presses
// only: so in Qt 6.4 and still in Qt's current sources). A key tapped faster than the program
// answers is let go before the request arrives, and the compositor closes the menu at once. So
// the menu opened from the keyboard goes without a grab: the keyboard stays with the window that
// opened it, whose keys are handed to the menu, and a click elsewhere in the program, or the
// program losing the keyboard, closes it. On Wayland only (an X11 grab takes no serial); can go
// once Qt grabs with the seat's latest serial.
class UngrabbedMenu : public QObject {
 public:
  explicit UngrabbedMenu(QMenu& menu) : menu_(menu) {
    menu_.setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint);
    qApp->installEventFilter(this);
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState s) {
              if (s != Qt::ApplicationActive) Dismiss();
            });
    // Qt closes a menu on its choice only where it is the active popup.
    connect(&menu_, &QMenu::triggered, &menu_, &QWidget::hide);
  }

  // Closed from elsewhere: nothing is chosen, whatever item was active.
  bool Dismissed() const { return dismissed_; }

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    switch (e->type()) {
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
        if (Inside(o)) return false;
        QCoreApplication::sendEvent(&menu_, e);
        return true;
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick:
        if (Inside(o)) return false;
        Dismiss();
        return true;
      default:
        return false;
    }
  }

 private:
  void Dismiss() {
    dismissed_ = true;
    menu_.hide();
  }
  bool Inside(const QObject* o) const {
    if (o == &menu_ || (menu_.windowHandle() && o == menu_.windowHandle())) return true;
    const auto* w = qobject_cast<const QWidget*>(o);
    return w && menu_.isAncestorOf(w);
  }
  QMenu& menu_;
  bool dismissed_ = false;
};
}  // namespace

SystemMenu::SystemMenu(Window& owner) : owner_(owner) {
  items_ = {
      {false, syscmd::Restore, "&Restore"},
      {false, syscmd::Move, "&Move"},
      {false, syscmd::Minimize, "Mi&nimise"},
      {false, syscmd::Maximize, "Ma&ximise"},
      {true, 0, {}},
      {false, syscmd::Close, "&Close\tAlt+F4"},
  };
}

void SystemMenu::AppendSeparator() { items_.push_back({true, 0, {}}); }

void SystemMenu::AppendItem(WParam command, const std::string& text) {
  items_.push_back({false, command, text});
}

void SystemMenu::Open() {
  QWidget* host = owner_.NativeWidget();
  if (!host) return;
  QMenu menu(host);
  menu.setObjectName(QStringLiteral("systemMenu"));
  for (const Item& item : items_) {
    if (item.separator) {
      menu.addSeparator();
      continue;
    }
    QAction* a = menu.addAction(QString::fromStdString(item.text));
    a->setData(QVariant::fromValue<qulonglong>(item.command));
    if (item.command == syscmd::Restore)
      a->setEnabled(owner_.IsMaximized() || owner_.IsMinimized());
    if (item.command == syscmd::Maximize) a->setEnabled(!owner_.IsMaximized());
  }
  // The first enabled item is active, so the keyboard works at once.
  for (QAction* a : menu.actions()) {
    if (a->isEnabled() && !a->isSeparator()) {
      menu.setActiveAction(a);
      break;
    }
  }
  std::optional<UngrabbedMenu> ungrabbed;
  if (OnWayland()) ungrabbed.emplace(menu);
  QAction* chosen = menu.exec(host->mapToGlobal(QPoint(0, 0)));
  if (ungrabbed && ungrabbed->Dismissed()) chosen = nullptr;
  ungrabbed.reset();
  if (chosen && owner_.Exists()) {
    owner_.Send(msg::SysCommand, static_cast<WParam>(chosen->data().toULongLong()), 0);
  }
}

}  // namespace platform
