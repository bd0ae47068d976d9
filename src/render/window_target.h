#pragma once

#include <memory>

#include "platform/render_target.h"
#include "platform/window.h"
#include "render/damage/canvas_history.h"

namespace kolmira::render {

// The main window's render factory: targets that draw with cairo into the window's own canvas
// buffer, which the window keeps while its size holds, so a frame allocates no pixels. The
// factory keeps the window's last frame, so a frame recomposes and presents only what changed
// on it. One factory serves one surface; a target for another surface starts the history over.
class WindowRenderFactory final : public platform::RenderFactory {
 public:
  std::unique_ptr<platform::RenderTarget> CreateWindowTarget(platform::Window& window,
                                                             int pixelWidth,
                                                             int pixelHeight) override;
  // The same over any surface the picture is shown on.
  std::unique_ptr<platform::RenderTarget> CreateSurfaceTarget(platform::CanvasSurface& surface,
                                                              int pixelWidth, int pixelHeight);

 private:
  CanvasHistory history_;
  const platform::CanvasSurface* surface_ = nullptr;
};

}  // namespace kolmira::render
