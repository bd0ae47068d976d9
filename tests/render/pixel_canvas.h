#pragma once

// A pixel buffer for the cairo target, owned by the test, read back pixel by pixel.

#include <cmath>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "platform/window.h"

namespace kolmira::test {

// One pixel's premultiplied components, 0 to 255.
struct Argb {
  int a;
  int r;
  int g;
  int b;
};

class PixelCanvas {
 public:
  // Starts as junk, so a test sees whether a clear really replaced every pixel.
  PixelCanvas(int width, int height, double scale = 1.0)
      : width_(width), height_(height), scale_(scale),
        pixels_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0x5A3C9E21u) {}

  platform::CanvasBuffer buffer() {
    return platform::CanvasBuffer{reinterpret_cast<std::uint8_t*>(pixels_.data()), width_, height_,
                                  width_ * 4, scale_};
  }

  int width() const { return width_; }
  int height() const { return height_; }
  std::uint32_t Raw(int x, int y) const {
    return pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                   static_cast<std::size_t>(x)];
  }
  Argb At(int x, int y) const {
    const std::uint32_t p = Raw(x, y);
    return Argb{static_cast<int>(p >> 24), static_cast<int>((p >> 16) & 0xFFu),
                static_cast<int>((p >> 8) & 0xFFu), static_cast<int>(p & 0xFFu)};
  }

 private:
  int width_;
  int height_;
  double scale_;
  std::vector<std::uint32_t> pixels_;
};

// Compares every pixel with `expected(x, y)`, each component within `tolerance`. Returns the
// mismatches, the first few spelled out; empty when all match.
template <class Expected>
std::string Mismatches(const PixelCanvas& canvas, Expected expected, int tolerance = 1) {
  std::ostringstream out;
  int count = 0;
  for (int y = 0; y < canvas.height(); ++y) {
    for (int x = 0; x < canvas.width(); ++x) {
      const Argb want = expected(x, y);
      const Argb got = canvas.At(x, y);
      if (std::abs(got.a - want.a) > tolerance || std::abs(got.r - want.r) > tolerance ||
          std::abs(got.g - want.g) > tolerance || std::abs(got.b - want.b) > tolerance) {
        if (++count <= 8) {
          out << " (" << x << "," << y << ") argb " << got.a << "," << got.r << "," << got.g << ","
              << got.b << " want " << want.a << "," << want.r << "," << want.g << "," << want.b
              << ";";
        }
      }
    }
  }
  if (count == 0) return {};
  return std::to_string(count) + " pixels differ:" + out.str();
}

}  // namespace kolmira::test
