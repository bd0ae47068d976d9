#pragma once

#include <cstdint>
#include <span>

#include "platform/geometry.h"

namespace platform {

// Pixels that a window shows as its canvas: premultiplied ARGB32 in native byte order (the
// layout of cairo's CAIRO_FORMAT_ARGB32 and QImage::Format_ARGB32_Premultiplied).
struct CanvasBuffer {
  std::uint8_t* data = nullptr;
  int width = 0;       // device pixels
  int height = 0;      // device pixels
  int stride = 0;      // bytes
  double scale = 1.0;  // device pixels per canvas unit
  // What the pixels hold, where it is not the memory itself: buffers that take turns as one
  // surface's canvas name the same picture, and each is repaired to it before it is handed out.
  // Null: the buffer at `data` is its own.
  const void* picture = nullptr;
};

// Where a frame is drawn and shown: a buffer kept while its size holds, of which only the
// rectangles a frame changed are presented. A window's canvas is one; so is any other drawable
// the picture is shown on.
class CanvasSurface {
 public:
  virtual ~CanvasSurface() = default;
  // The buffer to draw into, of this many device pixels; its contents are those last presented
  // for as long as the size holds.
  virtual CanvasBuffer& Canvas(int pixelWidth, int pixelHeight) = 0;
  // Shows the given device-pixel rectangles of the buffer on the screen, at once.
  virtual void PresentCanvas(std::span<const Rect> devicePixels) = 0;
};

}  // namespace platform
