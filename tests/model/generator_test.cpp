/*
 * Feeds scripted draws to the rectangle generator and checks the exact entry, alpha, colour and
 * store that result. The order of draws is fixed: two for the anchor, four pairs for the extents,
 * two for alpha, then one for each colour channel whose range exceeds 1. The number consumed is
 * therefore checked along with the values, since one draw too many or too few shifts whatever
 * follows. PointDraws and UnitWidths take the extents and the colour draws out of play, so that
 * one aspect can be tested at a time.
 */
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "model/colour_settings.h"
#include "model/generator.h"
#include "model/rect_entry.h"
#include "model/rect_store.h"
#include "scripted_random.h"
#include "support/case_name.h"

namespace kolmira {
namespace {

using kolmira::test::ScriptedRandom;

// Widths that make no colour draw, so a call uses exactly 12 draws.
ColourSettings UnitWidths(std::uint32_t centreColour) {
  // Half of width 1 is 0 in whole numbers, so a channel has no range to draw from and takes its
  // centre, or 1 if the centre is 0. Alpha keeps the record's defaults.
  ColourSettings settings;
  settings.centreColour = centreColour;
  settings.redWidth = 1;
  settings.greenWidth = 1;
  settings.blueWidth = 1;
  return settings;
}

// Anchor draws, then four extents whose numerators are multiples of 1160 (so every extent is
// 0 and the rect collapses onto the anchor), then two alpha draws.
std::vector<int> PointDraws(int xDraw, int yDraw) {
  // After x and y come four pairs, a divisor draw and then a numerator draw; the numerators reduce
  // mod 1160 to 0 whatever the divisor. The equal alpha draws at the end give the top of the alpha
  // range.
  return {xDraw, yDraw, 17, 0, 33, 1160, 5, 2320, 89, 3480, 1, 1};
}

// The widths differ so that each channel reduces its draw differently: red spans 22 to 41, green
// 63 to 64 and blue 1 to 254. Alpha spans 96 to 160, out of 255.
ColourSettings WorkedSettings() {
  ColourSettings settings;
  settings.centreColour = PackColour(32, 64, 128);
  settings.alphaCentre = 128;
  settings.alphaWidth = 64;
  settings.redWidth = 20;
  settings.greenWidth = 3;
  settings.blueWidth = 255;
  return settings;
}

// The anchor is 12345 mod 800 - 5 = 340 and 23456 mod 600 + 5 = 61. Each extent pair, divisor draw
// d and numerator draw n, gives (n mod 1160) / (d + 1) rounded down, in the order bottom, right,
// top, left: 1159 / 90 = 12, 840 / 1 = 840, 1000 / 45 = 22, 287 / 10 = 28.
const std::vector<int> kWorkedDraws = {12345, 23456, 89,  1159, 0,    2000, 44, 1000,
                                       9,     32767, 250, 500,  1234, 7,    300};

void ExpectWorkedEntry(const RectEntry& entry) {
  // From the anchor (340, 61) the edges are 340 - 28, 61 - 22, 340 + 840 and 61 + 12. The right
  // edge is not clipped to the 800 wide canvas.
  EXPECT_EQ(entry.rect.left, 312.0f);
  EXPECT_EQ(entry.rect.top, 39.0f);
  EXPECT_EQ(entry.rect.right, 1180.0f);
  EXPECT_EQ(entry.rect.bottom, 73.0f);
  // Bit-exact: the alpha arithmetic is single precision, step by step.
  EXPECT_EQ(entry.alpha, 128.0f / 255.0f);
  // Red is 22 + 1234 mod 20 = 36, green 63 + 7 mod 2 = 64, blue 1 + 300 mod 254 = 47.
  EXPECT_EQ(RedOf(entry.colour), 36u);
  EXPECT_EQ(GreenOf(entry.colour), 64u);
  EXPECT_EQ(BlueOf(entry.colour), 47u);
  // Red sits in the low byte: 36 is 0x24, 64 is 0x40 and 47 is 0x2F.
  EXPECT_EQ(entry.colour, 0x002F4024u);
}

TEST(DrawRectTest, WorkedExampleUsesAllFifteenDraws) {
  ScriptedRandom random(kWorkedDraws);
  const std::optional<RectEntry> entry = DrawRect(SizeF{800.0f, 600.0f}, WorkedSettings(), random);
  ASSERT_TRUE(entry.has_value());
  ExpectWorkedEntry(*entry);
  EXPECT_EQ(random.consumed(), 15u);
}

TEST(DrawRectTest, UnitColourWidthsMakeNoColourDraw) {
  ScriptedRandom random(PointDraws(100, 200));
  const std::optional<RectEntry> entry =
      DrawRect(SizeF{800.0f, 600.0f}, UnitWidths(PackColour(0, 77, 255)), random);
  ASSERT_TRUE(entry.has_value());
  EXPECT_EQ(random.consumed(), 12u);
  EXPECT_EQ(RedOf(entry->colour), 1u) << "a centre of 0 is floored to 1";
  EXPECT_EQ(GreenOf(entry->colour), 77u);
  EXPECT_EQ(BlueOf(entry->colour), 255u);
}

// ---- Canvases too small to draw on ----

struct SubUnitCase {
  const char* name;
  friend void PrintTo(const SubUnitCase& c, std::ostream* os) { *os << c.name; }
  SizeF canvas;
};

class SubUnitCanvas : public ::testing::TestWithParam<SubUnitCase> {};

TEST_P(SubUnitCanvas, DrawsNothingAndStoresNothing) {
  // A side below 1 truncates to 0 or less, which leaves nothing to reduce a draw by, so the
  // refusal must come before the first draw.
  const SizeF canvas = GetParam().canvas;
  ScriptedRandom random;  // any draw at all is a failure
  EXPECT_FALSE(DrawRect(canvas, ColourSettings{}, random).has_value());

  RectStore store;
  EXPECT_FALSE(GenerateRect(canvas, ColourSettings{}, 500, store, random).has_value());
  EXPECT_TRUE(store.empty());
  EXPECT_EQ(random.consumed(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Canvases, SubUnitCanvas,
                         ::testing::Values(SubUnitCase{"HalfUnitWide", {0.5f, 600.0f}},
                                           SubUnitCase{"BelowUnitHigh", {800.0f, 0.9f}},
                                           SubUnitCase{"BelowUnitBothWays", {0.999f, 0.999f}},
                                           SubUnitCase{"ZeroWide", {0.0f, 600.0f}},
                                           SubUnitCase{"NegativeWide", {-800.0f, 600.0f}}),
                         kolmira::test::CaseName());

// ---- Anchor: truncated canvas, shifted 5 left and 5 down ----

struct AnchorCase {
  const char* name;
  friend void PrintTo(const AnchorCase& c, std::ostream* os) { *os << c.name; }
  SizeF canvas;
  int xDraw;
  int yDraw;
  float x;
  float y;
};

class Anchor : public ::testing::TestWithParam<AnchorCase> {};

TEST_P(Anchor, ZeroExtentRectSitsOnAnchor) {
  const AnchorCase& c = GetParam();
  ScriptedRandom random(PointDraws(c.xDraw, c.yDraw));
  const std::optional<RectEntry> entry = DrawRect(c.canvas, UnitWidths(0x808080), random);
  ASSERT_TRUE(entry.has_value());
  EXPECT_EQ(entry->rect.left, c.x);
  EXPECT_EQ(entry->rect.right, c.x);
  EXPECT_EQ(entry->rect.top, c.y);
  EXPECT_EQ(entry->rect.bottom, c.y);
  EXPECT_EQ(random.consumed(), 12u);
}

// The anchor is the draw mod the truncated size, then 5 off x and 5 onto y. LargestDraw: 32767 mod
// 800 = 767, so x is 762, and 32767 mod 600 = 367, so y is 372. On a one-unit canvas every draw
// reduces to 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, Anchor,
    ::testing::Values(
        // Below the bottom edge: y runs to h + 4.
        AnchorCase{"LastUnitOfTruncatedCanvas", {800.9f, 600.99f}, 799, 599, 794.0f, 604.0f},
        // 800.9 truncates to 800, not 801, so a draw of 800 wraps to 0.
        AnchorCase{"TruncationWrapsAtWholeSize", {800.9f, 600.99f}, 800, 600, -5.0f, 5.0f},
        AnchorCase{"LargestDraw", {800.0f, 600.0f}, 32767, 32767, 762.0f, 372.0f},
        AnchorCase{"OneUnitCanvas", {1.0f, 1.0f}, 12345, 678, -5.0f, 5.0f}),
    kolmira::test::CaseName());

// ---- Alpha ----

struct AlphaCase {
  const char* name;
  friend void PrintTo(const AlphaCase& c, std::ostream* os) { *os << c.name; }
  std::int32_t alphaCentre;
  std::int32_t alphaWidth;
  // The two alpha draws. Their order does not matter, since the smaller is divided by the larger.
  int a;
  int b;
  float expected;
  float tolerance;  // 0: must be bit-exact
};

class Alpha : public ::testing::TestWithParam<AlphaCase> {};

TEST_P(Alpha, FollowsRatioOfDraws) {
  const AlphaCase& c = GetParam();
  ColourSettings settings;
  settings.alphaCentre = c.alphaCentre;
  settings.alphaWidth = c.alphaWidth;
  const float alpha = AlphaFromDraws(settings, c.a, c.b);
  if (c.tolerance == 0.0f) {
    EXPECT_EQ(alpha, c.expected);
  } else {
    EXPECT_NEAR(alpha, c.expected, c.tolerance);
  }
}

// Alpha is (centre - width / 2 + ratio * width) / 255, with the half kept fractional, clamped to
// 0..1. Defaults with draws 200 and 800: the low end is 127.5 / 255 = 0.5 and the ratio 0.25 adds
// 0.25, giving 0.75. Centre 0 with a ratio near 0.1 comes to about -0.4 and becomes 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, Alpha,
    ::testing::Values(
        AlphaCase{"HalfRatio", 128, 64, 250, 500, 128.0f / 255.0f, 0.0f},
        AlphaCase{"HalfRatioEitherOrder", 128, 64, 500, 250, 128.0f / 255.0f, 0.0f},
        AlphaCase{"EqualDrawsGiveHigh", 128, 64, 321, 321, 160.0f / 255.0f, 1e-6f},
        AlphaCase{"ZeroAgainstNonZeroGivesLow", 128, 64, 0, 999, 96.0f / 255.0f, 1e-6f},
        AlphaCase{"EqualDrawsClampedToOneWithDefaults", 255, 255, 500, 500, 1.0f, 0.0f},
        AlphaCase{"DefaultsHalfRatioReachesOne", 255, 255, 250, 500, 1.0f, 0.0f},
        AlphaCase{"DefaultsQuarterRatio", 255, 255, 200, 800, 0.75f, 0.0f},
        AlphaCase{"DefaultsZeroRatioIsHalf", 255, 255, 0, 10, 0.5f, 0.0f},
        AlphaCase{"WidthZeroIgnoresDrawsLow", 100, 0, 3, 997, 100.0f / 255.0f, 0.0f},
        AlphaCase{"WidthZeroIgnoresDrawsHigh", 100, 0, 999, 1, 100.0f / 255.0f, 0.0f},
        AlphaCase{"WidthZeroIgnoresDrawsZero", 100, 0, 0, 500, 100.0f / 255.0f, 0.0f},
        AlphaCase{"WidthZeroIgnoresDrawsEqual", 100, 0, 600, 600, 100.0f / 255.0f, 0.0f},
        AlphaCase{"CentreZeroWidthZero", 0, 0, 123, 456, 0.0f, 0.0f},
        AlphaCase{"ClampAboveOne", 200, 255, 999, 999, 1.0f, 0.0f},
        AlphaCase{"ClampBelowZeroAtZeroRatio", 0, 255, 0, 500, 0.0f, 0.0f},
        AlphaCase{"ClampBelowZeroAtTenthRatio", 0, 255, 100, 999, 0.0f, 0.0f}),
    kolmira::test::CaseName());

// Two zero draws would be 0/0; they must give what any pair of equal draws gives, not NaN.
TEST(AlphaTest, BothDrawsZeroActLikeEqualDraws) {
  const std::vector<std::pair<std::int32_t, std::int32_t>> centreAndWidth = {
      {255, 255}, {128, 64}, {0, 255}, {100, 0}, {0, 0}};
  for (const auto& [centre, width] : centreAndWidth) {
    SCOPED_TRACE("alphaCentre " + std::to_string(centre) + ", alphaWidth " + std::to_string(width));
    ColourSettings settings;
    settings.alphaCentre = centre;
    settings.alphaWidth = width;
    const float alpha = AlphaFromDraws(settings, 0, 0);
    EXPECT_TRUE(std::isfinite(alpha));
    EXPECT_EQ(alpha, AlphaFromDraws(settings, 1, 1));
    EXPECT_EQ(alpha, AlphaFromDraws(settings, 999, 999));
  }
}

// Draws 11 and 12 are reduced mod 1000 before the ratio: 1000 and 3000 are both 0 there.
TEST(AlphaTest, DrawRectReducesAlphaDrawsBeforeRatio) {
  std::vector<int> draws = PointDraws(10, 10);
  // Indices 10 and 11 hold the alpha pair, after two anchor draws and eight extent draws.
  draws[10] = 1000;
  draws[11] = 3000;
  ColourSettings settings = UnitWidths(0x808080);
  settings.alphaCentre = 128;
  settings.alphaWidth = 64;
  ScriptedRandom random(draws);
  const std::optional<RectEntry> entry = DrawRect(SizeF{800.0f, 600.0f}, settings, random);
  ASSERT_TRUE(entry.has_value());
  EXPECT_TRUE(std::isfinite(entry->alpha));
  // Unreduced, 1000 and 3000 would have the ratio 1/3 and give about 117 / 255. Reduced to 0 and 0
  // they act like equal draws and give 160 / 255.
  EXPECT_EQ(entry->alpha, AlphaFromDraws(settings, 7, 7));
}

// ---- Colour channels ----

enum class Channel { kRed, kGreen, kBlue };

struct ChannelCase {
  const char* name;
  friend void PrintTo(const ChannelCase& c, std::ostream* os) { *os << c.name; }
  Channel channel;
  std::uint32_t centre;
  std::int32_t width;
  std::optional<int> draw;  // nothing: the channel must make no draw
  std::uint32_t expected;
};

class ColourChannel : public ::testing::TestWithParam<ChannelCase> {};

TEST_P(ColourChannel, DrawsWithinLoToHiMinusOne) {
  const ChannelCase& c = GetParam();
  // The other channels stay at 50 without a draw, so any shifted byte or extra draw shows.
  constexpr std::uint32_t kOther = 50;
  // The centre passed here is replaced after the switch; what counts is the unit widths, of which
  // the switch widens only the one under test.
  ColourSettings settings = UnitWidths(0);
  std::uint32_t red = kOther, green = kOther, blue = kOther;
  switch (c.channel) {
    case Channel::kRed:
      red = c.centre;
      settings.redWidth = c.width;
      break;
    case Channel::kGreen:
      green = c.centre;
      settings.greenWidth = c.width;
      break;
    case Channel::kBlue:
      blue = c.centre;
      settings.blueWidth = c.width;
      break;
  }
  settings.centreColour = PackColour(red, green, blue);

  std::vector<int> draws = PointDraws(0, 0);
  if (c.draw) draws.push_back(*c.draw);
  ScriptedRandom random(draws);
  const std::optional<RectEntry> entry = DrawRect(SizeF{800.0f, 600.0f}, settings, random);
  ASSERT_TRUE(entry.has_value());
  EXPECT_EQ(random.consumed(), draws.size());

  const std::uint32_t expectedRed = c.channel == Channel::kRed ? c.expected : kOther;
  const std::uint32_t expectedGreen = c.channel == Channel::kGreen ? c.expected : kOther;
  const std::uint32_t expectedBlue = c.channel == Channel::kBlue ? c.expected : kOther;
  EXPECT_EQ(entry->colour, PackColour(expectedRed, expectedGreen, expectedBlue));
}

// With half = width / 2 in whole numbers, lo is max(centre - half, 1) and hi is min(centre + half,
// 255). The value is lo + draw mod (hi - lo), so hi itself is not reached. FullRangeLargeDraw: 1 +
// 32767 mod 254 = 2. RangeZeroAtFloor has lo = hi = 1, where the modulo would divide by zero, so
// it must not get that far.
INSTANTIATE_TEST_SUITE_P(
    Cases, ColourChannel,
    ::testing::Values(
        // Centre 255, width 255: lo 128, hi 255, so 128..254.
        ChannelCase{"Centre255Width255Lowest", Channel::kRed, 255, 255, 0, 128},
        ChannelCase{"Centre255Width255Highest", Channel::kGreen, 255, 255, 126, 254},
        ChannelCase{"Centre255Width255Wraps", Channel::kBlue, 255, 255, 127, 128},
        // Centre 0, width 255: lo floored to 1, hi 127, so 1..126.
        ChannelCase{"Centre0Width255Lowest", Channel::kRed, 0, 255, 0, 1},
        ChannelCase{"Centre0Width255Highest", Channel::kGreen, 0, 255, 125, 126},
        ChannelCase{"Centre0Width255Wraps", Channel::kBlue, 0, 255, 126, 1},
        // Widths 2 and 3 both have half 1: lo 99, hi 101, so 99 or 100.
        ChannelCase{"Centre100Width2Low", Channel::kRed, 100, 2, 0, 99},
        ChannelCase{"Centre100Width2High", Channel::kGreen, 100, 2, 1, 100},
        ChannelCase{"Centre100Width3High", Channel::kBlue, 100, 3, 1, 100},
        ChannelCase{"Centre100Width3Wraps", Channel::kRed, 100, 3, 2, 99},
        ChannelCase{"FullRangeLargeDraw", Channel::kGreen, 128, 255, 32767, 2},
        // A range of exactly 1 (or less) takes lo and makes no draw.
        ChannelCase{"RangeOneAtTop", Channel::kRed, 255, 2, std::nullopt, 254},
        ChannelCase{"RangeOneAtFloor", Channel::kGreen, 1, 3, std::nullopt, 1},
        ChannelCase{"RangeZeroAtFloor", Channel::kBlue, 0, 2, std::nullopt, 1}),
    kolmira::test::CaseName());

// ---- GenerateRect: insert under the bound, report the new size ----

TEST(GenerateRectTest, ReportsSizeAcrossTheBound) {
  RectStore store;
  // Fills the store up to the bound of 500. The colours number the entries by age, so the checks
  // below can tell which one was dropped.
  for (std::uint32_t i = 0; i < 500; ++i) {
    RectEntry old{};
    old.colour = 0x01000000u + i;  // top byte set: never a generated colour
    old.rect = RectF{0.0f, 0.0f, 0.0f, 0.0f};
    store.BoundedInsert(old, 500);
  }
  ASSERT_EQ(store.size(), 500u);

  ScriptedRandom random(kWorkedDraws);
  random.Append(PointDraws(100, 200));

  // At M entries the new one is appended.
  EXPECT_EQ(GenerateRect(SizeF{800.0f, 600.0f}, WorkedSettings(), 500, store, random),
            std::optional<std::uint64_t>(501));
  ASSERT_EQ(store.size(), 501u);
  ExpectWorkedEntry(store.back());
  EXPECT_EQ(store.at(0).colour, 0x01000000u);

  // At M + 1 the next overwrites that newest entry and the oldest goes.
  EXPECT_EQ(
      GenerateRect(SizeF{800.0f, 600.0f}, UnitWidths(PackColour(10, 20, 30)), 500, store, random),
      std::optional<std::uint64_t>(500));
  ASSERT_EQ(store.size(), 500u);
  EXPECT_EQ(store.back().colour, PackColour(10, 20, 30));
  EXPECT_EQ(store.back().rect.left, 95.0f);
  EXPECT_EQ(store.back().rect.top, 205.0f);
  // Old entry 0 has gone; old entries 1 to 499 now sit at 0 to 498, with the new one at 499 in
  // place of the worked entry. The size has thus gone 500, 501, 500.
  EXPECT_EQ(store.at(0).colour, 0x01000001u);
  EXPECT_EQ(store.at(498).colour, 0x01000000u + 499u);
  EXPECT_EQ(random.remaining(), 0u);
}

}  // namespace
}  // namespace kolmira
