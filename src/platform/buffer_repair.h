#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "platform/geometry.h"

namespace platform {

// What each of a surface's buffers lacks of the picture last presented, so that a buffer taken
// for the next frame is repaired from the presented one by copying only that: the union of the
// damage of every frame presented since the buffer itself was (its age in frames). Kept as
// rectangles that may overlap, none inside another; past kMaxRects they fold into their bounds.
class BufferRepair {
 public:
  static constexpr std::size_t kMaxRects = 16;

  explicit BufferRepair(std::size_t buffers = 0) : missing_(buffers) {}

  std::size_t size() const { return missing_.size(); }
  // A buffer joins (or is replaced) holding nothing known: it lacks all of `whole`.
  void Unknown(std::size_t buffer, const Rect& whole);
  // Buffer `buffer` was presented with `damage` changed: it now holds the picture and every
  // other buffer lacks what changed.
  void Presented(std::size_t buffer, std::span<const Rect> damage);
  // The buffer has been repaired to the presented picture.
  void Repaired(std::size_t buffer) { missing_.at(buffer).clear(); }
  // What the buffer lacks; empty when it holds the picture.
  const std::vector<Rect>& Missing(std::size_t buffer) const { return missing_.at(buffer); }

 private:
  static void Add(std::vector<Rect>& rects, const Rect& r);
  std::vector<std::vector<Rect>> missing_;
};

}  // namespace platform
