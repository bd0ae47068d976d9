#pragma once

// The damage tracker's four jobs, one function each: the diff of two frames' command lists,
// the union of what changed, the widening for slanted lines, and the share past which a frame
// is recomposed whole. CanvasHistory puts them together.

#include <vector>

#include "platform/canvas_buffer.h"
#include "platform/geometry.h"
#include "render/draw_command.h"

// cairo's own declaration, so that this header needs no cairo include.
typedef struct _cairo_region cairo_region_t;

namespace kolmira::render::damage {

// The device bounds of the commands that changed, as the diff finds them, and whether they
// have already grown past the share of the canvas that is recomposed in part.
class Changes {
 public:
  // Starts over; `limit` is the most damage, in pixels, that is recomposed in part.
  void Reset(double limit);
  // Notes a changed command's pixels; false once the frame is sure to be recomposed whole.
  bool Add(const platform::Rect& r);

  bool empty() const { return rects_.empty(); }
  const std::vector<platform::Rect>& rects() const { return rects_; }

 private:
  std::vector<platform::Rect> rects_;
  platform::Rect box_;
  double limit_ = 0.0;
};

// The diff. A common subsequence of the two lists, found greedily: the common head and tail,
// then, between them, runs that meet again within a short window. Commands of a matched pair
// come in the same order among the commands touching any pixel, so a pixel outside every
// unmatched command's bounds gets the same calls in both frames and keeps its bytes. The device
// bounds of every unmatched command go into `changes`; false as soon as `changes` is sure to
// pass its limit.
bool FindChanges(const std::vector<DrawCommand>& previous, const std::vector<DrawCommand>& current,
                 const platform::CanvasBuffer& buffer, Changes& changes);

// The union of rectangles as disjoint ones or, when there are many, their bounding box. Keeps
// its cairo region from one call to the next.
class Region {
 public:
  Region() = default;
  ~Region();
  Region(const Region&) = delete;
  Region& operator=(const Region&) = delete;

  // Replaces `out` with the union of `rects`.
  void Union(const std::vector<platform::Rect>& rects, std::vector<platform::Rect>& out);

 private:
  cairo_region_t* region_ = nullptr;
};

// Rows with a slanted line of `frame` in them are recomposed across the whole width: widens
// each damage rectangle that such a line touches. True when any was widened (the rectangles
// may then overlap).
bool WidenForSlantedLines(std::vector<platform::Rect>& damage, const CommandList& frame,
                          const platform::CanvasBuffer& buffer);

// The pixels the rectangles cover, counted once each if they are disjoint.
double Area(const std::vector<platform::Rect>& rects);

}  // namespace kolmira::render::damage
