#pragma once

// How failure messages print the records tests compare, instead of their bytes.

#include <ostream>

#include "model/colour_settings.h"
#include "platform/geometry.h"

namespace platform {
inline void PrintTo(const Rect& r, std::ostream* os) {
  *os << "{" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << "}";
}
}  // namespace platform

namespace kolmira {
inline void PrintTo(const ColourSettings& s, std::ostream* os) {
  *os << std::hex << "{centre 0x" << s.centreColour << std::dec << ", alpha " << s.alphaCentre << "/"
      << s.alphaWidth << ", widths " << s.redWidth << " " << s.greenWidth << " " << s.blueWidth << "}";
}
}  // namespace kolmira
