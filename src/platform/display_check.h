#pragma once

#include <string>
#include <vector>

namespace platform {

// Whether the window system that Qt is about to use can be reached, found out by connecting
// to it (an environment variable can name a server that is gone). Asked before the
// application object is made, since Qt ends the process by abort when it finds no display.
struct DisplayCheck {
  bool reachable = true;
  // Set when only a Wayland compositor answers but Qt, left to itself, would try X11 alone.
  std::string platform;
  // When not reachable: what was tried, for a one-line message.
  std::string problem;
  // Whether X11 was among the window systems tried, so that a virtual X server would do.
  bool x11Tried = false;
  // None of the platforms asked for is there (Qt would abort); these are.
  bool noSuchPlatform = false;
  std::vector<std::string> platformsThere;
};

// `platform`, `display` and `pluginPath` are the -platform, -display and -platformpluginpath
// arguments, empty when not given. Platforms other than xcb and wayland (offscreen, minimal,
// ...) need no display; each asked for must be among Qt's platform plugins.
DisplayCheck CheckDisplay(const std::string& platform, const std::string& display,
                          const std::string& pluginPath);

// The names of the platforms Qt can load, where it would look for them, sorted.
std::vector<std::string> PlatformPlugins(const std::string& pluginPath);

}  // namespace platform
