/*
 * Keeps a list of stale rectangles per buffer: a presented frame's damage joins every list but the
 * presented buffer's own, which is emptied, and Add keeps each list short.
 */
#include "platform/buffer_repair.h"

#include <algorithm>

namespace platform {

namespace {
bool Inside(const Rect& inner, const Rect& outer) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}
}  // namespace

void BufferRepair::Unknown(std::size_t buffer, const Rect& whole) {
  // Slots created below this index start empty, which reads as lacking nothing.
  if (buffer >= missing_.size()) missing_.resize(buffer + 1);
  missing_[buffer].clear();
  Add(missing_[buffer], whole);
}

void BufferRepair::Presented(std::size_t buffer, std::span<const Rect> damage) {
  for (std::size_t b = 0; b < missing_.size(); ++b) {
    if (b == buffer) continue;
    for (const Rect& r : damage) Add(missing_[b], r);
  }
  missing_.at(buffer).clear();
}

void BufferRepair::Add(std::vector<Rect>& rects, const Rect& r) {
  if (r.Width() <= 0 || r.Height() <= 0) return;
  for (const Rect& have : rects) {
    // Shared edges count as inside, so a duplicate stops here.
    if (Inside(r, have)) return;
  }
  std::erase_if(rects, [&](const Rect& have) { return Inside(have, r); });
  rects.push_back(r);
  // The 17th rectangle folds all into one box, which may cover pixels that are not stale but
  // misses none that are.
  if (rects.size() <= kMaxRects) return;
  Rect bounds = rects.front();
  for (const Rect& have : rects) {
    bounds.left = std::min(bounds.left, have.left);
    bounds.top = std::min(bounds.top, have.top);
    bounds.right = std::max(bounds.right, have.right);
    bounds.bottom = std::max(bounds.bottom, have.bottom);
  }
  rects.assign(1, bounds);
}

}  // namespace platform
