#pragma once

#include <optional>

#include "platform/command_line.h"

namespace platform {

// The program's identity, its command line and the display, all settled before the
// application object exists: --help needs no display, and Qt aborts when it finds none.
// Returns the exit code when the program is to end before any window.
std::optional<int> PrepareStart(const AppIdentity& identity, int argc, char** argv);

}  // namespace platform
