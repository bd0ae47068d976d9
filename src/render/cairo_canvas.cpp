#include "render/cairo_canvas.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "render/damage/canvas_history.h"
#include "render/playback.h"

namespace kolmira::render {

using platform::ColorF;

namespace {

// Geometry beyond this margin around the canvas cannot show; clamping to it keeps cairo's
// 24.8 fixed point far from overflow and lets it skip clipping work.
constexpr double kOffCanvasMargin = 2.0;

}  // namespace

CairoCanvasTarget::CairoCanvasTarget(const platform::CanvasBuffer& buffer, int bandRows,
                                     CanvasHistory* history, WholePixelFills fills)
    : buffer_(buffer), fills_(fills), history_(history) {
  if (buffer_.scale <= 0.0) buffer_.scale = 1.0;
  if (history_) {
    list_ = history_->StartFrame();
  } else {
    list_.commands.reserve(1024);
  }
  // An empty canvas (a zero-size client) still makes a target: every call then draws nothing.
  empty_ = buffer_.data == nullptr || buffer_.width < 1 || buffer_.height < 1;
  if (empty_) return;
  extentX_ = static_cast<double>(buffer_.width) / buffer_.scale;
  extentY_ = static_cast<double>(buffer_.height) / buffer_.scale;
  bandRows_ = bandRows;
}

CairoCanvasTarget::~CairoCanvasTarget() = default;

void CairoCanvasTarget::BeginDraw() { list_.Clear(); }

void CairoCanvasTarget::Clear(ColorF colour) {
  if (empty_) return;
  // A clear hides everything before it.
  list_.Clear();
  list_.cleared = true;
  list_.clearColour = colour;
}

// The transform is always the identity in canvas units: device pixels are canvas units times
// the display scale, which every band applies when it plays back.
void CairoCanvasTarget::SetTransformIdentity() {}

platform::SizeF CairoCanvasTarget::GetSize() const {
  return platform::SizeF{
      static_cast<float>(static_cast<double>(std::max(buffer_.width, 0)) / buffer_.scale),
      static_cast<float>(static_cast<double>(std::max(buffer_.height, 0)) / buffer_.scale)};
}

platform::SolidBrush CairoCanvasTarget::CreateSolidColorBrush(ColorF colour) {
  return platform::SolidBrush{colour};
}

void CairoCanvasTarget::FillRectangle(const platform::RectF& rect,
                                      const platform::SolidBrush& brush) {
  if (empty_) return;
  const double x0 = std::clamp(static_cast<double>(std::min(rect.left, rect.right)),
                               -kOffCanvasMargin, extentX_ + kOffCanvasMargin);
  const double x1 = std::clamp(static_cast<double>(std::max(rect.left, rect.right)),
                               -kOffCanvasMargin, extentX_ + kOffCanvasMargin);
  const double y0 = std::clamp(static_cast<double>(std::min(rect.top, rect.bottom)),
                               -kOffCanvasMargin, extentY_ + kOffCanvasMargin);
  const double y1 = std::clamp(static_cast<double>(std::max(rect.top, rect.bottom)),
                               -kOffCanvasMargin, extentY_ + kOffCanvasMargin);
  // Also false for NaN: such a rectangle has no area to fill.
  if (!(x1 > x0) || !(y1 > y0) || x1 <= 0.0 || x0 >= extentX_ || y1 <= 0.0 || y0 >= extentY_)
    return;
  list_.commands.push_back(DrawCommand{brush.colour, static_cast<float>(x0), static_cast<float>(y0),
                                       static_cast<float>(x1), static_cast<float>(y1), 0.0f,
                                       DrawCommand::Kind::Fill});
}

void CairoCanvasTarget::DrawLine(platform::PointF from, platform::PointF to,
                                 const platform::SolidBrush& brush, float strokeWidth) {
  if (empty_ || !(strokeWidth > 0.0f) || !std::isfinite(strokeWidth) || !std::isfinite(from.x) ||
      !std::isfinite(from.y) || !std::isfinite(to.x) || !std::isfinite(to.y)) {
    return;
  }
  const DrawCommand c{brush.colour,           from.x, from.y, to.x, to.y, strokeWidth,
                      DrawCommand::Kind::Line};
  list_.commands.push_back(c);
  if (c.Slanted()) ++list_.slanted;
}

void CairoCanvasTarget::EndDraw() {
  if (history_) {
    const CommandList& frame = history_->EndFrame(buffer_, std::move(list_));
    for (const platform::Rect& r : history_->damage()) {
      PlayBanded(buffer_, frame, r, bandRows_, fills_);
    }
    list_ = CommandList{};
    return;
  }
  // Without a history, anything drawn recomposes the whole canvas.
  if (!empty_ && (list_.cleared || !list_.commands.empty())) {
    PlayBanded(buffer_, list_, platform::Rect{0, 0, buffer_.width, buffer_.height}, bandRows_,
               fills_);
  }
  list_.Clear();
}

}  // namespace kolmira::render
