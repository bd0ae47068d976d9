#pragma once

#include <cstdint>

#include "geometry/geometry.h"

namespace kolmira {

// Canvas units: device-independent pixels of the main window's render target, which draws the
// entries' rectangles as they are stored.
using geometry::RectF;
using geometry::SizeF;

// A canvas extent in whole units, truncated toward zero: NaN and anything below one unit is
// 0, and sizes past the 32-bit range stop at the largest float below it.
constexpr int TruncatedExtent(float v) {
  if (!(v >= 1.0f)) return 0;
  if (v >= 2147483520.0f) return 2147483520;
  return static_cast<int>(v);
}

// Colours are packed 0x00BBGGRR: red in the lowest byte.
constexpr std::uint32_t PackColour(std::uint32_t red, std::uint32_t green, std::uint32_t blue) {
  return (red & 0xFFu) | ((green & 0xFFu) << 8) | ((blue & 0xFFu) << 16);
}
constexpr std::uint32_t RedOf(std::uint32_t colour) { return colour & 0xFFu; }
constexpr std::uint32_t GreenOf(std::uint32_t colour) { return (colour >> 8) & 0xFFu; }
constexpr std::uint32_t BlueOf(std::uint32_t colour) { return (colour >> 16) & 0xFFu; }

struct RectEntry {
  std::uint32_t colour;
  float alpha = 1.0f;
  RectF rect;
};

static_assert(sizeof(RectEntry) == 24, "colour, alpha and four floats, unpadded");

}  // namespace kolmira
