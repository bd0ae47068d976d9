#pragma once

#include <cairo.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/render_target.h"
#include "platform/window.h"

namespace platform {

// One drawing call of a frame, kept until the frame ends, in canvas units as it is played back.
// Without padding, so that two calls compare as bytes: the same bytes draw the same pixels.
struct DrawCommand {
  enum class Kind : std::uint32_t { Fill, Line };
  ColorF colour;
  float x0, y0, x1, y1;  // Fill: the rectangle. Line: from, to.
  float width;           // Line only
  Kind kind;

  bool Draws(const DrawCommand& o) const { return std::memcmp(this, &o, sizeof *this) == 0; }
  // A line neither horizontal nor vertical. Cairo's scan conversion of such a polygon depends
  // on where a surface's left edge lies, so it is replayed only in rows of the full width.
  bool Slanted() const { return kind == Kind::Line && x0 != x1 && y0 != y1; }
};
static_assert(sizeof(DrawCommand) == 10 * 4, "no padding in a command");

// The calls of one frame from its clear on (a clear hides everything before it).
struct CommandList {
  std::vector<DrawCommand> commands;
  bool cleared = false;
  ColorF clearColour{};
  int slanted = 0;  // how many of the commands are

  // Keeps the storage: a frame's recording reuses the last one's.
  void Clear() {
    commands.clear();
    cleared = false;
    slanted = 0;
  }
};

// What a canvas buffer shows, kept from one frame to the next so that a frame recomposes only
// what changed. A frame's commands are compared with the last frame's: where the canvas, its
// scale and the clear are the same, the damage is the union of the device bounds of the
// commands that went and the commands that came, and only it is cleared and replayed (every
// command touching it, in order). Anything else, or damage past `fullShare` of the canvas,
// recomposes the whole canvas. Either way the buffer ends up byte for byte as a full
// recomposition leaves it.
//
// The two command lists swap roles each frame, so a steady picture allocates nothing. One
// target at a time may draw through a history, into the same buffer every frame; anything else
// that writes to that buffer must call Forget.
class CanvasHistory {
 public:
  // bench/damage_bench: recomposing a share of the canvas costs little more than that share of
  // a full frame, in one piece or scattered in eight, and still saves 7 to 12% at 80%; past
  // that the saving goes, and at the whole canvas scattered damage costs more than a full frame.
  static constexpr double kDefaultFullShare = 0.8;

  explicit CanvasHistory(double fullShare = kDefaultFullShare);
  ~CanvasHistory();
  CanvasHistory(const CanvasHistory&) = delete;
  CanvasHistory& operator=(const CanvasHistory&) = delete;

  // The device pixels the last frame changed, as disjoint rectangles: the whole canvas after a
  // full recomposition, none when nothing changed. Only these need presenting.
  const std::vector<Rect>& damage() const { return damage_; }
  // Whether the last frame recomposed the whole canvas.
  bool recomposedAll() const { return recomposedAll_; }
  // The next frame recomposes the whole canvas.
  void Forget();

 private:
  friend class CairoCanvasTarget;

  // Plays `current_` into `buffer`, sets the damage and keeps `current_` as the last frame.
  void Compose(const CanvasBuffer& buffer, int bandRows);
  // The damage from `previous_` to `current_` into damage_; false when it passes the share.
  bool FindDamage(const CanvasBuffer& buffer);
  // Notes a changed command's pixels; false once the frame is sure to be recomposed whole.
  bool AddDamage(const Rect& r);
  // The union of the rectangles into damage_, as disjoint ones or, when many, their bounding box.
  void TakeRegion(const std::vector<Rect>& rects);

  double fullShare_;
  CommandList previous_;
  CommandList current_;
  // The buffer that `previous_` was composed into; no data: nothing known.
  CanvasBuffer shown_;
  std::vector<Rect> damage_;
  bool recomposedAll_ = false;
  // The device bounds of the commands that changed, their bounding box, and the most damage
  // recomposed in part (pixels).
  std::vector<Rect> changed_;
  Rect changedBox_;
  double limit_ = 0.0;
  cairo_region_t* region_ = nullptr;
};

// A render target that draws into a CanvasBuffer with cairo. EndDraw finishes the drawing and
// shows nothing: the window's target (CreateCairoRenderFactory) presents on top of it.
//
// Drawing is deferred: the calls of a frame are kept and EndDraw plays them back band by band
// of rows, so each band is cleared and blended while it sits in cache rather than the whole
// canvas making trips to memory for every layer. The buffer holds the frame after EndDraw.
// With a history, EndDraw replays only what changed since the history's last frame.
class CairoCanvasTarget : public RenderTarget {
 public:
  // `bandRows` fixes the height of a band in device rows; 0 picks one that fits the cache.
  // Without a history every frame recomposes the whole canvas.
  explicit CairoCanvasTarget(const CanvasBuffer& buffer, int bandRows = 0,
                             CanvasHistory* history = nullptr);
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
  // What the last EndDraw changed, device pixels (see CanvasHistory::damage).
  const std::vector<Rect>& damage() const { return history_->damage(); }

 private:
  CanvasBuffer buffer_;
  bool empty_ = true;
  int bandRows_ = 0;
  // The canvas extent in canvas units.
  double extentX_ = 0.0;
  double extentY_ = 0.0;
  CanvasHistory own_{1.0};
  CanvasHistory* history_;
  CommandList& list_;
};

}  // namespace platform
