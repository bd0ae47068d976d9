#pragma once

#include "model/colour_settings.h"
#include "platform/messages.h"
#include "platform/window.h"

namespace kolmira {

// The private messages between the frame thread, the main window and the panel.
constexpr platform::MessageId WM_APP_FRAME = platform::msg::App + 0x1;
constexpr platform::MessageId WM_APP_CLEAR = platform::msg::App + 0x2;
constexpr platform::MessageId WM_APP_DRAW_RECTS = platform::msg::App + 0x3;
constexpr platform::MessageId WM_APP_TOGGLE_GRID = platform::msg::App + 0x6;
constexpr platform::MessageId WM_APP_DRAW_GRID = platform::msg::App + 0x7;
constexpr platform::MessageId WM_APP_RECT_COUNT = platform::msg::App + 0x8;
constexpr platform::MessageId WM_APP_SETTINGS = platform::msg::App + 0x9;

// The About item of the main window's system menu.
constexpr platform::WParam ABOUT_COMMAND = 0x0010;

// Posts a heap copy of the settings as WM_APP_SETTINGS; the receiver owns it from here on,
// and a copy that is never delivered (failed post, program ending) is freed all the same.
bool PostSettings(platform::Window& to, const ColourSettings& settings);

}  // namespace kolmira
