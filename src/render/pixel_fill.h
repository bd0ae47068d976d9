#pragma once

// Solid boxes of whole device pixels straight into premultiplied ARGB32 rows, to the byte as
// cairo leaves them: cairo turns a rectangle on whole pixels into a box, which pixman fills (an
// opaque colour) or blends over (any other), so that is all the work such a rectangle needs.
// Skipping cairo's path building, scan conversion and compositor set-up for each rectangle is
// what takes a full frame down to the cost of its pixels.

#include <cstddef>
#include <cstdint>

namespace kolmira::render {

// A solid colour as cairo keeps it for the image surface: each component held to 0..1, times
// alpha (doubles), scaled to 16 bits and rounded, then the top 8 bits of each; ARGB32,
// premultiplied.
std::uint32_t PremultipliedPixel(float red, float green, float blue, float alpha);

// The instruction sets a kernel is written for, from the plainest.
enum class FillIsa { Scalar, Sse2, Avx2 };

// Whether this processor runs the kernel (checked once, at run time).
bool FillIsaSupported(FillIsa isa);
// The fastest supported kernel.
FillIsa BestFillIsa();
const char* FillIsaName(FillIsa isa);

// Device pixels [x0, x1) x [y0, y1) of rows `stride` bytes apart, already clipped: the pixel
// blended over each (each byte src + dst * (255 - alpha) / 255, rounded and saturated as pixman
// does), or written where it is opaque; a fully transparent pixel leaves them as they are.
void FillBox(std::uint8_t* data, std::ptrdiff_t stride, int x0, int y0, int x1, int y1,
             std::uint32_t pixel);
// The same with a given kernel, which must be supported (tests and benchmarks compare them).
void FillBoxWith(FillIsa isa, std::uint8_t* data, std::ptrdiff_t stride, int x0, int y0, int x1,
                 int y1, std::uint32_t pixel);

}  // namespace kolmira::render
