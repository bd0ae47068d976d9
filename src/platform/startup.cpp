#include "platform/startup.h"

#include <QApplication>
#include <cstdio>
#include <vector>

#include "platform/application.h"
#include "platform/display_check.h"

namespace platform {

std::optional<int> PrepareStart(const AppIdentity& identity, int argc, char** argv,
                                Application* app) {
  QCoreApplication::setApplicationName(QString::fromStdString(identity.name));
  QCoreApplication::setApplicationVersion(QString::fromStdString(identity.version));
  // The Wayland app id, so that the desktop matches the windows to the installed entry. No
  // display name is set: Qt would append it to every window's caption.
  QGuiApplication::setDesktopFileName(QString::fromStdString(identity.id));

  const CommandLine line = ReadCommandLine(identity, std::vector<std::string>(argv, argv + argc));
  if (!line.run) {
    std::fputs(line.output.c_str(), stdout);
    if (!line.error.empty()) std::fprintf(stderr, "%s\n", line.error.c_str());
    return line.exitCode;
  }
  if (app) {
    const std::string refused = app->TakeCommandLine(line);
    if (!refused.empty()) {
      std::fprintf(stderr, "%s\n", RefusalLine(identity, refused).c_str());
      return 2;
    }
    if (const std::optional<int> exitCode = app->RunWithoutToolkit(identity)) return exitCode;
  }
  const DisplayCheck display = CheckDisplay(line.platform, line.display);
  if (!display.reachable) {
    const std::string advice =
        display.x11Tried
            ? "Run it in a desktop session, or without one under Xvfb: xvfb-run " + identity.name
            : "Run it in a desktop session.";
    std::fprintf(stderr, "%s: cannot open a window: %s. %s\n", identity.name.c_str(),
                 display.problem.c_str(), advice.c_str());
    return 1;
  }
  if (!display.platform.empty())
    qputenv("QT_QPA_PLATFORM", QByteArray::fromStdString(display.platform));
  return std::nullopt;
}

}  // namespace platform
