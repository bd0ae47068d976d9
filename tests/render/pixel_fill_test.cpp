#include "render/pixel_fill.h"

#include <cairo.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace kolmira::render {
namespace {

constexpr int kWidth = 53;
constexpr int kHeight = 9;

// Bytes of every value, premultiplied or not: pixman saturates what does not add up, and so must
// the kernels.
std::vector<std::uint32_t> Noise(unsigned seed) {
  std::mt19937 random(seed);
  std::vector<std::uint32_t> v(static_cast<std::size_t>(kWidth) * kHeight);
  for (std::uint32_t& p : v) p = static_cast<std::uint32_t>(random());
  return v;
}

// The box drawn by cairo itself as a rectangle on whole pixels.
void CairoBox(std::vector<std::uint32_t>& px, int x0, int y0, int x1, int y1, float r, float g,
              float b, float a) {
  cairo_surface_t* s =
      cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(px.data()),
                                          CAIRO_FORMAT_ARGB32, kWidth, kHeight, kWidth * 4);
  cairo_t* cr = cairo_create(s);
  cairo_set_source_rgba(cr, r, g, b, a);
  cairo_rectangle(cr, x0, y0, x1 - x0, y1 - y0);
  cairo_fill(cr);
  cairo_destroy(cr);
  cairo_surface_flush(s);
  cairo_surface_destroy(s);
}

std::string FirstDifference(const std::vector<std::uint32_t>& want,
                            const std::vector<std::uint32_t>& got) {
  for (std::size_t i = 0; i < want.size(); ++i) {
    if (want[i] != got[i]) {
      char text[96];
      std::snprintf(text, sizeof text, "pixel (%zu, %zu): cairo %08x, ours %08x", i % kWidth,
                    i / kWidth, want[i], got[i]);
      return text;
    }
  }
  return {};
}

// Every width from 1 to past two vectors at every offset in a vector (the kernels' heads,
// overlapping tails and small rows), over noise, with alphas at and near both ends.
TEST(PixelFillTest, EveryKernelLeavesCairosBytes) {
  // Out of range too: cairo holds a colour to 0..1.
  const float alphas[] = {-0.25f, 0.0f,   0.002f,          1.0f / 255.0f, 0.3f, 127.0f / 255.0f,
                          0.5f,   0.998f, 254.5f / 255.0f, 1.0f,          1.5f};
  const float colours[][3] = {{1.0f, 0.0f, 128.0f / 255.0f},
                              {1.0f, 1.0f, 1.0f},
                              {1.0f / 255.0f, 77.0f / 255.0f, 254.0f / 255.0f},
                              {1.25f, -0.5f, 0.5f}};
  int cases = 0;
  for (const FillIsa isa : {FillIsa::Scalar, FillIsa::Sse2, FillIsa::Avx2}) {
    if (!FillIsaSupported(isa)) continue;
    SCOPED_TRACE(FillIsaName(isa));
    unsigned seed = 1;
    for (const float a : alphas) {
      for (const auto& c : colours) {
        for (int x0 = 0; x0 < 8; ++x0) {
          for (int w = 1; x0 + w <= kWidth && w <= 20; ++w) {
            std::vector<std::uint32_t> want = Noise(seed);
            std::vector<std::uint32_t> got = want;
            ++seed;
            const int y0 = x0 % 3;
            const int y1 = kHeight - w % 4;
            CairoBox(want, x0, y0, x0 + w, y1, c[0], c[1], c[2], a);
            FillBoxWith(isa, reinterpret_cast<std::uint8_t*>(got.data()), kWidth * 4, x0, y0,
                        x0 + w, y1, PremultipliedPixel(c[0], c[1], c[2], a));
            ASSERT_EQ(FirstDifference(want, got), "") << "box x " << x0 << ".." << x0 + w << ", y "
                                                      << y0 << ".." << y1 << ", alpha " << a;
            ++cases;
          }
        }
      }
    }
  }
  EXPECT_GT(cases, 0);
}

}  // namespace
}  // namespace kolmira::render
