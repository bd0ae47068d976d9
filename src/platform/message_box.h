#pragma once

#include <functional>
#include <string>

namespace platform {

class Window;

// A modal message box with an OK button and the warning icon, titled with the program's
// name. Returns when the user closes it.
void MessageBox(Window* owner, const std::string& text);

// Tests take the box's place with their own function (nullptr puts the real box back).
void SetMessageBoxHook(std::function<void(const std::string&)> hook);

}  // namespace platform
