#pragma once

// What a frame drew, as the cairo canvas records it: the calls from its clear on, kept until the
// frame ends and played back then. The damage tracker compares two frames' lists.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/canvas_buffer.h"
#include "platform/geometry.h"

namespace kolmira::render {

// One drawing call, in canvas units as it is played back. Without padding, so that two calls
// compare as bytes: the same bytes draw the same pixels.
struct DrawCommand {
  enum class Kind : std::uint32_t { Fill, Line };
  platform::ColorF colour;
  float x0, y0, x1, y1;  // Fill: the rectangle. Line: from, to.
  float width;           // Line only
  Kind kind;

  bool Draws(const DrawCommand& o) const { return std::memcmp(this, &o, sizeof *this) == 0; }
  // A line neither horizontal nor vertical. Cairo's scan conversion of such a polygon depends
  // on where a surface's left edge lies, so it is replayed only in rows of the full width.
  bool Slanted() const { return kind == Kind::Line && x0 != x1 && y0 != y1; }
};
static_assert(sizeof(DrawCommand) == 10 * 4, "no padding in a command");

// The calls of one frame from its clear on (a clear hides everything before it).
struct CommandList {
  std::vector<DrawCommand> commands;
  bool cleared = false;
  platform::ColorF clearColour{};
  int slanted = 0;  // how many of the commands are

  // Keeps the storage: a frame's recording reuses the last one's.
  void Clear() {
    commands.clear();
    cleared = false;
    slanted = 0;
  }
};

// Cairo rounds every coordinate to 1/256 of a pixel, and a rectangle's far edge is its near
// edge plus a width taken in single precision: an edge can land a few 1/256 beyond where the
// floats put it, and then blends a trace into the next pixel. Reaches go this much further.
constexpr double kEdgeSlack = 1.0 / 16.0;

// A command's reach in device pixels, not yet rounded: it touches no pixel outside
// [floor(left), ceil(right)) x [floor(top), ceil(bottom)). Every test of what a command touches
// goes through here, so the diff and the replay agree to the last bit.
struct Reach {
  double left, top, right, bottom;
};

inline Reach ReachOf(const DrawCommand& c, double scale) {
  double l = c.x0;
  double t = c.y0;
  double r = c.x1;
  double b = c.y1;
  if (c.kind == DrawCommand::Kind::Line) {
    // Whatever its direction, the stroke lies within half its width of the end points.
    const double half = c.width / 2.0;
    l = std::min(c.x0, c.x1) - half;
    t = std::min(c.y0, c.y1) - half;
    r = std::max(c.x0, c.x1) + half;
    b = std::max(c.y0, c.y1) + half;
  }
  return Reach{l * scale - kEdgeSlack, t * scale - kEdgeSlack, r * scale + kEdgeSlack,
               b * scale + kEdgeSlack};
}

// The whole device pixels a command can touch, within the canvas.
inline platform::Rect DeviceBounds(const DrawCommand& c, const platform::CanvasBuffer& b) {
  const Reach r = ReachOf(c, b.scale);
  auto clamp = [](double v, int limit) {
    return static_cast<int>(std::clamp(v, 0.0, static_cast<double>(limit)));
  };
  return platform::Rect{clamp(std::floor(r.left), b.width), clamp(std::floor(r.top), b.height),
                        clamp(std::ceil(r.right), b.width), clamp(std::ceil(r.bottom), b.height)};
}

// Whether a command can touch a pixel of the area: its DeviceBounds overlap it, without the
// rounding (floor(x) < n exactly when x < n, for whole n).
inline bool Touches(const DrawCommand& c, double scale, const platform::Rect& area) {
  const Reach r = ReachOf(c, scale);
  return r.left < area.right && r.right > area.left && r.top < area.bottom && r.bottom > area.top;
}

}  // namespace kolmira::render
