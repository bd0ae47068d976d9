#pragma once

#include <cairo.h>

#include "platform/render_target.h"
#include "platform/window.h"

namespace platform {

// A render target that draws into a CanvasBuffer with cairo. EndDraw finishes the drawing and
// shows nothing: the window's target (CreateCairoRenderFactory) presents on top of it.
class CairoCanvasTarget : public RenderTarget {
 public:
  explicit CairoCanvasTarget(const CanvasBuffer& buffer);
  ~CairoCanvasTarget() override;

  void BeginDraw() override;
  void Clear(ColorF colour) override;
  void SetTransformIdentity() override;
  SizeF GetSize() const override;
  SolidBrush CreateSolidColorBrush(ColorF colour) override;
  void FillRectangle(const RectF& rect, const SolidBrush& brush) override;
  void DrawLine(PointF from, PointF to, const SolidBrush& brush, float strokeWidth) override;
  void EndDraw() override;

  const CanvasBuffer& buffer() const { return buffer_; }

 private:
  CanvasBuffer buffer_;
  cairo_surface_t* surface_ = nullptr;
  cairo_t* cr_ = nullptr;
};

}  // namespace platform
