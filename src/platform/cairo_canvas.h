#pragma once

#include <cairo.h>

#include <cstdint>
#include <vector>

#include "platform/render_target.h"
#include "platform/window.h"

namespace platform {

// A render target that draws into a CanvasBuffer with cairo. EndDraw finishes the drawing and
// shows nothing: the window's target (CreateCairoRenderFactory) presents on top of it.
//
// Drawing is deferred: the calls of a frame are kept and EndDraw plays them back band by band
// of rows, so each band is cleared and blended while it sits in cache rather than the whole
// canvas making trips to memory for every layer. The buffer holds the frame after EndDraw.
class CairoCanvasTarget : public RenderTarget {
 public:
  // `bandRows` fixes the height of a band in device rows; 0 picks one that fits the cache.
  explicit CairoCanvasTarget(const CanvasBuffer& buffer, int bandRows = 0);
  ~CairoCanvasTarget() override;
  CairoCanvasTarget(const CairoCanvasTarget&) = delete;
  CairoCanvasTarget& operator=(const CairoCanvasTarget&) = delete;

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
  // One drawing call, kept until EndDraw. Geometry in canvas units; `top` and `bottom` are the
  // device rows it can touch.
  struct Op {
    enum class Kind : std::uint8_t { Clear, Fill, Line } kind;
    ColorF colour;
    float x0, y0, x1, y1;  // Fill: the rectangle. Line: from, to.
    float width;           // Line only
    double top, bottom;
  };

  void Play(cairo_t* cr, int bandTop, int bandBottom);

  CanvasBuffer buffer_;
  bool empty_ = true;
  int bandRows_ = 0;
  // The canvas extent in canvas units.
  double extentX_ = 0.0;
  double extentY_ = 0.0;
  std::vector<Op> ops_;
};

}  // namespace platform
