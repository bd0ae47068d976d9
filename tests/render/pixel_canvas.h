#pragma once

// A pixel buffer for the cairo target, owned by the test, read back pixel by pixel.

#include <cmath>
#include <cstdint>
#include <cstring>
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
      : width_(width),
        height_(height),
        scale_(scale),
        pixels_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0x5A3C9E21u) {}

  platform::CanvasBuffer buffer() {
    return platform::CanvasBuffer{reinterpret_cast<std::uint8_t*>(pixels_.data()), width_, height_,
                                  width_ * 4, scale_};
  }

  // Device pixels per canvas unit from now on, over the same pixels.
  void SetScale(double scale) { scale_ = scale; }
  // Every pixel the same raw value, as when someone else draws into the buffer.
  void Fill(std::uint32_t raw) { pixels_.assign(pixels_.size(), raw); }

  int width() const { return width_; }
  int height() const { return height_; }
  const std::vector<std::uint32_t>& pixels() const { return pixels_; }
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

// Empty when the two hold the same bytes; else how many pixels differ and the first of them.
inline std::string Difference(const PixelCanvas& got, const PixelCanvas& want) {
  const std::vector<std::uint32_t>& g = got.pixels();
  const std::vector<std::uint32_t>& w = want.pixels();
  if (g.size() == w.size() && std::memcmp(g.data(), w.data(), g.size() * 4) == 0) return {};
  if (g.size() != w.size()) return "the canvases differ in size";
  std::size_t differ = 0;
  std::size_t first = 0;
  for (std::size_t i = g.size(); i-- > 0;) {
    if (g[i] != w[i]) {
      ++differ;
      first = i;
    }
  }
  const auto width = static_cast<std::size_t>(got.width());
  std::ostringstream out;
  out << differ << " pixels differ, first at (" << first % width << "," << first / width
      << "): " << std::hex << g[first] << " instead of " << w[first];
  return out.str();
}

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
