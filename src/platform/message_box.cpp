/*
 * Shows a modal warning, or, while a hook is set, passes the text to the hook and makes no box.
 */
#include "platform/message_box.h"

#include <QMessageBox>

#include "platform/application.h"
#include "platform/window.h"

namespace platform {

namespace {
// A function-local static is built on first use, so even another static's constructor can set the
// hook.
std::function<void(const std::string&)>& Hook() {
  static std::function<void(const std::string&)> hook;
  return hook;
}
}  // namespace

void SetMessageBoxHook(std::function<void(const std::string&)> hook) { Hook() = std::move(hook); }

void MessageBox(Window* owner, const std::string& text) {
  if (Hook()) {
    Hook()(text);
    return;
  }
  QMessageBox box(QMessageBox::Warning, QString::fromStdString(Application::Name()),
                  QString::fromStdString(text), QMessageBox::Ok,
                  owner ? owner->NativeWidget() : nullptr);
  box.exec();
}

}  // namespace platform
