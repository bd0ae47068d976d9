#include "render/playback.h"

#include <cairo.h>

#include <algorithm>
#include <cstddef>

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

// One band. It is a cairo surface of its own over the buffer's rows, offset by whole pixels,
// and cairo rasterises rectangles and horizontal and vertical lines there exactly as over the
// whole canvas, so the band's pixels come out the same to the bit (tests/render/damage_test).
void PlayArea(const CanvasBuffer& b, const CommandList& list, const Rect& area) {
  cairo_surface_t* surface = cairo_image_surface_create_for_data(
      b.data + static_cast<std::ptrdiff_t>(area.top) * b.stride +
          static_cast<std::ptrdiff_t>(area.left) * 4,
      CAIRO_FORMAT_ARGB32, area.Width(), area.Height(), b.stride);
  cairo_t* cr = cairo_create(surface);
  if (cairo_status(cr) == CAIRO_STATUS_SUCCESS) {
    cairo_matrix_t m;
    cairo_matrix_init(&m, b.scale, 0.0, 0.0, b.scale, -area.left, -area.top);
    cairo_set_matrix(cr, &m);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_DEFAULT);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    SourceCache source;
    if (list.cleared) {
      // SOURCE replaces every pixel, so nothing of an earlier frame in a reused buffer survives.
      cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
      source.Set(cr, list.clearColour);
      cairo_paint(cr);
      cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    }
    for (const DrawCommand& c : list.commands) {
      if (!Touches(c, b.scale, area)) continue;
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
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
}

}  // namespace

void PlayBanded(const CanvasBuffer& b, const CommandList& list, const Rect& area, int bandRows) {
  const int rows =
      bandRows > 0 ? bandRows : std::max(8, kBandBytes / std::max(area.Width() * 4, 1));
  for (int top = area.top; top < area.bottom; top += rows) {
    PlayArea(b, list, Rect{area.left, top, area.right, std::min(top + rows, area.bottom)});
  }
}

}  // namespace kolmira::render
