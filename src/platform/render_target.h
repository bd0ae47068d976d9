#pragma once

#include <cstdint>
#include <memory>

#include "platform/geometry.h"

namespace platform {

class Window;

// A solid-colour brush. Cheap to make and to drop: a brush is released by letting it go.
struct SolidBrush {
  ColorF colour;
};

// A 2-D drawing surface bound to a window for one frame. Coordinates are canvas units
// (device-independent pixels); the target maps them onto device pixels.
class RenderTarget {
 public:
  virtual ~RenderTarget() = default;

  virtual void BeginDraw() = 0;
  virtual void Clear(ColorF colour) = 0;
  // Canvas units map straight onto the target (times the display scale).
  virtual void SetTransformIdentity() = 0;
  // The canvas size in canvas units.
  virtual SizeF GetSize() const = 0;
  virtual SolidBrush CreateSolidColorBrush(ColorF colour) = 0;
  // The rectangle blended over what is there by the brush's alpha, antialiased at the edges.
  virtual void FillRectangle(const RectF& rect, const SolidBrush& brush) = 0;
  // A solid line of the given width (canvas units) between two points.
  virtual void DrawLine(PointF from, PointF to, const SolidBrush& brush, float strokeWidth) = 0;
  // Shows what was drawn in the window, at once: frames come no faster than the display
  // refreshes because their requests do not (RequestLine::SleepUntilNextRefreshTick).
  virtual void EndDraw() = 0;
};

// Makes render targets for windows (one a frame).
class RenderFactory {
 public:
  virtual ~RenderFactory() = default;
  // A target for the window's client area of pixelWidth x pixelHeight device pixels, or
  // nullptr when none can be made.
  virtual std::unique_ptr<RenderTarget> CreateWindowTarget(Window& window, int pixelWidth,
                                                           int pixelHeight) = 0;
};

}  // namespace platform
