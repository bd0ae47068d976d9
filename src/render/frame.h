#pragma once

// One frame, in the order it is taken: begin, clear, the grid when it is on, the rectangles
// (generated into the store when generation is on, then painted), end. The main window runs
// each step from its message's handler; tests and benchmarks compose frames of their own
// model with ComposeFrame. Either way the steps are the functions below.

#include <cstdint>
#include <functional>
#include <optional>

#include "model/colour_settings.h"
#include "model/random_source.h"
#include "model/rect_entry.h"
#include "model/rect_store.h"
#include "platform/render_target.h"

namespace kolmira::render {

// The steps of a frame, each run to its end before the next.
class FrameSteps {
 public:
  virtual void Clear() = 0;
  virtual void DrawGrid() = 0;
  virtual void DrawRects() = 0;

 protected:
  ~FrameSteps() = default;
};

// Begins drawing, takes the steps in order (the grid only when `grid`) and ends drawing.
void RunFrame(platform::RenderTarget& target, bool grid, FrameSteps& steps);

// The clear step: the whole canvas opaque black.
void ClearCanvas(platform::RenderTarget& target);

// The grid step is DrawGrid (render/composition.h).

// The rectangles step. On a canvas without area, nothing: no rectangle is generated and none
// painted. Otherwise `generate`, when there is one (generation is on), is called with the
// canvas size to put the frame's new rectangle into the store; then the store is painted.
void DrawRects(platform::RenderTarget& target, const RectStore& store,
               const std::function<void(SizeF)>& generate,
               std::optional<platform::SolidBrush>& brush);

// A model to compose frames from without a window: the store painted and generated into, and
// what a new rectangle is drawn from.
struct FrameModel {
  RectStore& store;
  RandomSource& random;
  ColourSettings settings{};
  std::int32_t maxRects = 500;
  bool generate = true;
  bool grid = false;
};

// One frame of the model on the target, every step called straight.
void ComposeFrame(platform::RenderTarget& target, FrameModel& model);

}  // namespace kolmira::render
