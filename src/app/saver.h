#pragma once

#include <string>

#include "app/start_options.h"

namespace kolmira {

// The picture in a window that is not ours (the screen saver's, the root, one named by its id),
// with no panel and no window of our own: drawn through the same render factory as the main
// window's, following the window's size, until the window goes (exit 0) or SIGTERM or SIGINT
// ends it (exit 0). A window that cannot be drawn in, or a display that goes away, ends it with
// one line on standard error (exit 1). `name` is the command, for that line.
int RunSaver(const StartOptions& start, const std::string& name);

}  // namespace kolmira
