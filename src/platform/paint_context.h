#pragma once

#include <cstdint>

#include "platform/geometry.h"

class QPainter;

namespace platform {

class Icon;
class Window;

struct Rgb {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

// Drawing within one paint of a window, clipped to the region being painted. Make it only
// inside a msg::Paint handler.
class PaintContext {
 public:
  explicit PaintContext(Window& window);
  PaintContext(const PaintContext&) = delete;
  PaintContext& operator=(const PaintContext&) = delete;

  void SelectBrush(Rgb colour) { brush_ = colour; }
  // The outline in one-pixel black, the inside in the selected brush; the right and bottom
  // edges excluded; corners in either order draw the same rectangle.
  void Rectangle(int left, int top, int right, int bottom);
  void DrawIcon(const Icon& icon, int x, int y);
  // Fills the whole client area with the window's background.
  void EraseBackground();

 private:
  QPainter* painter_;
  Window& window_;
  Rgb brush_{255, 255, 255};
};

}  // namespace platform
