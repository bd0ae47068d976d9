#pragma once

#include "platform/canvas_buffer.h"
#include "platform/render_target.h"
#include "render/draw_command.h"
#include "render/playback.h"

namespace kolmira::render {

class CanvasHistory;

// A render target that draws into a CanvasBuffer with cairo. EndDraw finishes the drawing and
// shows nothing: the window's target (render/window_target.h) presents on top of it.
//
// Drawing is deferred: the calls of a frame are recorded and EndDraw plays them back band by
// band of rows (PlayBanded). The buffer holds the frame after EndDraw. With a history, EndDraw
// recomposes only what changed since the history's last frame; without one, the whole canvas.
class CairoCanvasTarget : public platform::RenderTarget {
 public:
  // `bandRows` fixes the height of a band in device rows; 0 picks one that fits the cache.
  explicit CairoCanvasTarget(const platform::CanvasBuffer& buffer, int bandRows = 0,
                             CanvasHistory* history = nullptr,
                             WholePixelFills fills = WholePixelFills::Direct);
  ~CairoCanvasTarget() override;
  CairoCanvasTarget(const CairoCanvasTarget&) = delete;
  CairoCanvasTarget& operator=(const CairoCanvasTarget&) = delete;

  void BeginDraw() override;
  void Clear(platform::ColorF colour) override;
  void SetTransformIdentity() override;
  platform::SizeF GetSize() const override;
  platform::SolidBrush CreateSolidColorBrush(platform::ColorF colour) override;
  void FillRectangle(const platform::RectF& rect, const platform::SolidBrush& brush) override;
  void DrawLine(platform::PointF from, platform::PointF to, const platform::SolidBrush& brush,
                float strokeWidth) override;
  void EndDraw() override;

  const platform::CanvasBuffer& buffer() const { return buffer_; }

 private:
  platform::CanvasBuffer buffer_;
  bool empty_ = true;
  int bandRows_ = 0;
  WholePixelFills fills_;
  // The canvas extent in canvas units.
  double extentX_ = 0.0;
  double extentY_ = 0.0;
  CanvasHistory* history_;
  CommandList list_;
};

}  // namespace kolmira::render
