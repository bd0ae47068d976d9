#pragma once

#include <cstdint>

namespace platform {

using MessageId = std::uint32_t;
using WParam = std::uintptr_t;
using LParam = std::intptr_t;
using LResult = std::intptr_t;

// Standard messages: what the desktop tells a window. Numbers of our own.
namespace msg {
constexpr MessageId Close = 0x0010;
constexpr MessageId Paint = 0x000F;
constexpr MessageId EraseBackground = 0x0014;
constexpr MessageId ShowWindow = 0x0018;
constexpr MessageId SetFocus = 0x0007;
constexpr MessageId Size = 0x0005;
constexpr MessageId QueryDragIcon = 0x0037;
constexpr MessageId HitTest = 0x0084;
constexpr MessageId Command = 0x0111;     // wParam: the command id
constexpr MessageId SysCommand = 0x0112;  // wParam: the system command
constexpr MessageId Timer = 0x0113;       // wParam: the timer id
constexpr MessageId VScroll = 0x0115;     // wParam: ScrollParam(code, pos); lParam: control id
constexpr MessageId LButtonDown = 0x0201;
constexpr MessageId LButtonUp = 0x0202;
constexpr MessageId LButtonDblClk = 0x0203;
constexpr MessageId RButtonUp = 0x0205;
// Private messages of a program start here.
constexpr MessageId App = 0x8000;
}  // namespace msg

// Command ids that dialogs know.
namespace cmd {
constexpr int Ok = 1;
constexpr int Cancel = 2;
}  // namespace cmd

// System menu commands (low four bits are free for the program's own use).
namespace syscmd {
constexpr WParam Restore = 0xF120;
constexpr WParam Move = 0xF010;
constexpr WParam Minimize = 0xF020;
constexpr WParam Maximize = 0xF030;
constexpr WParam Close = 0xF060;
}  // namespace syscmd

// Scroll request codes carried by msg::VScroll.
namespace scroll {
constexpr unsigned LineUp = 0;
constexpr unsigned LineDown = 1;
constexpr unsigned PageUp = 2;
constexpr unsigned PageDown = 3;
constexpr unsigned ThumbPosition = 4;
constexpr unsigned ThumbTrack = 5;
constexpr unsigned Top = 6;
constexpr unsigned Bottom = 7;
constexpr unsigned EndScroll = 8;
}  // namespace scroll

constexpr WParam ScrollParam(unsigned code, unsigned pos) {
  return static_cast<WParam>(code) | (static_cast<WParam>(pos) << 32);
}
constexpr unsigned ScrollCode(WParam w) { return static_cast<unsigned>(w & 0xFFFFFFFFu); }
constexpr unsigned ScrollPos(WParam w) { return static_cast<unsigned>(w >> 32); }

// Mouse messages: lParam packs the client position, x low, y high (16 bits each, signed).
constexpr LParam PointParam(int x, int y) {
  return static_cast<LParam>((static_cast<std::uint32_t>(static_cast<std::uint16_t>(x))) |
                             (static_cast<std::uint32_t>(static_cast<std::uint16_t>(y)) << 16));
}

// How a window is shown.
enum class Show { Hide, Normal, Maximized, Restore, Minimized };

}  // namespace platform
