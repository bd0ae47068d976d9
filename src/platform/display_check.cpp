#include "platform/display_check.h"

#include <wayland-client.h>
#include <xcb/xcb.h>

#include <QCoreApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QPluginLoader>
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <set>
#include <string_view>

namespace platform {

namespace {

std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

bool X11Reachable(const std::string& display) {
  xcb_connection_t* c = xcb_connect(display.empty() ? nullptr : display.c_str(), nullptr);
  const bool ok = xcb_connection_has_error(c) == 0;
  xcb_disconnect(c);
  return ok;
}

std::string X11Problem(const std::string& display) {
  if (!display.empty()) return "no X11 display at " + display;
  const std::string env = Env("DISPLAY");
  return env.empty() ? "no X11 display (DISPLAY is not set)" : "no X11 display at DISPLAY=" + env;
}

bool WaylandReachable() {
  // A socket handed over by the compositor can be connected only once: leave it to Qt.
  if (!Env("WAYLAND_SOCKET").empty()) return true;
  std::string name = Env("WAYLAND_DISPLAY");
  // libwayland would complain on standard error, and find nothing.
  if (name.empty() || name.front() != '/') {
    if (Env("XDG_RUNTIME_DIR").empty()) return false;
  }
  wl_display* d = wl_display_connect(nullptr);
  if (!d) return false;
  wl_display_disconnect(d);
  return true;
}

std::string WaylandProblem() {
  const std::string env = Env("WAYLAND_DISPLAY");
  if (!env.empty()) return "no Wayland compositor at WAYLAND_DISPLAY=" + env;
  if (Env("XDG_RUNTIME_DIR").empty())
    return "no Wayland compositor (WAYLAND_DISPLAY and XDG_RUNTIME_DIR are not set)";
  return "no Wayland compositor (WAYLAND_DISPLAY is not set)";
}

// Qt's platform list: names separated by ';', each with optional ":options".
std::vector<std::string> PlatformNames(std::string_view list) {
  std::vector<std::string> names;
  while (!list.empty()) {
    const auto end = list.find(';');
    std::string_view item = list.substr(0, end);
    item = item.substr(0, item.find(':'));
    if (!item.empty()) names.emplace_back(item);
    if (end == std::string_view::npos) break;
    list.remove_prefix(end + 1);
  }
  return names;
}

bool SameName(std::string_view a, std::string_view b) {
  // Qt matches plugin keys without regard to case.
  return std::ranges::equal(a, b,
                            [](char x, char y) { return std::tolower(x) == std::tolower(y); });
}

}  // namespace

std::vector<std::string> PlatformPlugins(const std::string& pluginPath) {
  // Where Qt's platform factory looks: the -platformpluginpath folder, the one the
  // environment names, and "platforms" under each library path.
  QStringList folders;
  if (!pluginPath.empty()) folders << QString::fromLocal8Bit(pluginPath.c_str());
  const QString fromEnv = qEnvironmentVariable("QT_QPA_PLATFORM_PLUGIN_PATH");
  if (!fromEnv.isEmpty()) folders << fromEnv;
  for (const QString& path : QCoreApplication::libraryPaths()) folders << path + "/platforms";
  std::set<std::string> names;
  for (const QString& folder : folders) {
    for (const QFileInfo& file : QDir(folder).entryInfoList(QDir::Files)) {
      // The metadata is read from the file; the library is not loaded.
      const QJsonObject meta = QPluginLoader(file.absoluteFilePath()).metaData();
      if (!meta.value(QLatin1String("IID"))
               .toString()
               .contains(QLatin1String("QPA.QPlatformIntegrationFactoryInterface")))
        continue;
      for (const QJsonValue key :
           meta.value(QLatin1String("MetaData")).toObject().value(QLatin1String("Keys")).toArray())
        names.insert(key.toString().toLower().toStdString());
    }
  }
  return {names.begin(), names.end()};
}

DisplayCheck CheckDisplay(const std::string& platform, const std::string& display,
                          const std::string& pluginPath) {
  DisplayCheck check;
  const std::string chosen = platform.empty() ? Env("QT_QPA_PLATFORM") : platform;
  std::vector<std::string> asked = PlatformNames(chosen);
  if (!asked.empty()) {
    // Qt tries the names in turn and aborts when none is there; the rest it does not miss.
    const std::vector<std::string> there = PlatformPlugins(pluginPath);
    std::erase_if(asked, [&](const std::string& name) {
      return std::ranges::none_of(there, [&](const std::string& t) { return SameName(t, name); });
    });
    if (asked.empty()) {
      check.reachable = false;
      check.noSuchPlatform = true;
      check.platformsThere = there;
      return check;
    }
  }

  bool wantX11 = asked.empty();
  bool wantWayland = asked.empty();
  for (const std::string& name : asked) {
    if (SameName(name, "xcb")) {
      wantX11 = true;
    } else if (SameName(name.substr(0, 7), "wayland")) {
      wantWayland = true;
    } else {
      return check;  // a platform that needs no display server, or one we do not know
    }
  }

  const bool x11 = wantX11 && X11Reachable(display);
  const bool wayland = wantWayland && WaylandReachable();
  if (x11) {
    // Left to itself, Qt tries Wayland first wherever the session names it, and reports
    // a compositor that is gone in two lines before it falls back to X.
    if (asked.empty() && !wayland) check.platform = "xcb";
    return check;
  }
  if (wayland) {
    if (asked.empty()) check.platform = "wayland";
    return check;
  }

  check.reachable = false;
  check.x11Tried = wantX11;
  if (wantX11) check.problem = X11Problem(display);
  if (wantWayland) check.problem += (check.problem.empty() ? "" : " and ") + WaylandProblem();
  return check;
}

}  // namespace platform
