/*
 * Adds a rectangle when asked, then counts what to paint.
 */
#include "model/frame_tick.h"

namespace kolmira {

std::uint64_t FrameTick::Tick(SizeF canvas, std::int32_t maxRects, bool generate) {
  // The negated test also catches NaN sizes.
  if (!(canvas.width > 0.0f && canvas.height > 0.0f)) return 0;
  if (generate) GenerateRect(canvas, settings_, maxRects, store_, random_);
  return PaintCount(store_);
}

}  // namespace kolmira
