#include "platform/cairo_canvas.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace platform {

namespace {

// Geometry beyond this margin around the canvas cannot show; clamping to it keeps cairo's
// 24.8 fixed point far from overflow and lets it skip clipping work.
constexpr double kOffCanvasMargin = 2.0;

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

}  // namespace

CairoCanvasTarget::CairoCanvasTarget(const CanvasBuffer& buffer, int bandRows) : buffer_(buffer) {
  if (buffer_.scale <= 0.0) buffer_.scale = 1.0;
  // An empty canvas (a zero-size client) still makes a target: every call then draws nothing.
  empty_ = buffer_.data == nullptr || buffer_.width < 1 || buffer_.height < 1;
  if (empty_) return;
  extentX_ = static_cast<double>(buffer_.width) / buffer_.scale;
  extentY_ = static_cast<double>(buffer_.height) / buffer_.scale;
  bandRows_ = bandRows > 0 ? bandRows : std::max(8, kBandBytes / std::max(buffer_.stride, 1));
  ops_.reserve(1024);
}

CairoCanvasTarget::~CairoCanvasTarget() = default;

void CairoCanvasTarget::BeginDraw() { ops_.clear(); }

void CairoCanvasTarget::Clear(ColorF colour) {
  if (empty_) return;
  // A clear hides everything before it.
  ops_.clear();
  ops_.push_back({Op::Kind::Clear, colour, 0, 0, 0, 0, 0, 0.0, static_cast<double>(buffer_.height)});
}

// The transform is always the identity in canvas units: device pixels are canvas units times
// the display scale, which every band applies when it plays back.
void CairoCanvasTarget::SetTransformIdentity() {}

SizeF CairoCanvasTarget::GetSize() const {
  return SizeF{static_cast<float>(static_cast<double>(std::max(buffer_.width, 0)) / buffer_.scale),
               static_cast<float>(static_cast<double>(std::max(buffer_.height, 0)) / buffer_.scale)};
}

SolidBrush CairoCanvasTarget::CreateSolidColorBrush(ColorF colour) { return SolidBrush{colour}; }

void CairoCanvasTarget::FillRectangle(const RectF& rect, const SolidBrush& brush) {
  if (empty_) return;
  const double x0 = std::clamp(static_cast<double>(std::min(rect.left, rect.right)),
                               -kOffCanvasMargin, extentX_ + kOffCanvasMargin);
  const double x1 = std::clamp(static_cast<double>(std::max(rect.left, rect.right)),
                               -kOffCanvasMargin, extentX_ + kOffCanvasMargin);
  const double y0 = std::clamp(static_cast<double>(std::min(rect.top, rect.bottom)),
                               -kOffCanvasMargin, extentY_ + kOffCanvasMargin);
  const double y1 = std::clamp(static_cast<double>(std::max(rect.top, rect.bottom)),
                               -kOffCanvasMargin, extentY_ + kOffCanvasMargin);
  // Also false for NaN: such a rectangle has no area to fill.
  if (!(x1 > x0) || !(y1 > y0) || x1 <= 0.0 || x0 >= extentX_ || y1 <= 0.0 || y0 >= extentY_) return;
  ops_.push_back({Op::Kind::Fill, brush.colour, static_cast<float>(x0), static_cast<float>(y0),
                  static_cast<float>(x1), static_cast<float>(y1), 0, y0 * buffer_.scale,
                  y1 * buffer_.scale});
}

void CairoCanvasTarget::DrawLine(PointF from, PointF to, const SolidBrush& brush,
                                 float strokeWidth) {
  if (empty_ || !(strokeWidth > 0.0f) || !std::isfinite(strokeWidth) || !std::isfinite(from.x) ||
      !std::isfinite(from.y) || !std::isfinite(to.x) || !std::isfinite(to.y)) {
    return;
  }
  // Whatever its direction, the stroke lies within half its width of the end points.
  const double half = strokeWidth / 2.0;
  const double top = (std::min(from.y, to.y) - half) * buffer_.scale;
  const double bottom = (std::max(from.y, to.y) + half) * buffer_.scale;
  ops_.push_back({Op::Kind::Line, brush.colour, from.x, from.y, to.x, to.y, strokeWidth, top, bottom});
}

void CairoCanvasTarget::EndDraw() {
  if (empty_ || ops_.empty()) return;
  for (int top = 0; top < buffer_.height; top += bandRows_) {
    const int bottom = std::min(top + bandRows_, buffer_.height);
    // A view of the band's rows: no pixels are allocated.
    cairo_surface_t* surface = cairo_image_surface_create_for_data(
        buffer_.data + static_cast<std::ptrdiff_t>(top) * buffer_.stride, CAIRO_FORMAT_ARGB32,
        buffer_.width, bottom - top, buffer_.stride);
    cairo_t* cr = cairo_create(surface);
    if (cairo_status(cr) == CAIRO_STATUS_SUCCESS) Play(cr, top, bottom);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
  }
  ops_.clear();
}

void CairoCanvasTarget::Play(cairo_t* cr, int bandTop, int bandBottom) {
  cairo_matrix_t m;
  cairo_matrix_init(&m, buffer_.scale, 0.0, 0.0, buffer_.scale, 0.0, -bandTop);
  cairo_set_matrix(cr, &m);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_DEFAULT);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
  SourceCache source;
  const double top = bandTop;
  const double bottom = bandBottom;
  for (const Op& op : ops_) {
    if (op.bottom <= top || op.top >= bottom) continue;
    switch (op.kind) {
      case Op::Kind::Clear:
        // SOURCE replaces every pixel, so nothing of an earlier frame in a reused buffer survives.
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        source.Set(cr, op.colour);
        cairo_paint(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
        break;
      case Op::Kind::Fill:
        source.Set(cr, op.colour);
        cairo_rectangle(cr, op.x0, op.y0, op.x1 - op.x0, op.y1 - op.y0);
        cairo_fill(cr);
        break;
      case Op::Kind::Line:
        source.Set(cr, op.colour);
        cairo_set_line_width(cr, op.width);
        cairo_move_to(cr, op.x0, op.y0);
        cairo_line_to(cr, op.x1, op.y1);
        cairo_stroke(cr);
        break;
    }
  }
}

}  // namespace platform
