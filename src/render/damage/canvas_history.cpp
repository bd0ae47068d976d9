/*
 * Works out which pixels a finished frame has to recompose by comparing its commands with those
 * last shown. StartFrame lends out the spare list; EndFrame takes it back and either keeps it as
 * the next reference or returns it to the spare. Each EndFrame rebuilds the damage, which the
 * caller reads afterwards.
 */
#include "render/damage/canvas_history.h"

#include <utility>

namespace kolmira::render {

using platform::CanvasBuffer;
using platform::Rect;

namespace {

bool SameColour(const platform::ColorF& a, const platform::ColorF& b) {
  return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

// Where a buffer names a picture, that decides its identity, so two buffers with different pixel
// addresses can still match.
const void* Picture(const CanvasBuffer& b) { return b.picture ? b.picture : b.data; }

bool SameCanvas(const CanvasBuffer& a, const CanvasBuffer& b) {
  return Picture(a) == Picture(b) && a.width == b.width && a.height == b.height &&
         a.stride == b.stride && a.scale == b.scale;
}

bool HasPixels(const CanvasBuffer& b) { return b.data != nullptr && b.width >= 1 && b.height >= 1; }

}  // namespace

CommandList CanvasHistory::StartFrame() {
  CommandList list = std::move(spare_);
  list.Clear();
  return list;
}

const CommandList& CanvasHistory::EndFrame(const CanvasBuffer& buffer, CommandList frame) {
  damage_.clear();
  recomposedAll_ = false;
  const Rect whole{0, 0, buffer.width, buffer.height};
  if (!HasPixels(buffer)) {
    // Nothing drawn, and whatever buffer comes next holds nothing known.
    Forget();
  } else if (!frame.cleared) {
    // Drawn over whatever the buffer held: no list describes the result any more.
    if (!frame.commands.empty()) {
      damage_.push_back(whole);
      recomposedAll_ = true;
      Forget();
    }
  } else {
    const bool comparable = SameCanvas(shown_, buffer) && previous_.cleared &&
                            SameColour(previous_.clearColour, frame.clearColour);
    if (!comparable || !FindDamage(buffer, frame)) {
      damage_.assign(1, whole);
      recomposedAll_ = true;
    }
    // The old reference has to move out before the new frame replaces it. The returned list stays
    // in place until the next EndFrame.
    spare_ = std::move(previous_);
    previous_ = std::move(frame);
    shown_ = buffer;
    return previous_;
  }
  // Not the last frame to compare with: the list only lends its storage to the next one.
  spare_ = std::move(frame);
  return spare_;
}

bool CanvasHistory::FindDamage(const CanvasBuffer& buffer, const CommandList& frame) {
  const double limit = fullShare_ * static_cast<double>(buffer.width) * buffer.height;
  changes_.Reset(limit);
  if (!damage::FindChanges(previous_.commands, frame.commands, buffer, changes_)) return false;
  region_.Union(changes_.rects(), damage_);
  if (damage::WidenForSlantedLines(damage_, frame, buffer)) {
    // Two rectangles side by side can both become full width and overlap; a second union makes
    // them disjoint again, so Area counts no pixel twice. It needs a separate input because Union
    // clears its output first.
    widened_.assign(damage_.begin(), damage_.end());
    region_.Union(widened_, damage_);
  }
  if (damage::Area(damage_) > limit) {
    damage_.clear();
    return false;
  }
  return true;
}

}  // namespace kolmira::render
