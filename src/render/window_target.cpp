#include "render/window_target.h"

#include <algorithm>
#include <span>

#include "render/cairo_canvas.h"

namespace kolmira::render {

namespace {

// Presents what the frame changed. The frame clock keeps the display's pace, not the end of a
// frame.
class WindowCanvasTarget final : public CairoCanvasTarget {
 public:
  WindowCanvasTarget(platform::CanvasSurface& surface, const platform::CanvasBuffer& buffer,
                     CanvasHistory& history)
      : CairoCanvasTarget(buffer, 0, &history), surface_(surface), history_(history) {}

  void EndDraw() override {
    CairoCanvasTarget::EndDraw();
    const std::vector<platform::Rect>& damage = history_.damage();
    if (!damage.empty()) surface_.PresentCanvas(std::span<const platform::Rect>(damage));
  }

 private:
  platform::CanvasSurface& surface_;
  const CanvasHistory& history_;
};

}  // namespace

std::unique_ptr<platform::RenderTarget> WindowRenderFactory::CreateWindowTarget(
    platform::Window& window, int pixelWidth, int pixelHeight) {
  if (!window.Exists()) return nullptr;
  return CreateSurfaceTarget(window, pixelWidth, pixelHeight);
}

std::unique_ptr<platform::RenderTarget> WindowRenderFactory::CreateSurfaceTarget(
    platform::CanvasSurface& surface, int pixelWidth, int pixelHeight) {
  if (&surface != surface_) {
    history_.Forget();
    surface_ = &surface;
  }
  // A zero-size client still gets a target: its frame clears (nothing) and reports size 0.
  const platform::CanvasBuffer& buffer =
      surface.Canvas(std::max(pixelWidth, 0), std::max(pixelHeight, 0));
  return std::make_unique<WindowCanvasTarget>(surface, buffer, history_);
}

}  // namespace kolmira::render
