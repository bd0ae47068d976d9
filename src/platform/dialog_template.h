#pragma once

#include <span>
#include <string_view>

namespace platform {

// The id of a control that nothing looks up (a fixed text, an icon).
constexpr int kNoId = -1;

enum class ControlKind {
  PushButton,
  DefPushButton,  // the button that Enter presses
  VScrollBar,
  Label,       // left-aligned, wraps
  RightLabel,  // right-aligned
  GroupBox,
  Icon,
};

// Positions and sizes in dialog units of the dialog's font.
struct ControlTemplate {
  int id;
  ControlKind kind;
  std::string_view text;
  int x, y, width, height;
  bool visible = true;
};

enum class DialogFrame {
  BorderlessPopup,  // no caption, no border
  Captioned,        // caption with a close box, fixed size
};

struct DialogTemplate {
  int id;
  std::string_view caption;
  int x, y, width, height;
  int fontPointSize;
  DialogFrame frame;
  bool visible;     // shown as soon as it is made
  bool systemMenu;  // has a system menu
  std::span<const ControlTemplate> controls;
};

}  // namespace platform
