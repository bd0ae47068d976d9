/*
 * GoogleTest finds these overloads by argument-dependent lookup, so each stands in its type's own
 * namespace, the global one for Qt's types.
 */
#pragma once

// How failure messages print the records tests compare, instead of their bytes.

#include <QRect>
#include <QSize>
#include <ostream>

#include "model/colour_settings.h"
#include "platform/geometry.h"

namespace platform {
inline void PrintTo(const Rect& r, std::ostream* os) {
  *os << "{" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << "}";
}
}  // namespace platform

namespace kolmira {
// std::hex stays set on the stream; without std::dec after the colour, a later integer 16 would
// print as 10.
inline void PrintTo(const ColourSettings& s, std::ostream* os) {
  *os << std::hex << "{centre 0x" << s.centreColour << std::dec << ", alpha " << s.alphaCentre
      << "/" << s.alphaWidth << ", widths " << s.redWidth << " " << s.greenWidth << " "
      << s.blueWidth << "}";
}
}  // namespace kolmira

// QRect(69, 49, 12, 8) prints as "12x8 at 69,49".
inline void PrintTo(const QRect& r, std::ostream* os) {
  *os << r.width() << "x" << r.height() << " at " << r.x() << "," << r.y();
}
// A default-constructed QSize prints as "-1x-1".
inline void PrintTo(const QSize& s, std::ostream* os) { *os << s.width() << "x" << s.height(); }
