#include "render/damage/damage.h"

#include <cairo.h>

#include <algorithm>
#include <cstddef>

namespace kolmira::render::damage {

using platform::Rect;

namespace {

// Past this many disjoint rectangles the damage is taken whole as its bounding box: each
// rectangle is a pass over the frame's commands and a cairo context of its own.
constexpr int kMaxDamageRects = 16;

// Past this many changed commands (a toggled grid has hundreds) their union is not worked out
// rectangle by rectangle: the bounding box stands for it.
constexpr std::size_t kMaxExactRects = 64;

// How far past a difference the diff looks for the two frames to meet again.
constexpr std::size_t kResyncWindow = 64;

bool Empty(const Rect& r) { return r.left >= r.right || r.top >= r.bottom; }

Rect Bounding(const Rect& a, const Rect& b) {
  return Rect{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
              std::max(a.bottom, b.bottom)};
}

}  // namespace

// ---- Changes

void Changes::Reset(double limit) {
  rects_.clear();
  limit_ = limit;
}

bool Changes::Add(const Rect& r) {
  if (Empty(r)) return true;
  box_ = rects_.empty() ? r : Bounding(box_, r);
  rects_.push_back(r);
  // Past that many, only the bounding box counts; once it passes the limit, so does the frame.
  return rects_.size() <= kMaxExactRects ||
         static_cast<double>(box_.Width()) * box_.Height() <= limit_;
}

// ---- The diff

bool FindChanges(const std::vector<DrawCommand>& p, const std::vector<DrawCommand>& c,
                 const platform::CanvasBuffer& buffer, Changes& changes) {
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
      if (!changes.Add(DeviceBounds(p[i + k], buffer))) return false;
    }
    for (std::size_t k = 0; k < added; ++k) {
      if (!changes.Add(DeviceBounds(c[j + k], buffer))) return false;
    }
    i += dropped;
    j += added;
  }
  for (; i < pEnd; ++i) {
    if (!changes.Add(DeviceBounds(p[i], buffer))) return false;
  }
  for (; j < cEnd; ++j) {
    if (!changes.Add(DeviceBounds(c[j], buffer))) return false;
  }
  return true;
}

// ---- The union

Region::~Region() {
  if (region_) cairo_region_destroy(region_);
}

void Region::Union(const std::vector<Rect>& rects, std::vector<Rect>& out) {
  out.clear();
  if (rects.empty()) return;
  if (rects.size() > kMaxExactRects) {
    Rect box = rects.front();
    for (const Rect& r : rects) box = Bounding(box, r);
    out.push_back(box);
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
    out.push_back(Rect{e.x, e.y, e.x + e.width, e.y + e.height});
    return;
  }
  for (int k = 0; k < n; ++k) {
    cairo_rectangle_int_t r;
    cairo_region_get_rectangle(region_, k, &r);
    out.push_back(Rect{r.x, r.y, r.x + r.width, r.y + r.height});
  }
}

// ---- Slanted lines

bool WidenForSlantedLines(std::vector<Rect>& damage, const CommandList& frame,
                          const platform::CanvasBuffer& buffer) {
  if (frame.slanted == 0) return false;
  bool widened = false;
  for (Rect& r : damage) {
    if (r.left == 0 && r.right == buffer.width) continue;
    for (const DrawCommand& cmd : frame.commands) {
      if (cmd.Slanted() && Touches(cmd, buffer.scale, r)) {
        r.left = 0;
        r.right = buffer.width;
        widened = true;
        break;
      }
    }
  }
  return widened;
}

// ---- The share

double Area(const std::vector<Rect>& rects) {
  double area = 0.0;
  for (const Rect& r : rects) area += static_cast<double>(r.Width()) * r.Height();
  return area;
}

}  // namespace kolmira::render::damage
