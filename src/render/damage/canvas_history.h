#pragma once

#include <vector>

#include "platform/canvas_buffer.h"
#include "platform/geometry.h"
#include "render/damage/damage.h"
#include "render/draw_command.h"

namespace kolmira::render {

// What a canvas buffer shows, kept from one frame to the next so that a frame recomposes only
// what changed. A frame's commands are compared with the last frame's: where the canvas, its
// scale and the clear are the same, the damage is the union of the device bounds of the
// commands that went and the commands that came, and only it is recomposed (every command
// touching it, in order). Anything else, or damage past `fullShare` of the canvas, recomposes
// the whole canvas. Either way the buffer ends up byte for byte as a full recomposition
// leaves it.
//
// A frame takes its list from StartFrame and hands it back to EndFrame, so a steady picture
// allocates nothing: the lists of the last frame and of the one before take turns. One target
// at a time may draw through a history, into the same buffer every frame (or buffers naming
// the same picture); anything else that writes to that buffer must call Forget.
class CanvasHistory {
 public:
  // bench/damage_bench, one core, 12 interleaved rounds, damage-tracked / full frame taken round
  // by round (the medians' range over two runs, both colour settings, damage in one piece and
  // scattered in eight):
  //   share        50%        60%        70%        80%        90%
  //   1920x1080    0.41-0.62  0.56-0.80  0.67-0.90  0.71-0.95  0.70-1.09
  //   3840x2160    0.57-0.79  0.71-0.88  0.80-1.01  0.86-1.09  0.93-1.18
  // Since fills on whole pixels skip cairo a full frame costs half what it did, and past 60% the
  // saving goes at 3840x2160 (the rounds spread by about 10%).
  static constexpr double kDefaultFullShare = 0.6;

  explicit CanvasHistory(double fullShare = kDefaultFullShare) : fullShare_(fullShare) {}

  // An empty list for a frame to record into.
  CommandList StartFrame();
  // Takes the frame recorded for `buffer` and works out its damage (below). Returns the frame,
  // which the history now holds: the caller plays it into the buffer over each damage rectangle.
  const CommandList& EndFrame(const platform::CanvasBuffer& buffer, CommandList frame);

  // The device pixels the last frame changed, as disjoint rectangles: the whole canvas after a
  // full recomposition, none when nothing changed. Only these need recomposing and presenting.
  const std::vector<platform::Rect>& damage() const { return damage_; }
  // Whether the last frame recomposed the whole canvas.
  bool recomposedAll() const { return recomposedAll_; }
  // The next frame recomposes the whole canvas.
  void Forget() { shown_ = platform::CanvasBuffer{}; }

 private:
  // The damage from `previous_` to `frame` into damage_; false when it is to be recomposed whole.
  bool FindDamage(const platform::CanvasBuffer& buffer, const CommandList& frame);

  double fullShare_;
  CommandList previous_;
  CommandList spare_;
  // The buffer that `previous_` was composed into; no data: nothing known.
  platform::CanvasBuffer shown_;
  std::vector<platform::Rect> damage_;
  bool recomposedAll_ = false;
  damage::Changes changes_;
  damage::Region region_;
  std::vector<platform::Rect> widened_;
};

}  // namespace kolmira::render
