#include "platform/startup.h"

#include <QApplication>
#include <QBackingStore>
#include <QFontInfo>
#include <QScreen>
#include <QWindow>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "platform/application.h"
#include "platform/display_check.h"

namespace platform {

namespace {

// The command that would start this very executable on a virtual X server.
std::string UnderXvfb(const std::string& argv0) {
  std::error_code failed;
  std::string path = std::filesystem::read_symlink("/proc/self/exe", failed).string();
  if (failed || path.empty()) path = argv0;
  if (path.find_first_of(" '\"\\$`") != std::string::npos) {
    std::string quoted = "'";
    for (const char c : path) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    path = quoted + "'";
  }
  return "xvfb-run " + path;
}

std::string Joined(const std::vector<std::string>& names) {
  std::string out;
  for (const std::string& n : names) out += (out.empty() ? "" : ", ") + n;
  return out;
}

// Whether Qt's raster painting works on the screen: on X11 the window's image takes the
// format of the screen's visual, and there is none at 8 bits a pixel, where every paint of
// every widget fails with a warning.
bool PaintsOn(QScreen* screen) {
  QWindow probe(screen);
  probe.resize(1, 1);
  probe.create();
  QBackingStore store(&probe);
  store.resize(QSize(1, 1));
  // Asked before any paint begins: a paint would warn of the missing engine.
  QPaintDevice* device = store.paintDevice();
  return device && device->paintEngine();
}

}  // namespace

std::optional<int> PrepareStart(const AppIdentity& identity, std::vector<std::string>& arguments,
                                Application* app) {
  QCoreApplication::setApplicationName(QString::fromStdString(identity.name));
  QCoreApplication::setApplicationVersion(QString::fromStdString(identity.version));
  // The Wayland app id, so that the desktop matches the windows to the installed entry. No
  // display name is set: Qt would append it to every window's caption.
  QGuiApplication::setDesktopFileName(QString::fromStdString(identity.id));

  const CommandLine line = ReadCommandLine(identity, arguments);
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
  const DisplayCheck display = CheckDisplay(line.platform, line.display, line.pluginPath);
  if (display.noSuchPlatform) {
    const std::string asked = line.platform.empty()
                                  ? "QT_QPA_PLATFORM=" + std::string(qgetenv("QT_QPA_PLATFORM"))
                                  : "-platform " + line.platform;
    std::fprintf(
        stderr,
        "%s: cannot open a window: no platform of %s is there; the platforms there are: %s.\n",
        identity.name.c_str(), asked.c_str(),
        display.platformsThere.empty() ? "none" : Joined(display.platformsThere).c_str());
    return 1;
  }
  if (!display.reachable) {
    const std::string advice =
        display.x11Tried ? "Run it in a desktop session, or without one under Xvfb: " +
                               UnderXvfb(arguments.empty() ? identity.name : arguments.front())
                         : "Run it in a desktop session.";
    std::fprintf(stderr, "%s: cannot open a window: %s. %s\n", identity.name.c_str(),
                 display.problem.c_str(), advice.c_str());
    return 1;
  }
  if (!display.platform.empty())
    qputenv("QT_QPA_PLATFORM", QByteArray::fromStdString(display.platform));
  arguments = line.qtArguments;
  return std::nullopt;
}

std::optional<int> CheckDesktop(const std::string& name) {
  if (QGuiApplication::platformName() == QLatin1String("xcb")) {
    for (QScreen* screen : QGuiApplication::screens()) {
      if (PaintsOn(screen)) continue;
      std::fprintf(stderr,
                   "%s: cannot draw on this display: Qt paints nothing on a screen of %d bits a "
                   "pixel (24 would do).\n",
                   name.c_str(), screen->depth());
      return 1;
    }
  }
  // With no font at all Qt's font database still names its generic families, which match
  // nothing.
  if (QFontInfo(QGuiApplication::font()).family().isEmpty()) {
    std::fprintf(stderr, "%s: no font found (fontconfig lists none): text shows as boxes.\n",
                 name.c_str());
  }
  return std::nullopt;
}

}  // namespace platform
