#pragma once

#include "platform/canvas_buffer.h"
#include "platform/geometry.h"
#include "render/draw_command.h"

namespace kolmira::render {

// How fills on whole device pixels are played.
enum class WholePixelFills {
  // Straight into the rows, skipping cairo's path building and compositor for each (the
  // program's way).
  Direct,
  // Through cairo like every other call, as frames were drawn before (bench/frame_bench keeps
  // that way to compare).
  ThroughCairo,
};

// Recomposes a pixel-aligned area of the buffer from a frame's list: its clear, then every
// command that touches the area, in order. The area is played in bands of rows, `bandRows`
// high or, for 0, as many as fit the cache at the area's width, so that each band is cleared
// and blended while it sits in cache rather than the whole canvas making trips to memory for
// every layer. Any area, in any bands, comes out as the same area of a full recomposition, to
// the bit; slanted lines only keep to that in rows of the full width.
void PlayBanded(const platform::CanvasBuffer& buffer, const CommandList& list,
                const platform::Rect& area, int bandRows,
                WholePixelFills fills = WholePixelFills::Direct);

// The rows of a band over an area `width` pixels wide, when the caller fixes none.
int CacheBandRows(int width);

}  // namespace kolmira::render
