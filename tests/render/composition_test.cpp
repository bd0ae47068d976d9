/*
 * Tests the composed frame from two sides: a recording target logs the calls, which shows their
 * order, coordinates and brushes, and a Cairo canvas shows the resulting pixels. The newest entry
 * of a store is never painted, so pixel tests that need a rectangle put a further entry after it.
 * The grid goes down before the rectangles, which therefore cover it.
 */
#include "render/composition.h"

#include <cmath>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "model/rect_store.h"
#include "model/scripted_random.h"
#include "render/cairo_canvas.h"
#include "render/frame.h"
#include "render/pixel_canvas.h"
#include "support/case_name.h"
#include "support/recording_target.h"

namespace kolmira::test {
namespace {

using render::CairoCanvasTarget;
using ::testing::ElementsAre;

constexpr Argb kBlackPixel{255, 0, 0, 0};

// Inserts in list order, so the last entry given is the newest, the one the paint pass leaves out.
RectStore StoreOf(const std::vector<RectEntry>& entries) {
  RectStore store;
  for (const RectEntry& e : entries) store.BoundedInsert(e, 1000);
  return store;
}

// One frame of the store as it stands, on a canvas: nothing is generated (the random source
// has nothing to give).
void PaintFrame(PixelCanvas& canvas, RectStore store, bool grid) {
  // The store is this function's own copy, so composing a frame cannot alter the caller's.
  // Generation is switched off, which leaves the picture dependent on the entries and the grid
  // flag alone.
  ScriptedRandom noDraws;
  render::FrameModel model{.store = store, .random = noDraws, .generate = false, .grid = grid};
  CairoCanvasTarget target(canvas.buffer());
  render::ComposeFrame(target, model);
}

// A pixel of an opaque colour at `cover` over opaque black.
Argb Covered(const platform::ColorF& c, double cover) {
  // Black adds nothing to the blend, so each channel is just its share of 255, and alpha stays
  // 255. The grid colour at a quarter gives 119 / 4 = 29.75, so 30, then 34 and 38.
  auto v = [cover](float component) {
    return static_cast<int>(std::lround(255.0 * cover * component));
  };
  return Argb{255, v(c.r), v(c.g), v(c.b)};
}

// Compares exactly, without tolerance: the colours are expected to be handed through unchanged,
// not calculated again.
void ExpectSameColour(const platform::ColorF& got, const platform::ColorF& want) {
  EXPECT_EQ(got.r, want.r);
  EXPECT_EQ(got.g, want.g);
  EXPECT_EQ(got.b, want.b);
  EXPECT_EQ(got.a, want.a);
}

// --- Screen colour and the paint pass ---------------------------------------------------------

TEST(ScreenColourTest, EntryBytesOver255AndAlphaAsStoredBlendOverBlack) {
  // Red is in the lowest byte: 0x8000FF is red 255, green 0, blue 128. At alpha 0.5 over black
  // this is painted as 128, 0, 64.
  const RectEntry entry{0x8000FFu, 0.5f, {2, 1, 6, 4}};
  const platform::ColorF c = render::ScreenColour(entry);
  EXPECT_FLOAT_EQ(c.r, 1.0f);
  EXPECT_FLOAT_EQ(c.g, 0.0f);
  EXPECT_FLOAT_EQ(c.b, 128.0f / 255.0f);
  EXPECT_FLOAT_EQ(c.a, 0.5f);

  // Painted for real; the second entry is the newest and stays unpainted.
  PixelCanvas canvas(8, 6);
  // The second entry is opaque white over the whole canvas, so painting it by mistake would turn
  // every pixel white.
  PaintFrame(canvas, StoreOf({entry, {0xFFFFFFu, 1.0f, {0, 0, 8, 6}}}), /*grid=*/false);

  EXPECT_EQ(Mismatches(canvas,
                       [](int x, int y) {
                         const bool inside = x >= 2 && x < 6 && y >= 1 && y < 4;
                         return inside ? Argb{255, 128, 0, 64} : kBlackPixel;
                       }),
            "");
}

class PaintStoreTest : public ::testing::TestWithParam<int> {};

TEST_P(PaintStoreTest, PaintsAllButTheNewestOldestFirstOneBrushEach) {
  const int n = GetParam();
  std::vector<RectEntry> entries;
  for (int i = 0; i < n; ++i) {
    const float f = static_cast<float>(i);
    // Colour, alpha and position all differ from entry to entry, so a wrong order or a repeated
    // entry shows up. The fractions are exact in binary, which allows exact comparison.
    entries.push_back({PackColour(static_cast<std::uint32_t>(10 * i), 7, 200),
                       0.25f + 0.125f * f,
                       {f, 2 * f, f + 10.5f, 2 * f + 5}});
  }
  RecordingTarget target({100, 100});
  std::optional<platform::SolidBrush> brush;
  render::PaintStore(target, StoreOf(entries), brush);

  const CallLog& log = target.log();
  // With no entries, n - 1 would be -1 and turn into a huge unsigned number, so zero is handled
  // apart. One entry also paints nothing.
  const std::size_t painted = n > 0 ? static_cast<std::size_t>(n - 1) : 0;
  // Exactly two calls for each painted entry, a brush and then its fill, and no others: five
  // entries give eight calls.
  ASSERT_EQ(log.size(), 2 * painted);
  for (std::size_t i = 0; i < painted; ++i) {
    SCOPED_TRACE("entry " + std::to_string(i));
    const platform::ColorF want = render::ScreenColour(entries[i]);
    const Call& made = log[2 * i];
    const Call& fill = log[2 * i + 1];
    ASSERT_EQ(made.kind, CallKind::CreateBrush);
    ASSERT_EQ(fill.kind, CallKind::Fill);
    ExpectSameColour(made.colour, want);
    // The fill records the colour it was drawn with, so this catches a fill that still uses the
    // previous entry's brush.
    ExpectSameColour(fill.colour, want);
    EXPECT_EQ(fill.rect.left, entries[i].rect.left);
    EXPECT_EQ(fill.rect.top, entries[i].rect.top);
    EXPECT_EQ(fill.rect.right, entries[i].rect.right);
    EXPECT_EQ(fill.rect.bottom, entries[i].rect.bottom);
  }
  // The caller lends the brush slot; it must be empty again when the pass returns.
  EXPECT_FALSE(brush.has_value());
}

INSTANTIATE_TEST_SUITE_P(StoreSizes, PaintStoreTest, ::testing::Values(0, 1, 2, 5));

// --- The grid on a recording target -----------------------------------------------------------

struct GridCase {
  const char* name;
  friend void PrintTo(const GridCase& c, std::ostream* os) { *os << c.name; }
  platform::SizeF size;
  // The expected number of lines is the count of multiples of ten, from 0, below the size cut to a
  // whole number: 20.5 becomes 20 and gives 0 and 10, while 0.75 becomes 0 and gives none.
  int vertical;
  int horizontal;
};

class GridCallsTest : public ::testing::TestWithParam<GridCase> {};

TEST_P(GridCallsTest, LinesEveryTenUnitsBelowTheTruncatedSizeVerticalFirst) {
  const GridCase& c = GetParam();
  RecordingTarget target(c.size);
  std::optional<platform::SolidBrush> brush;
  render::DrawGrid(target, brush);

  const CallLog& log = target.log();
  // Must come first, since the iterators begin() + 3 below are valid only if three calls were
  // recorded.
  ASSERT_GE(log.size(), 3u);
  EXPECT_THAT(KindsOf(CallLog(log.begin(), log.begin() + 3)),
              ElementsAre(CallKind::SetTransform, CallKind::GetSize, CallKind::CreateBrush));
  EXPECT_FLOAT_EQ(log[2].colour.r, 119.0f / 255.0f);
  EXPECT_FLOAT_EQ(log[2].colour.g, 136.0f / 255.0f);
  EXPECT_FLOAT_EQ(log[2].colour.b, 153.0f / 255.0f);
  EXPECT_FLOAT_EQ(log[2].colour.a, 1.0f);

  // After the three opening calls the log may hold nothing but lines, all drawn with the single
  // brush made there.
  const CallLog lines(log.begin() + 3, log.end());
  ASSERT_EQ(lines.size(), static_cast<std::size_t>(c.vertical + c.horizontal));
  for (std::size_t i = 0; i < lines.size(); ++i) {
    SCOPED_TRACE("line " + std::to_string(i));
    const Call& line = lines[i];
    ASSERT_EQ(line.kind, CallKind::Line);
    EXPECT_EQ(line.width, 0.5f);
    ExpectSameColour(line.colour, render::kGridColour);
    if (i < static_cast<std::size_t>(c.vertical)) {
      // Small multiples of ten are exact in a float, so the positions can be compared with
      // EXPECT_EQ.
      const float x = 10.0f * static_cast<float>(i);
      EXPECT_EQ(line.from.x, x);
      EXPECT_EQ(line.from.y, 0.0f);
      EXPECT_EQ(line.to.x, x);
      // Lines run to the full size, not the truncated one: at width 20.5 the count uses 20, but
      // horizontal lines end at 20.5.
      EXPECT_EQ(line.to.y, c.size.height);
    } else {
      // Horizontal lines follow all the vertical ones, so their index starts again at 0 here.
      const float y = 10.0f * static_cast<float>(i - static_cast<std::size_t>(c.vertical));
      EXPECT_EQ(line.from.x, 0.0f);
      EXPECT_EQ(line.from.y, y);
      EXPECT_EQ(line.to.x, c.size.width);
      EXPECT_EQ(line.to.y, y);
    }
  }
  // As in PaintStore, the brush slot has to be handed back empty.
  EXPECT_FALSE(brush.has_value());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GridCallsTest,
    ::testing::Values(GridCase{"Width20", {20, 5}, 2, 1},       // x = 0, 10
                      GridCase{"Width20_5", {20.5f, 5}, 2, 1},  // x = 0, 10
                      GridCase{"Width21", {21, 5}, 3, 1},       // x = 0, 10, 20
                      GridCase{"Size1000x600", {1000, 600}, 100, 60},
                      GridCase{"ZeroWidth", {0, 25}, 0, 3},  // horizontal lines of length 0
                      GridCase{"BelowOneUnit", {0.75f, 0.75f}, 0, 0}),
    CaseName());

// --- The grid in pixels -----------------------------------------------------------------------

struct GridPixelCase {
  const char* name;
  friend void PrintTo(const GridPixelCase& c, std::ostream* os) { *os << c.name; }
  int width;
  // The line at x = 10 covers 9.75 to 10.25, a quarter each of columns 9 and 10; the one at 0
  // loses its left half and lights only column 0. Width 20 has no line at 20, so column 19 stays
  // dark; width 21 has one, which lights 19 and 20.
  std::set<int> litColumns;  // a quarter of a 0.5-unit line each side of x = 0, 10, 20, ...
};

class GridPixelsTest : public ::testing::TestWithParam<GridPixelCase> {};

TEST_P(GridPixelsTest, LinesLightTheColumnsBesideEachMultipleOfTenButNotTheFarEdges) {
  const GridPixelCase& c = GetParam();
  const int height = 10;  // one horizontal line, at y = 0; none on the bottom edge
  PixelCanvas canvas(c.width, height);
  PaintFrame(canvas, RectStore{}, /*grid=*/true);

  const Argb quarter = Covered(render::kGridColour, 0.25);
  EXPECT_EQ(Mismatches(canvas,
                       [&](int x, int y) {
                         // Where a vertical line meets row 0 two quarter blends lie on top of each
                         // other, so the canvas's own pixel is returned and the crossing always
                         // counts as a match.
                         const bool column = c.litColumns.count(x) > 0;
                         if (y == 0 && column) return canvas.At(x, y);  // where lines cross
                         return column || y == 0 ? quarter : kBlackPixel;
                       }),
            "");
}

INSTANTIATE_TEST_SUITE_P(Cases, GridPixelsTest,
                         ::testing::Values(GridPixelCase{"Width20", 20, {0, 9, 10}},
                                           GridPixelCase{"Width21", 21, {0, 9, 10, 19, 20}}),
                         CaseName());

TEST(GridLayeringTest, RectanglesPaintedAfterTheGridCoverIt) {
  PixelCanvas canvas(30, 20);
  // Opaque, across the lines at x = 10 and y = 10; then the unpainted newest.
  PaintFrame(
      canvas,
      StoreOf({{PackColour(200, 40, 0), 1.0f, {5, 5, 15, 15}}, {0xFFFFFFu, 1.0f, {0, 0, 30, 20}}}),
      /*grid=*/true);

  // The lines at 10 pass through this area on both axes. The rectangle is opaque, so a trace of
  // grid in it would mean that the grid was drawn later.
  for (int y = 5; y < 15; ++y) {
    for (int x = 5; x < 15; ++x) {
      const Argb p = canvas.At(x, y);
      ASSERT_TRUE(p.a == 255 && p.r == 200 && p.g == 40 && p.b == 0) << "at " << x << "," << y;
    }
  }
  // The grid still shows outside the rectangle.
  const Argb beside = canvas.At(10, 17);
  // Pixel (10, 17) lies just right of the line at x = 10, below the rectangle and clear of the
  // horizontal lines, so it holds a single quarter blend: red near 30, blue near 38. One step of
  // rounding is allowed.
  const Argb quarter = Covered(render::kGridColour, 0.25);
  EXPECT_NEAR(beside.r, quarter.r, 1);
  EXPECT_NEAR(beside.b, quarter.b, 1);
}

}  // namespace
}  // namespace kolmira::test
