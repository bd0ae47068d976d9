#include <QPointer>
#include <QWidget>
#include <algorithm>
#include <memory>
#include <span>
#include <vector>

#include "platform/cairo_canvas.h"
#include "platform/render_target.h"
#include "platform/window.h"

namespace platform {

namespace {

// Draws into the window's own canvas buffer, which the window keeps while its size holds, so
// a frame allocates no pixels. Only what changed since the window's last frame is recomposed
// and shown.
class WindowCanvasTarget final : public CairoCanvasTarget {
 public:
  WindowCanvasTarget(Window& window, const CanvasBuffer& buffer, CanvasHistory& history)
      : CairoCanvasTarget(buffer, 0, &history), window_(window) {}

  void EndDraw() override {
    CairoCanvasTarget::EndDraw();
    if (!damage().empty()) window_.PresentCanvas(std::span<const Rect>(damage()));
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
    return std::make_unique<WindowCanvasTarget>(window, buffer, HistoryOf(window));
  }

 private:
  // A window's last frame. Keyed by the desktop window, which a guarded pointer notices going,
  // so a window made later at the same address never inherits a picture it does not show.
  struct WindowHistory {
    QPointer<QWidget> host;
    CanvasHistory history;
  };

  CanvasHistory& HistoryOf(Window& window) {
    QWidget* host = window.NativeWidget();
    std::erase_if(windows_, [](const std::unique_ptr<WindowHistory>& w) { return w->host.isNull(); });
    for (const auto& w : windows_) {
      if (w->host == host) return w->history;
    }
    windows_.push_back(std::make_unique<WindowHistory>());
    windows_.back()->host = host;
    return windows_.back()->history;
  }

  std::vector<std::unique_ptr<WindowHistory>> windows_;
};

}  // namespace

std::unique_ptr<RenderFactory> CreateCairoRenderFactory() {
  return std::make_unique<CairoRenderFactory>();
}

}  // namespace platform
