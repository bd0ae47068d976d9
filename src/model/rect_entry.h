#pragma once

#include <cstdint>

#include "platform/geometry.h"

namespace kolmira {

// Canvas units: device-independent pixels of the main window's render target, which draws the
// entries' rectangles as they are stored.
using platform::RectF;
using platform::SizeF;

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
