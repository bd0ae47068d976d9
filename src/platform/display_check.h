#pragma once

#include <string>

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
};

// `platform` and `display` are the -platform and -display arguments, empty when not given.
// Platforms other than xcb and wayland (offscreen, minimal, ...) need no check.
DisplayCheck CheckDisplay(const std::string& platform, const std::string& display);

}  // namespace platform
