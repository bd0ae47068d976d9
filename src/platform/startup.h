#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/command_line.h"

namespace platform {

class Application;

// The program's identity, its command line and the display, all settled before the
// application object exists: --help needs no display, and Qt aborts when it finds none.
// The program's own options go to `app` (Application::TakeCommandLine), which may refuse them
// or run without the toolkit (Application::RunWithoutToolkit). `arguments` comes in as the
// process's and goes out as Qt is to have them. Returns the exit code when the program is to
// end before any window.
std::optional<int> PrepareStart(const AppIdentity& identity, std::vector<std::string>& arguments,
                                Application* app);

// What only the application object can tell: a screen Qt cannot paint on ends the program
// (returns its exit code); a desktop with no font to write with is reported, and runs.
std::optional<int> CheckDesktop(const std::string& name);

}  // namespace platform
