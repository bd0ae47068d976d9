#pragma once

#include <cstdint>

#include "model/colour_settings.h"
#include "model/generator.h"
#include "model/rect_store.h"

namespace kolmira {

// The painter leaves the newest entry out: a store of n entries paints its n - 1 oldest.
inline std::uint64_t PaintCount(const RectStore& store) {
  return store.empty() ? 0 : store.size() - 1;
}

// One frame's model work without any window: generate (when on), insert under the bound, and
// say how many entries from the front are to be painted.
class FrameTick {
 public:
  FrameTick(RectStore& store, RandomSource& random) : store_(store), random_(random) {}

  // A hand-off replaces the settings in force, all six fields at once.
  void SetSettings(const ColourSettings& settings) { settings_ = settings; }
  const ColourSettings& settings() const { return settings_; }

  std::uint64_t Tick(SizeF canvas, std::int32_t maxRects, bool generate = true);

  const RectStore& store() const { return store_; }

 private:
  RectStore& store_;
  RandomSource& random_;
  ColourSettings settings_;
};

}  // namespace kolmira
