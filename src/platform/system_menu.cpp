#include "platform/system_menu.h"

#include <QMenu>
#include <QWidget>

#include "platform/window.h"

namespace platform {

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
  QAction* chosen = menu.exec(host->mapToGlobal(QPoint(0, 0)));
  if (chosen && owner_.Exists()) {
    owner_.Send(msg::SysCommand, static_cast<WParam>(chosen->data().toULongLong()), 0);
  }
}

}  // namespace platform
