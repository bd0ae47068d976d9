/*
 * Composes a frame by running its steps in a fixed order on one target. ComposeFrame wraps the
 * model in ModelSteps and passes it to RunFrame, which brackets the steps with BeginDraw and
 * EndDraw.
 */
#include "render/frame.h"

#include "model/generator.h"
#include "render/composition.h"

namespace kolmira::render {

void RunFrame(platform::RenderTarget& target, bool grid, FrameSteps& steps) {
  target.BeginDraw();
  // Clear has to precede the other steps: the cairo canvas drops the commands recorded before it.
  steps.Clear();
  if (grid) steps.DrawGrid();
  steps.DrawRects();
  target.EndDraw();
}

void ClearCanvas(platform::RenderTarget& target) {
  target.Clear(platform::ColorF{0.0f, 0.0f, 0.0f, 1.0f});
}

void DrawRects(platform::RenderTarget& target, const RectStore& store,
               const std::function<void(SizeF)>& generate,
               std::optional<platform::SolidBrush>& brush) {
  const SizeF size = target.GetSize();
  // Negated so that a NaN extent, which fails every comparison, returns here too.
  if (!(size.width > 0.0f && size.height > 0.0f)) return;
  // Generation runs before painting, but PaintStore skips the newest entry, so a rectangle added
  // now stays unpainted until another follows it.
  if (generate) generate(size);
  PaintStore(target, store, brush);
}

namespace {

// The steps called straight on the model.
class ModelSteps final : public FrameSteps {
 public:
  ModelSteps(platform::RenderTarget& target, FrameModel& model) : target_(target), model_(model) {}

  void Clear() override { ClearCanvas(target_); }
  // Needs the qualifier, since the member of the same name hides the free function.
  void DrawGrid() override { render::DrawGrid(target_, brush_); }
  void DrawRects() override {
    std::function<void(SizeF)> generate;
    if (model_.generate) {
      generate = [this](SizeF canvas) {
        GenerateRect(canvas, model_.settings, model_.maxRects, model_.store, model_.random);
      };
    }
    render::DrawRects(target_, model_.store, generate, brush_);
  }

 private:
  platform::RenderTarget& target_;
  FrameModel& model_;
  std::optional<platform::SolidBrush> brush_;
};

}  // namespace

void ComposeFrame(platform::RenderTarget& target, FrameModel& model) {
  ModelSteps steps(target, model);
  RunFrame(target, model.grid, steps);
}

}  // namespace kolmira::render
