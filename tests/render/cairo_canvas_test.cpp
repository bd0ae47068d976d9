/*
 * Draws through CairoCanvasTarget into a pixel buffer in memory and compares the pixels with
 * values worked out by plain arithmetic. Fills and lines are opaque white on opaque black, which
 * makes each grey level the share of the pixel that is covered. These cases run both as one band
 * and in thin bands, and a larger random scene must come out identical for several band heights.
 * Drawing calls stand between BeginDraw and EndDraw, and the pixels are read only after EndDraw.
 */
#include "render/cairo_canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <tuple>

#include <gtest/gtest.h>

#include "render/pixel_canvas.h"
#include "support/case_name.h"

namespace kolmira::test {
namespace {

// Each drawing case runs in one band and in bands of 3 rows, whose seams it must not show.
constexpr int kOneBand = 0;
// Does not divide a canvas of 10 rows evenly, so a short last band is covered too.
constexpr int kThinBands = 3;

// GoogleTest wants unique names made of letters, digits and underscores, so only the banded run
// gets a suffix: "PixelAligned" and "PixelAligned_InBandsOf3". A template, because fill and line
// cases are different types that both have a name.
struct ByNameAndBands {
  template <class Case>
  std::string operator()(const ::testing::TestParamInfo<std::tuple<Case, int>>& p) const {
    const int bands = std::get<1>(p.param);
    return std::string(std::get<0>(p.param).name) +
           (bands == kOneBand ? "" : "_InBandsOf" + std::to_string(bands));
  }
};

using platform::ColorF;
using render::CairoCanvasTarget;

constexpr ColorF kBlack{0.0f, 0.0f, 0.0f, 1.0f};
constexpr ColorF kWhite{1.0f, 1.0f, 1.0f, 1.0f};

// An area in device pixels.
struct DeviceBox {
  // Edges may fall inside a pixel. Right and bottom are where the area ends: a box from 2 to 7
  // covers columns 2 to 6.
  double left;
  double top;
  double right;
  double bottom;
};

// The length two intervals share. The floor at 0 matters: for a pixel apart from the box in both
// directions, two negative lengths would multiply to a positive cover.
double Overlap(double a0, double a1, double b0, double b1) {
  return std::max(0.0, std::min(a1, b1) - std::max(a0, b0));
}

// Opaque white over opaque black: each pixel shows the share of it that the box covers.
auto CoverageOf(DeviceBox box) {
  // Captures the box by value, since the returned function outlives the parameter.
  return [box](int x, int y) {
    // The box is parallel to the axes, so the covered area is the product of the two overlaps. For
    // the box {2.5, 3.25, 6.75, 8.5}, pixel (2, 3) is covered 0.5 * 0.75 = 0.375, which gives 95.6
    // and rounds to 96.
    const double cover =
        Overlap(x, x + 1.0, box.left, box.right) * Overlap(y, y + 1.0, box.top, box.bottom);
    const int v = static_cast<int>(std::lround(255.0 * cover));
    return Argb{255, v, v, v};
  };
}

struct FillCase {
  const char* name;
  // A friend defined in the class is found by argument-dependent lookup, also when the case is
  // printed inside a tuple, and leaves the struct an aggregate that braces can fill.
  friend void PrintTo(const FillCase& c, std::ostream* os) { *os << c.name; }
  double scale;
  int deviceWidth;
  int deviceHeight;
  platform::RectF rect;  // canvas units
  // The rectangle times the scale, cut to the canvas: {2, 2, 6, 4} at 1.5 becomes {3, 3, 9, 6}.
  DeviceBox covered;
};

class FillRectangleTest : public ::testing::TestWithParam<std::tuple<FillCase, int>> {};

TEST_P(FillRectangleTest, CoversExactlyItsAreaAtTheDisplayScale) {
  const FillCase& c = std::get<0>(GetParam());
  PixelCanvas canvas(c.deviceWidth, c.deviceHeight, c.scale);
  CairoCanvasTarget target(canvas.buffer(), std::get<1>(GetParam()));

  const platform::SizeF size = target.GetSize();
  // The target reports canvas units, not device pixels: 30 by 15 pixels at scale 1.5 is 20 by 10.
  EXPECT_FLOAT_EQ(size.width, static_cast<float>(c.deviceWidth / c.scale));
  EXPECT_FLOAT_EQ(size.height, static_cast<float>(c.deviceHeight / c.scale));

  target.BeginDraw();
  target.Clear(kBlack);
  // Identity still means canvas units: the display scale must survive this call, or the cases at
  // 1.5 would land on the wrong pixels.
  target.SetTransformIdentity();
  target.FillRectangle(c.rect, target.CreateSolidColorBrush(kWhite));
  target.EndDraw();

  EXPECT_EQ(Mismatches(canvas, CoverageOf(c.covered)), "");
}

// Shares no length with any pixel of a canvas, so CoverageOf gives black everywhere.
constexpr DeviceBox kNothing{0, 0, 0, 0};

// Each case runs with both band settings. In the half-pixel case, 1 to 2 units becomes 1.5 to 3
// pixels, so pixel (1, 1) is a quarter covered (64), (2, 1) half (128) and (2, 2) fully (255).
INSTANTIATE_TEST_SUITE_P(
    Cases, FillRectangleTest,
    ::testing::Combine(
        ::testing::Values(
            FillCase{"PixelAligned", 1.0, 12, 10, {2, 3, 7, 9}, {2, 3, 7, 9}},
            FillCase{"FractionalEdgesBlendByCoverage",
                     1.0,
                     12,
                     10,
                     {2.5f, 3.25f, 6.75f, 8.5f},
                     {2.5, 3.25, 6.75, 8.5}},
            FillCase{"ZeroWidth", 1.0, 12, 10, {4, 2, 4, 8}, kNothing},
            FillCase{"ZeroHeight", 1.0, 12, 10, {2, 5, 9, 5}, kNothing},
            FillCase{"FarBeyondEveryEdge", 1.0, 12, 10, {-2000, -2000, 2000, 2000}, {0, 0, 12, 10}},
            FillCase{"PartlyOffTheTopLeft", 1.0, 12, 10, {-3.5f, -1, 2.5f, 4}, {0, 0, 2.5, 4}},
            FillCase{"SliverInsideTheLeftEdge", 1.0, 12, 10, {-5, 2, 0.5f, 6}, {0, 2, 0.5, 6}},
            FillCase{
                "PartlyOffTheBottomRight", 1.0, 12, 10, {9, 7.5f, 1500, 1900}, {9, 7.5, 12, 10}},
            FillCase{"WhollyOutside", 1.0, 12, 10, {13, 2, 40, 8}, kNothing},
            FillCase{"Scale1_5LandsOnScaledPixels", 1.5, 30, 15, {2, 2, 6, 4}, {3, 3, 9, 6}},
            FillCase{"Scale1_5HalfPixelEdges", 1.5, 30, 15, {1, 1, 2, 2}, {1.5, 1.5, 3, 3}}),
        ::testing::Values(kOneBand, kThinBands)),
    ByNameAndBands());

struct LineCase {
  const char* name;
  friend void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }
  double scale;
  int deviceWidth;
  int deviceHeight;
  platform::PointF from;
  platform::PointF to;
  float width;
  // The line's width scales as well: at 1.5, a 0.5-unit line at x = 10 is 0.75 pixels wide around
  // 15, from 14.625 to 15.375. Parts beyond the canvas may stay in the box, since only real pixels
  // are compared.
  DeviceBox covered;
};

class DrawLineTest : public ::testing::TestWithParam<std::tuple<LineCase, int>> {};

// A line covers a band of its width centred on it, ending flat at its end points.
TEST_P(DrawLineTest, CoversItsBandWithFlatEnds) {
  const LineCase& c = std::get<0>(GetParam());
  PixelCanvas canvas(c.deviceWidth, c.deviceHeight, c.scale);
  CairoCanvasTarget target(canvas.buffer(), std::get<1>(GetParam()));

  target.BeginDraw();
  target.Clear(kBlack);
  target.SetTransformIdentity();
  target.DrawLine(c.from, c.to, target.CreateSolidColorBrush(kWhite), c.width);
  target.EndDraw();

  EXPECT_EQ(Mismatches(canvas, CoverageOf(c.covered)), "");
}

// The zero-length case pins down the flat ends: square or round ends would leave a mark at the
// point.
INSTANTIATE_TEST_SUITE_P(
    Cases, DrawLineTest,
    ::testing::Combine(
        ::testing::Values(
            // Columns 9 and 10 each take a quarter.
            LineCase{"VerticalOnAPixelBoundary",
                     1.0,
                     20,
                     6,
                     {10, 1},
                     {10, 5},
                     0.5f,
                     {9.75, 1, 10.25, 5}},
            LineCase{"Horizontal", 1.0, 20, 6, {2, 3}, {15, 3}, 0.5f, {2, 2.75, 15, 3.25}},
            LineCase{"OnTheLeftEdgeHalfOff", 1.0, 20, 6, {0, 0}, {0, 6}, 0.5f, {-0.25, 0, 0.25, 6}},
            LineCase{"PixelCentredFullWidth", 1.0, 20, 6, {4.5f, 0}, {4.5f, 6}, 1.0f, {4, 0, 5, 6}},
            LineCase{"Scale1_5", 1.5, 30, 9, {10, 0}, {10, 6}, 0.5f, {14.625, 0, 15.375, 9}},
            LineCase{"ZeroLength", 1.0, 20, 6, {5, 2}, {5, 2}, 0.5f, kNothing}),
        ::testing::Values(kOneBand, kThinBands)),
    ByNameAndBands());

// The expected pixel is in alpha, red, green, blue order with the colour already multiplied by
// alpha: {1, 0.5, 0} at alpha 0.5 gives 128 for alpha and red, and 0.25 * 255 = 63.75, so 64, for
// green.
struct ClearCase {
  const char* name;
  friend void PrintTo(const ClearCase& c, std::ostream* os) { *os << c.name; }
  ColorF colour;
  Argb pixel;  // premultiplied
};

class ClearTest : public ::testing::TestWithParam<ClearCase> {};

// Clear replaces what is there, junk or an earlier frame's drawing, rather than blending.
TEST_P(ClearTest, ReplacesEveryPixel) {
  const ClearCase& c = GetParam();
  PixelCanvas canvas(9, 7);
  CairoCanvasTarget target(canvas.buffer());

  target.BeginDraw();
  // Covers only part of the canvas, so Clear has to replace both drawn and undrawn pixels. If it
  // blended, this green would show through the translucent case.
  target.FillRectangle({1, 1, 6, 5}, target.CreateSolidColorBrush({0.2f, 0.9f, 0.4f, 0.7f}));
  target.Clear(c.colour);
  target.EndDraw();

  EXPECT_EQ(Mismatches(canvas, [&](int, int) { return c.pixel; }), "");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ClearTest,
    ::testing::Values(ClearCase{"OpaqueBlack", kBlack, {255, 0, 0, 0}},
                      ClearCase{"Translucent", {1.0f, 0.5f, 0.0f, 0.5f}, {128, 128, 64, 0}}),
    CaseName());

// Many overlapping translucent layers with fractional edges, lines of every direction, at a
// fractional scale: played back in bands of any height, the picture is the same to the bit.
TEST(CairoCanvasTargetTest, BandsOfAnyHeightGiveTheSamePicture) {
  auto paint = [](int bandRows) {
    PixelCanvas canvas(97, 61, 1.25);
    CairoCanvasTarget target(canvas.buffer(), bandRows);
    // Restarted in each call to paint, so that all band heights draw the same scene.
    std::uint32_t seed = 12345;
    auto next = [&seed](float range) {
      // Unsigned arithmetic wraps, which the generator relies on. The upper 24 bits are kept
      // because a float holds them exactly; dividing by 2^24 gives a fraction below 1.
      seed = seed * 1664525u + 1013904223u;
      return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24) * range;
    };
    target.BeginDraw();
    target.Clear(kBlack);
    for (int i = 0; i < 300; ++i) {
      const float x = next(90) - 5;
      const float y = next(60) - 5;
      const platform::SolidBrush brush =
          target.CreateSolidColorBrush({next(1), next(1), next(1), next(1)});
      // Every fifth shape is a line: 60 lines among 240 rectangles.
      if (i % 5 == 0) {
        target.DrawLine({x, y}, {x + next(40) - 20, y + next(40) - 20}, brush, next(3));
      } else {
        target.FillRectangle({x, y, x + next(30), y + next(20)}, brush);
      }
    }
    target.EndDraw();
    return canvas;
  };
  const PixelCanvas whole = paint(kOneBand);
  // Height 1 puts a seam at every row; with 61 rows the others leave short last bands of 1, 5 and
  // 21 rows.
  for (const int bandRows : {1, 3, 7, 40}) {
    SCOPED_TRACE("bands of " + std::to_string(bandRows) + " rows");
    const PixelCanvas banded = paint(bandRows);
    // The final 0 allows no difference at all between the two pictures.
    EXPECT_EQ(Mismatches(
                  banded, [&](int x, int y) { return whole.At(x, y); }, 0),
              "");
  }
}

// A zero-size client still gets a target: it reports its size and ignores every call.
TEST(CairoCanvasTargetTest, EmptyCanvasReportsItsSizeAndDrawsNothing) {
  struct Case {
    int width;
    int height;
  };
  // Each dimension is zero on its own once. A width of 0 also makes the stride 0.
  for (const Case c : {Case{0, 7}, Case{5, 0}}) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    // Real memory behind the empty canvas: a write at its start would change the first word, which
    // is compared below together with the last.
    std::uint32_t guard[4] = {1, 2, 3, 4};
    CairoCanvasTarget target(platform::CanvasBuffer{reinterpret_cast<std::uint8_t*>(guard), c.width,
                                                    c.height, c.width * 4, 2.0});
    target.BeginDraw();
    target.Clear(kBlack);
    target.SetTransformIdentity();
    const platform::SolidBrush brush = target.CreateSolidColorBrush(kWhite);
    target.FillRectangle({-100, -100, 100, 100}, brush);
    target.DrawLine({0, 0}, {0, 10}, brush, 0.5f);
    target.EndDraw();

    const platform::SizeF size = target.GetSize();
    // The scale of 2 still applies, so the 0 by 7 canvas reports 0 by 3.5.
    EXPECT_FLOAT_EQ(size.width, static_cast<float>(c.width) / 2.0f);
    EXPECT_FLOAT_EQ(size.height, static_cast<float>(c.height) / 2.0f);
    EXPECT_EQ(guard[0], 1u);
    EXPECT_EQ(guard[3], 4u);
  }
}

}  // namespace
}  // namespace kolmira::test
