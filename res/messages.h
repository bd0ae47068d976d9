#pragma once

#include "platform/messages.h"

namespace kolmira {

// The private messages between the frame thread, the main window and the panel. Both sides of
// the protocol include this: the panel does not include the main window's headers.
constexpr platform::MessageId WM_APP_FRAME = platform::msg::App + 0x1;
constexpr platform::MessageId WM_APP_CLEAR = platform::msg::App + 0x2;
constexpr platform::MessageId WM_APP_DRAW_RECTS = platform::msg::App + 0x3;
constexpr platform::MessageId WM_APP_TOGGLE_GRID = platform::msg::App + 0x6;
constexpr platform::MessageId WM_APP_DRAW_GRID = platform::msg::App + 0x7;
constexpr platform::MessageId WM_APP_RECT_COUNT = platform::msg::App + 0x8;
constexpr platform::MessageId WM_APP_SETTINGS = platform::msg::App + 0x9;

}  // namespace kolmira
