#include "platform/application.h"

#include <QApplication>
#include <QFileInfo>
#include <QSessionManager>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/startup.h"

namespace platform {

namespace {
Application* instance = nullptr;
// InitInstance is running: an exit() now comes from under the program.
std::atomic<bool> running{false};
// The toolkit has reported the display lost (it ends the process next).
std::atomic<bool> displayLost{false};

void EndedFromUnderTheProgram() {
  if (!running.exchange(false)) return;
  if (instance) instance->OnForcedEnd();
  if (displayLost) {
    // The rest of exit() would tear down the toolkit's statics under its objects, which are
    // still alive on the stack, and find leaks in what they hold. End here, as the toolkit
    // itself does on Wayland.
    std::fflush(nullptr);
    std::_Exit(1);
  }
}

// The toolkit's platform plugin reports a broken display connection in its own words (on
// Wayland from more than one thread) and then ends the process; the user gets one line of ours
// in their place. Works round Qt telling of the loss only in those words (qtbase's xcb plugin,
// qtwayland's QWaylandDisplay), with no signal to connect to; so it stays, and its tests fail if
// Qt rewords them.
QtMessageHandler toolkitHandler = nullptr;
std::string lossReport;  // made before InitInstance runs
void ReportDisplayLoss(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (type == QtWarningMsg && running.load() &&
      (text.startsWith(QLatin1String("The X11 connection broke")) ||
       text.startsWith(QLatin1String("The Wayland connection broke")))) {
    // A second report waits for the first to be written: it may come from the thread that
    // ends the process as soon as this returns.
    static std::mutex once;
    static bool reported = false;
    const std::lock_guard<std::mutex> lock(once);
    if (!reported) std::fputs(lossReport.c_str(), stderr);
    reported = true;
    displayLost = true;
    return;
  }
  toolkitHandler(type, context, text);
}
}  // namespace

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
  QObject::connect(qApp, &QGuiApplication::saveStateRequest, qApp, [](QSessionManager& manager) {
    manager.setRestartHint(QSessionManager::RestartIfRunning);
  });
#endif
}

void Application::SetOrganisation(const std::string& name) {
  QCoreApplication::setOrganizationName(QString::fromStdString(name));
}

bool OnWayland() { return QGuiApplication::platformName().startsWith(QLatin1String("wayland")); }

void IgnoreBrokenPipes() {
  // Works round libxcb, which writes with writev, or sendmsg with no MSG_NOSIGNAL (write_vec in
  // its src/xcb_conn.c, so in 1.15 and still in its current sources): an X server that goes away
  // closes the connection under the next write, whose SIGPIPE would end the program before the
  // connection is found broken and the loss reported. (Wayland's client library writes without
  // the signal.) Can go once libxcb writes without it.
  std::signal(SIGPIPE, SIG_IGN);
}

int RunApplication(int argc, char** argv, const AppIdentity& identity) {
  std::vector<std::string> arguments(argv, argv + argc);
  if (const std::optional<int> exitCode = PrepareStart(identity, arguments, instance))
    return *exitCode;
  // Qt keeps argc and argv for the application's life, and takes its own options out of them.
  std::vector<char*> qtArgv;
  for (std::string& a : arguments) qtArgv.push_back(a.data());
  qtArgv.push_back(nullptr);
  int qtArgc = static_cast<int>(arguments.size());
  // A display that goes away is found by the toolkit, not ended by the signal of a write.
  IgnoreBrokenPipes();
  QApplication qt(qtArgc, qtArgv.data());
  if (const std::optional<int> exitCode = CheckDesktop(Application::Name())) return *exitCode;
  // The program decides when it ends, not the last window.
  QApplication::setQuitOnLastWindowClosed(false);
  // Registered after the toolkit's start-up, so it runs before the static destruction of what
  // that start-up made.
  static const bool registered = std::atexit(EndedFromUnderTheProgram) == 0;
  (void)registered;
  lossReport = Application::Name() + ": the display was lost\n";
  toolkitHandler = qInstallMessageHandler(ReportDisplayLoss);
  running = true;
  if (instance) instance->InitInstance();
  running = false;
  qInstallMessageHandler(toolkitHandler);
  return 0;
}

}  // namespace platform
