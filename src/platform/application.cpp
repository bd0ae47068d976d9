#include "platform/application.h"

#include <QApplication>
#include <QFileInfo>
#include <QSessionManager>
#include <optional>

#include "platform/startup.h"

namespace platform {

namespace {
Application* instance = nullptr;
}

Application::Application() { instance = this; }

Application::~Application() {
  if (instance == this) instance = nullptr;
}

Application* Application::Instance() { return instance; }

std::string Application::Name() {
  const QStringList args = QCoreApplication::arguments();
  if (!args.isEmpty()) return QFileInfo(args.first()).completeBaseName().toStdString();
  return QCoreApplication::applicationName().toStdString();
}

void Application::RequestRestartWithSession() {
#ifndef QT_NO_SESSIONMANAGER
  QObject::connect(qApp, &QGuiApplication::saveStateRequest, qApp,
                   [](QSessionManager& manager) { manager.setRestartHint(QSessionManager::RestartIfRunning); });
#endif
}

void Application::SetOrganisation(const std::string& name) {
  QCoreApplication::setOrganizationName(QString::fromStdString(name));
}

int RunApplication(int argc, char** argv, const AppIdentity& identity) {
  if (const std::optional<int> exitCode = PrepareStart(identity, argc, argv)) return *exitCode;
  QApplication qt(argc, argv);
  // The program decides when it ends, not the last window.
  QApplication::setQuitOnLastWindowClosed(false);
  if (instance) instance->InitInstance();
  return 0;
}

}  // namespace platform
