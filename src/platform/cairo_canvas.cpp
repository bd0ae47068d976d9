#include "platform/cairo_canvas.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>

#include "render/pixel_fill.h"

namespace platform {

namespace {

// Geometry beyond this margin around the canvas cannot show; clamping to it keeps cairo's
// 24.8 fixed point far from overflow and lets it skip clipping work.
constexpr double kOffCanvasMargin = 2.0;

// A band is cleared and all its layers blended while it stays in cache. bench/frame_bench
// shows bands of this size taking about a third off a 3840x2160 frame and costing nothing at
// 1920x1080; much smaller bands split so many rectangles that cairo's per-call cost wins.
constexpr int kBandBytes = 2048 * 1024;

// Cairo rounds every coordinate to 1/256 of a pixel, and a rectangle's far edge is its near
// edge plus a width taken in single precision: an edge can land a few 1/256 beyond where the
// floats put it, and then blends a trace into the next pixel. Bounds reach this much further.
constexpr double kEdgeSlack = 1.0 / 16.0;

// Past this many disjoint rectangles the damage is taken whole as its bounding box: each
// rectangle is a pass over the frame's commands and a cairo context of its own.
constexpr int kMaxDamageRects = 16;

// Past this many changed commands (a toggled grid has hundreds) their union is not worked out
// rectangle by rectangle: the bounding box stands for it.
constexpr std::size_t kMaxExactRects = 64;

// How far past a difference the diff looks for the two frames to meet again.
constexpr std::size_t kResyncWindow = 64;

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
Rect DeviceBounds(const DrawCommand& c, const CanvasBuffer& b) {
  const Reach r = ReachOf(c, b.scale);
  auto clamp = [](double v, int limit) {
    return static_cast<int>(std::clamp(v, 0.0, static_cast<double>(limit)));
  };
  return Rect{clamp(std::floor(r.left), b.width), clamp(std::floor(r.top), b.height),
              clamp(std::ceil(r.right), b.width), clamp(std::ceil(r.bottom), b.height)};
}

// Whether a command can touch a pixel of the area: its DeviceBounds overlap it, without the
// rounding (floor(x) < n exactly when x < n, for whole n).
inline bool Touches(const DrawCommand& c, double scale, const Rect& area) {
  const Reach r = ReachOf(c, scale);
  return r.left < area.right && r.right > area.left && r.top < area.bottom && r.bottom > area.top;
}

bool Empty(const Rect& r) { return r.left >= r.right || r.top >= r.bottom; }

bool SameColour(const ColorF& a, const ColorF& b) {
  return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

bool SameCanvas(const CanvasBuffer& a, const CanvasBuffer& b) {
  return a.data == b.data && a.width == b.width && a.height == b.height && a.stride == b.stride &&
         a.scale == b.scale;
}

// Recomposes one pixel-aligned area of the buffer: its clear, then every command that touches
// it, in order. The area is a cairo surface of its own over the buffer's rows, offset by whole
// pixels, and cairo rasterises rectangles and horizontal and vertical lines there exactly as
// over the whole canvas, so the area's pixels come out the same to the bit (tests/render/
// damage_test); slanted lines only keep to that in rows of the full width.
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
  box = Rect{static_cast<int>(x), static_cast<int>(y), static_cast<int>(x + w), static_cast<int>(y + h)};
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

// Recomposes one pixel-aligned area of the buffer: its clear, then every command that touches
// it, in order. Fills on whole device pixels go straight into the rows (render/pixel_fill, to
// cairo's bytes); the rest through cairo, on a surface of its own over the area's rows, offset
// by whole pixels, where cairo rasterises rectangles and horizontal and vertical lines exactly
// as over the whole canvas, so the area's pixels come out the same to the bit (tests/render/
// damage_test); slanted lines only keep to that in rows of the full width.
void PlayArea(const CanvasBuffer& b, const CommandList& list, const Rect& area) {
  AreaCairo cairo(b, area);
  SourceCache source;
  if (list.cleared) {
    const ColorF& c = list.clearColour;
    const std::uint32_t pixel = kolmira::render::PremultipliedPixel(c.r, c.g, c.b, c.a);
    if (pixel >> 24 == 255) {
      cairo.WillWrite();
      kolmira::render::FillBox(b.data, b.stride, area.left, area.top, area.right, area.bottom, pixel);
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
    if (WholePixelBox(c, b.scale, box)) {
      cairo.WillWrite();
      kolmira::render::FillBox(b.data, b.stride, std::max(box.left, area.left),
                               std::max(box.top, area.top), std::min(box.right, area.right),
                               std::min(box.bottom, area.bottom),
                               kolmira::render::PremultipliedPixel(c.colour.r, c.colour.g,
                                                                   c.colour.b, c.colour.a));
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

// An area played in bands of rows that fit the cache, `bandRows` high or, for 0, as many as
// kBandBytes holds at the area's width.
void PlayBanded(const CanvasBuffer& b, const CommandList& list, const Rect& area, int bandRows) {
  const int rows =
      bandRows > 0 ? bandRows : std::max(8, kBandBytes / std::max(area.Width() * 4, 1));
  for (int top = area.top; top < area.bottom; top += rows) {
    PlayArea(b, list, Rect{area.left, top, area.right, std::min(top + rows, area.bottom)});
  }
}

}  // namespace

// ---- CanvasHistory

CanvasHistory::CanvasHistory(double fullShare) : fullShare_(fullShare) {}

CanvasHistory::~CanvasHistory() {
  if (region_) cairo_region_destroy(region_);
}

void CanvasHistory::Forget() { shown_ = CanvasBuffer{}; }

void CanvasHistory::Compose(const CanvasBuffer& buffer, int bandRows) {
  damage_.clear();
  recomposedAll_ = false;
  const Rect whole{0, 0, buffer.width, buffer.height};
  if (!current_.cleared) {
    // Drawn over whatever the buffer held: no list describes the result any more.
    if (!current_.commands.empty()) {
      PlayBanded(buffer, current_, whole, bandRows);
      damage_.push_back(whole);
      recomposedAll_ = true;
      Forget();
    }
    current_.Clear();
    return;
  }
  const bool comparable = SameCanvas(shown_, buffer) && previous_.cleared &&
                          SameColour(previous_.clearColour, current_.clearColour);
  if (comparable && FindDamage(buffer)) {
    for (const Rect& r : damage_) PlayBanded(buffer, current_, r, bandRows);
  } else {
    damage_.assign(1, whole);
    recomposedAll_ = true;
    PlayBanded(buffer, current_, whole, bandRows);
  }
  std::swap(previous_, current_);
  current_.Clear();
  shown_ = buffer;
}

bool CanvasHistory::AddDamage(const Rect& r) {
  if (Empty(r)) return true;
  if (changed_.empty()) {
    changedBox_ = r;
  } else {
    changedBox_ = Rect{std::min(changedBox_.left, r.left), std::min(changedBox_.top, r.top),
                       std::max(changedBox_.right, r.right), std::max(changedBox_.bottom, r.bottom)};
  }
  changed_.push_back(r);
  // Past that many, only the bounding box counts; once it passes the share, so does the frame.
  return changed_.size() <= kMaxExactRects ||
         static_cast<double>(changedBox_.Width()) * changedBox_.Height() <= limit_;
}

void CanvasHistory::TakeRegion(const std::vector<Rect>& rects) {
  damage_.clear();
  if (rects.size() > kMaxExactRects) {
    Rect box = rects.front();
    for (const Rect& r : rects) {
      box = Rect{std::min(box.left, r.left), std::min(box.top, r.top), std::max(box.right, r.right),
                 std::max(box.bottom, r.bottom)};
    }
    damage_.push_back(box);
    return;
  }
  if (!region_) region_ = cairo_region_create();
  // Empties the region, keeping it.
  const cairo_rectangle_int_t none{0, 0, 0, 0};
  cairo_region_intersect_rectangle(region_, &none);
  for (const Rect& r : rects) {
    const cairo_rectangle_int_t c{r.left, r.top, r.Width(), r.Height()};
    cairo_region_union_rectangle(region_, &c);
  }
  const int n = cairo_region_num_rectangles(region_);
  if (n > kMaxDamageRects) {
    cairo_rectangle_int_t e;
    cairo_region_get_extents(region_, &e);
    damage_.push_back(Rect{e.x, e.y, e.x + e.width, e.y + e.height});
    return;
  }
  for (int k = 0; k < n; ++k) {
    cairo_rectangle_int_t r;
    cairo_region_get_rectangle(region_, k, &r);
    damage_.push_back(Rect{r.x, r.y, r.x + r.width, r.y + r.height});
  }
}

bool CanvasHistory::FindDamage(const CanvasBuffer& buffer) {
  changed_.clear();
  limit_ = fullShare_ * static_cast<double>(buffer.width) * buffer.height;

  // A common subsequence of the two lists, found greedily: the common head and tail, then,
  // between them, runs that meet again within a short window. Commands of a matched pair come
  // in the same order among the commands touching any pixel, so a pixel outside every unmatched
  // command's bounds gets the same calls in both frames and keeps its bytes.
  const std::vector<DrawCommand>& p = previous_.commands;
  const std::vector<DrawCommand>& c = current_.commands;
  std::size_t head = 0;
  while (head < p.size() && head < c.size() && p[head].Draws(c[head])) ++head;
  std::size_t pEnd = p.size();
  std::size_t cEnd = c.size();
  while (pEnd > head && cEnd > head && p[pEnd - 1].Draws(c[cEnd - 1])) {
    --pEnd;
    --cEnd;
  }
  std::size_t i = head;
  std::size_t j = head;
  while (i < pEnd && j < cEnd) {
    if (p[i].Draws(c[j])) {
      ++i;
      ++j;
      continue;
    }
    // The nearest place where the two meet again: some dropped, some added, or some replaced.
    std::size_t dropped = 1;
    std::size_t added = 1;
    for (std::size_t d = 1; d <= kResyncWindow; ++d) {
      if (i + d < pEnd && p[i + d].Draws(c[j])) {
        dropped = d;
        added = 0;
        break;
      }
      if (j + d < cEnd && c[j + d].Draws(p[i])) {
        dropped = 0;
        added = d;
        break;
      }
      if (i + d < pEnd && j + d < cEnd && p[i + d].Draws(c[j + d])) {
        dropped = d;
        added = d;
        break;
      }
    }
    for (std::size_t k = 0; k < dropped; ++k) {
      if (!AddDamage(DeviceBounds(p[i + k], buffer))) return false;
    }
    for (std::size_t k = 0; k < added; ++k) {
      if (!AddDamage(DeviceBounds(c[j + k], buffer))) return false;
    }
    i += dropped;
    j += added;
  }
  for (; i < pEnd; ++i) {
    if (!AddDamage(DeviceBounds(p[i], buffer))) return false;
  }
  for (; j < cEnd; ++j) {
    if (!AddDamage(DeviceBounds(c[j], buffer))) return false;
  }
  if (changed_.empty()) {
    damage_.clear();
    return true;
  }
  TakeRegion(changed_);

  // Rows with a slanted line in them are recomposed across the whole width.
  if (current_.slanted > 0) {
    bool widened = false;
    for (Rect& r : damage_) {
      if (r.left == 0 && r.right == buffer.width) continue;
      for (const DrawCommand& cmd : current_.commands) {
        if (cmd.Slanted() && Touches(cmd, buffer.scale, r)) {
          r.left = 0;
          r.right = buffer.width;
          widened = true;
          break;
        }
      }
    }
    if (widened) {
      changed_.assign(damage_.begin(), damage_.end());
      TakeRegion(changed_);
    }
  }

  double area = 0.0;
  for (const Rect& r : damage_) area += static_cast<double>(r.Width()) * r.Height();
  if (area > limit_) {
    damage_.clear();
    return false;
  }
  return true;
}

// ---- CairoCanvasTarget

CairoCanvasTarget::CairoCanvasTarget(const CanvasBuffer& buffer, int bandRows,
                                     CanvasHistory* history)
    : buffer_(buffer), history_(history ? history : &own_), list_(history_->current_) {
  if (buffer_.scale <= 0.0) buffer_.scale = 1.0;
  list_.Clear();
  // An empty canvas (a zero-size client) still makes a target: every call then draws nothing.
  empty_ = buffer_.data == nullptr || buffer_.width < 1 || buffer_.height < 1;
  if (empty_) return;
  extentX_ = static_cast<double>(buffer_.width) / buffer_.scale;
  extentY_ = static_cast<double>(buffer_.height) / buffer_.scale;
  bandRows_ = bandRows;
  if (!history) list_.commands.reserve(1024);
}

CairoCanvasTarget::~CairoCanvasTarget() = default;

void CairoCanvasTarget::BeginDraw() { list_.Clear(); }

void CairoCanvasTarget::Clear(ColorF colour) {
  if (empty_) return;
  // A clear hides everything before it.
  list_.Clear();
  list_.cleared = true;
  list_.clearColour = colour;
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
  list_.commands.push_back(DrawCommand{brush.colour, static_cast<float>(x0), static_cast<float>(y0),
                                       static_cast<float>(x1), static_cast<float>(y1), 0.0f,
                                       DrawCommand::Kind::Fill});
}

void CairoCanvasTarget::DrawLine(PointF from, PointF to, const SolidBrush& brush,
                                 float strokeWidth) {
  if (empty_ || !(strokeWidth > 0.0f) || !std::isfinite(strokeWidth) || !std::isfinite(from.x) ||
      !std::isfinite(from.y) || !std::isfinite(to.x) || !std::isfinite(to.y)) {
    return;
  }
  const DrawCommand c{brush.colour, from.x, from.y, to.x, to.y, strokeWidth, DrawCommand::Kind::Line};
  list_.commands.push_back(c);
  if (c.Slanted()) ++list_.slanted;
}

void CairoCanvasTarget::EndDraw() {
  if (empty_) {
    history_->damage_.clear();
    history_->recomposedAll_ = false;
    history_->Forget();
    list_.Clear();
    return;
  }
  if (history_ == &own_) own_.Forget();
  history_->Compose(buffer_, bandRows_);
}

}  // namespace platform
