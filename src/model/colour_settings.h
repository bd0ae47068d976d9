#pragma once

#include <cstdint>

namespace kolmira {

// What the panel's colour and alpha sliders describe; handed to the main window whole.
struct ColourSettings {
  std::uint32_t centreColour = 0xFFFFFF;
  std::int32_t alphaCentre = 255;
  std::int32_t alphaWidth = 255;
  std::int32_t redWidth = 255;
  std::int32_t greenWidth = 255;
  std::int32_t blueWidth = 255;

  friend bool operator==(const ColourSettings&, const ColourSettings&) = default;
};

static_assert(sizeof(ColourSettings) == 24, "six 32-bit fields, unpadded");

}  // namespace kolmira
