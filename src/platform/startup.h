#pragma once

#include <optional>

#include "platform/command_line.h"

namespace platform {

class Application;

// The program's identity, its command line and the display, all settled before the
// application object exists: --help needs no display, and Qt aborts when it finds none.
// The program's own options go to `app` (Application::TakeCommandLine), which may refuse them
// or run without the toolkit (Application::RunWithoutToolkit). Returns the exit code when the
// program is to end before any window.
std::optional<int> PrepareStart(const AppIdentity& identity, int argc, char** argv,
                                Application* app);

}  // namespace platform
