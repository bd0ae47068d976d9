#include <algorithm>
#include <memory>

#include "platform/cairo_canvas.h"
#include "platform/render_target.h"
#include "platform/window.h"

namespace platform {

namespace {

// Draws into the window's own canvas buffer, which the window keeps while its size holds, so
// a frame allocates no pixels. Ending the frame shows it and waits for the display's refresh.
class WindowCanvasTarget final : public CairoCanvasTarget {
 public:
  WindowCanvasTarget(Window& window, const CanvasBuffer& buffer)
      : CairoCanvasTarget(buffer), window_(window) {}

  void EndDraw() override {
    CairoCanvasTarget::EndDraw();
    const CanvasBuffer& b = buffer();
    if (b.width > 0 && b.height > 0) window_.PresentCanvas(Rect{0, 0, b.width, b.height});
    // Also for an empty client: frames keep the display's pace either way.
    window_.WaitForNextRefresh();
  }

 private:
  Window& window_;
};

class CairoRenderFactory final : public RenderFactory {
 public:
  std::unique_ptr<RenderTarget> CreateWindowTarget(Window& window, int pixelWidth,
                                                   int pixelHeight) override {
    if (!window.Exists()) return nullptr;
    // A zero-size client still gets a target: its frame clears (nothing) and reports size 0.
    const CanvasBuffer& buffer = window.Canvas(std::max(pixelWidth, 0), std::max(pixelHeight, 0));
    return std::make_unique<WindowCanvasTarget>(window, buffer);
  }
};

}  // namespace

std::unique_ptr<RenderFactory> CreateCairoRenderFactory() {
  return std::make_unique<CairoRenderFactory>();
}

}  // namespace platform
