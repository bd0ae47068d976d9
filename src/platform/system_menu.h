#pragma once

#include <string>
#include <vector>

#include "platform/messages.h"

namespace platform {

class Window;

// A window's own system menu: Restore, Move, Minimise, Maximise, Close, then what the program
// appends. A window manager's menu takes no items, so the window opens this one itself
// (Alt+Space, Shift+F10, the Menu key). A chosen item reaches the window as msg::SysCommand.
class SystemMenu {
 public:
  struct Item {
    bool separator = false;
    WParam command = 0;
    std::string text;
  };

  explicit SystemMenu(Window& owner);

  void AppendSeparator();
  void AppendItem(WParam command, const std::string& text);
  const std::vector<Item>& Items() const { return items_; }

  // Opens the menu at the window's top-left corner; returns when it closes.
  void Open();

 private:
  Window& owner_;
  std::vector<Item> items_;
};

}  // namespace platform
