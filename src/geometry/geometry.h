#pragma once

// Plain value types of points, sizes, rectangles and colours: no Qt, no cairo, nothing of ours,
// so that the model and the platform share one definition of each.
namespace geometry {

struct PointF {
  float x;
  float y;
};

struct SizeF {
  float width;
  float height;
};

struct RectF {
  float left;
  float top;
  float right;
  float bottom;
};

// Colour components from 0 to 1, straight (not premultiplied) alpha.
struct ColorF {
  float r;
  float g;
  float b;
  float a;
};

// Integer rectangle in pixels; right and bottom are exclusive.
struct Rect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  friend bool operator==(const Rect&, const Rect&) = default;
};

struct Point {
  int x = 0;
  int y = 0;
};

}  // namespace geometry
