#include "render/playback.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "render/pixel_fill.h"

namespace kolmira::render {

using platform::CanvasBuffer;
using platform::ColorF;
using platform::Rect;

namespace {

// A band is cleared and all its layers blended while it stays in cache. bench/frame_bench
// shows bands of this size taking about a third off a 3840x2160 frame and costing nothing at
// 1920x1080; much smaller bands split so many rectangles that cairo's per-call cost wins.
constexpr int kBandBytes = 2048 * 1024;

// Sets cairo's source only when the colour changes: the grid's lines share one.
class SourceCache {
 public:
  void Set(cairo_t* cr, const ColorF& c) {
    if (set_ && c.r == last_.r && c.g == last_.g && c.b == last_.b && c.a == last_.a) return;
    cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
    last_ = c;
    set_ = true;
  }

 private:
  ColorF last_{};
  bool set_ = false;
};

// A fill whose box falls on whole device pixels, in device pixels. Cairo places a rectangle's
// near edge at x0 * scale and its far edge a width further, the width taken in single precision
// (x1 - x0 as floats) times the scale, each rounded to 1/256 of a pixel; when both are whole,
// cairo's rectangle is that box of whole pixels, which pixman fills or blends over, nothing else.
inline bool WholePixelBox(const DrawCommand& c, double scale, Rect& box) {
  if (c.kind != DrawCommand::Kind::Fill) return false;
  const double x = static_cast<double>(c.x0) * scale;
  const double y = static_cast<double>(c.y0) * scale;
  const double w = static_cast<double>(c.x1 - c.x0) * scale;
  const double h = static_cast<double>(c.y1 - c.y0) * scale;
  if (x != std::floor(x) || y != std::floor(y) || w != std::floor(w) || h != std::floor(h)) {
    return false;
  }
  box = Rect{static_cast<int>(x), static_cast<int>(y), static_cast<int>(x + w),
             static_cast<int>(y + h)};
  return true;
}

// Cairo over the area's rows, made on the first command that needs it. Pixels written around
// cairo are flushed before and marked after, as cairo asks of anything that writes its surface.
class AreaCairo {
 public:
  AreaCairo(const CanvasBuffer& b, const Rect& area) : b_(b), area_(area) {}
  ~AreaCairo() {
    if (cr_) cairo_destroy(cr_);
    if (surface_) cairo_surface_destroy(surface_);
  }
  AreaCairo(const AreaCairo&) = delete;
  AreaCairo& operator=(const AreaCairo&) = delete;

  // The context to draw with, or nullptr when cairo cannot make one.
  cairo_t* Get() {
    if (!surface_) {
      surface_ = cairo_image_surface_create_for_data(
          b_.data + static_cast<std::ptrdiff_t>(area_.top) * b_.stride +
              static_cast<std::ptrdiff_t>(area_.left) * 4,
          CAIRO_FORMAT_ARGB32, area_.Width(), area_.Height(), b_.stride);
      cr_ = cairo_create(surface_);
      if (cairo_status(cr_) == CAIRO_STATUS_SUCCESS) {
        cairo_matrix_t m;
        cairo_matrix_init(&m, b_.scale, 0.0, 0.0, b_.scale, -area_.left, -area_.top);
        cairo_set_matrix(cr_, &m);
        cairo_set_antialias(cr_, CAIRO_ANTIALIAS_DEFAULT);
        cairo_set_line_cap(cr_, CAIRO_LINE_CAP_BUTT);
      }
    } else if (written_) {
      cairo_surface_mark_dirty(surface_);
    }
    written_ = false;
    drawn_ = true;
    return cairo_status(cr_) == CAIRO_STATUS_SUCCESS ? cr_ : nullptr;
  }
  // Before the rows are written around cairo.
  void WillWrite() {
    if (drawn_) cairo_surface_flush(surface_);
    drawn_ = false;
    written_ = true;
  }

 private:
  const CanvasBuffer& b_;
  Rect area_;
  cairo_surface_t* surface_ = nullptr;
  cairo_t* cr_ = nullptr;
  bool drawn_ = false;    // cairo drew since the last flush
  bool written_ = false;  // the rows were written since cairo last drew
};

// One band. Fills on whole device pixels (and an opaque clear) go straight into its rows
// (render/pixel_fill, to cairo's bytes: tests/render/plain_cairo_test); the rest goes through
// cairo, on a surface of its own over the band's rows, offset by whole pixels, where cairo
// rasterises rectangles and horizontal and vertical lines exactly as over the whole canvas, so
// the band's pixels come out the same to the bit (tests/render/damage_test).
void PlayArea(const CanvasBuffer& b, const CommandList& list, const Rect& area,
              WholePixelFills fills) {
  const bool direct = fills == WholePixelFills::Direct;
  AreaCairo cairo(b, area);
  SourceCache source;
  if (list.cleared) {
    const ColorF& c = list.clearColour;
    const std::uint32_t pixel = PremultipliedPixel(c.r, c.g, c.b, c.a);
    if (direct && pixel >> 24 == 255) {
      cairo.WillWrite();
      FillBox(b.data, b.stride, area.left, area.top, area.right, area.bottom, pixel);
    } else if (cairo_t* cr = cairo.Get()) {
      // SOURCE replaces every pixel, so nothing of an earlier frame in a reused buffer survives.
      cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
      source.Set(cr, c);
      cairo_paint(cr);
      cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    }
  }
  for (const DrawCommand& c : list.commands) {
    if (!Touches(c, b.scale, area)) continue;
    Rect box;
    if (direct && WholePixelBox(c, b.scale, box)) {
      cairo.WillWrite();
      FillBox(b.data, b.stride, std::max(box.left, area.left), std::max(box.top, area.top),
              std::min(box.right, area.right), std::min(box.bottom, area.bottom),
              PremultipliedPixel(c.colour.r, c.colour.g, c.colour.b, c.colour.a));
      continue;
    }
    cairo_t* cr = cairo.Get();
    if (!cr) continue;
    source.Set(cr, c.colour);
    switch (c.kind) {
      case DrawCommand::Kind::Fill:
        cairo_rectangle(cr, c.x0, c.y0, c.x1 - c.x0, c.y1 - c.y0);
        cairo_fill(cr);
        break;
      case DrawCommand::Kind::Line:
        cairo_set_line_width(cr, c.width);
        cairo_move_to(cr, c.x0, c.y0);
        cairo_line_to(cr, c.x1, c.y1);
        cairo_stroke(cr);
        break;
    }
  }
}

}  // namespace

int CacheBandRows(int width) { return std::max(8, kBandBytes / std::max(width * 4, 1)); }

void PlayBanded(const CanvasBuffer& b, const CommandList& list, const Rect& area, int bandRows,
                WholePixelFills fills) {
  const int rows = bandRows > 0 ? bandRows : CacheBandRows(area.Width());
  for (int top = area.top; top < area.bottom; top += rows) {
    PlayArea(b, list, Rect{area.left, top, area.right, std::min(top + rows, area.bottom)}, fills);
  }
}

}  // namespace kolmira::render
