#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/colour_settings.h"
#include "model/frame_tick.h"
#include "model/rect_entry.h"
#include "model/rect_store.h"
#include "scripted_random.h"
#include "support/case_name.h"

namespace kolmira {
namespace {

using kolmira::test::ScriptedRandom;

constexpr SizeF kCanvas{800.0f, 600.0f};

// Settings that make no colour draw and pin alpha to the centre, so each frame uses exactly
// 12 draws and the stored colour and alpha say which settings were in force.
ColourSettings Pinned(std::uint32_t centreColour, std::int32_t alphaCentre) {
  ColourSettings settings;
  settings.centreColour = centreColour;
  settings.alphaCentre = alphaCentre;
  settings.alphaWidth = 0;
  settings.redWidth = 1;
  settings.greenWidth = 1;
  settings.blueWidth = 1;
  return settings;
}

// One frame's 12 draws; the x draw tells the frames apart by the rect's position.
std::vector<int> FrameDraws(int xDraw) { return {xDraw, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1}; }

ScriptedRandom ForFrames(int frames) {
  ScriptedRandom random;
  for (int i = 0; i < frames; ++i) random.Append(FrameDraws(100 + i));
  return random;
}

TEST(FrameTickTest, PaintsAllButTheNewestEntry) {
  RectStore store;
  ScriptedRandom random = ForFrames(6);
  FrameTick tick(store, random);
  tick.SetSettings(Pinned(0x404040, 255));

  EXPECT_EQ(tick.Tick(kCanvas, 3, /*generate=*/false), 0u) << "empty store";
  // Sizes 1 2 3 4 3 4 under M 3: one entry paints nothing, then n paints n - 1.
  const std::vector<std::uint64_t> painted = {0, 1, 2, 3, 2, 3};
  for (std::size_t frame = 0; frame < painted.size(); ++frame) {
    SCOPED_TRACE("frame " + std::to_string(frame));
    EXPECT_EQ(tick.Tick(kCanvas, 3), painted[frame]);
    EXPECT_EQ(store.size(), painted[frame] + 1);
    EXPECT_EQ(PaintCount(store), painted[frame]);
  }
  EXPECT_EQ(random.remaining(), 0u);
}

TEST(FrameTickTest, GenerationOffKeepsStoreUntilNextInsert) {
  RectStore store;
  ScriptedRandom random = ForFrames(4);
  FrameTick tick(store, random);
  tick.SetSettings(Pinned(0x404040, 255));
  for (int i = 0; i < 3; ++i) tick.Tick(kCanvas, 500);
  ASSERT_EQ(store.size(), 3u);
  const std::size_t drawsBefore = random.consumed();

  // Off: nothing drawn or inserted, whatever the bound says meanwhile.
  for (std::int32_t maxRects : {500, 1, 2, 1000}) {
    EXPECT_EQ(tick.Tick(kCanvas, maxRects, /*generate=*/false), 2u);
    ASSERT_EQ(store.size(), 3u);
    EXPECT_EQ(store.at(0).rect.left, 95.0f);
    EXPECT_EQ(store.at(2).rect.left, 97.0f);
  }
  EXPECT_EQ(random.consumed(), drawsBefore);

  // Back on, the lowered bound applies to this insert: overwrite the newest, drop the oldest.
  EXPECT_EQ(tick.Tick(kCanvas, 1), 1u);
  ASSERT_EQ(store.size(), 2u);
  EXPECT_EQ(store.at(0).rect.left, 96.0f);
  EXPECT_EQ(store.at(1).rect.left, 98.0f);
}

TEST(FrameTickTest, SetSettingsReplacesTheSettingsInForce) {
  RectStore store;
  ScriptedRandom random;
  FrameTick tick(store, random);

  // Before any hand-off the record's defaults are in force: channels 128..254, alpha 0.5..1.
  const ColourSettings defaults;
  EXPECT_EQ(tick.settings(), defaults);
  EXPECT_EQ(defaults.centreColour, 0xFFFFFFu);
  EXPECT_EQ(defaults.alphaCentre, 255);
  EXPECT_EQ(defaults.alphaWidth, 255);
  EXPECT_EQ(defaults.redWidth, 255);
  EXPECT_EQ(defaults.greenWidth, 255);
  EXPECT_EQ(defaults.blueWidth, 255);
  random.Append({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 10, 0, 126, 127});
  tick.Tick(kCanvas, 500);
  EXPECT_EQ(store.back().colour, PackColour(128, 254, 128));
  EXPECT_EQ(store.back().alpha, 0.5f);
  EXPECT_EQ(random.consumed(), 15u);

  const ColourSettings first = Pinned(PackColour(10, 20, 30), 51);
  tick.SetSettings(first);
  EXPECT_EQ(tick.settings(), first);
  random.Append(FrameDraws(0));
  tick.Tick(kCanvas, 500);
  EXPECT_EQ(store.back().colour, PackColour(10, 20, 30));
  EXPECT_EQ(store.back().alpha, 51.0f / 255.0f);
  EXPECT_EQ(random.consumed(), 27u) << "unit widths make no colour draw";

  // A second hand-off replaces the first whole, widths included.
  ColourSettings second = Pinned(PackColour(200, 100, 50), 204);
  second.greenWidth = 3;  // range 2: one draw
  tick.SetSettings(second);
  EXPECT_EQ(tick.settings(), second);
  random.Append(FrameDraws(0));
  random.Append({1});
  tick.Tick(kCanvas, 500);
  EXPECT_EQ(store.back().colour, PackColour(200, 100, 50));
  EXPECT_EQ(store.back().alpha, 204.0f / 255.0f);
  EXPECT_EQ(random.remaining(), 0u);
  EXPECT_EQ(store.size(), 3u);
}

// A canvas without area generates nothing and paints nothing; one with area but below a unit
// still paints what is stored.
struct CanvasCase {
  const char* name;
  SizeF canvas;
  std::uint64_t painted;
};

class FrameTickCanvas : public ::testing::TestWithParam<CanvasCase> {};

TEST_P(FrameTickCanvas, InsertsNothing) {
  RectStore store;
  ScriptedRandom random = ForFrames(2);
  FrameTick tick(store, random);
  tick.SetSettings(Pinned(0x404040, 255));
  tick.Tick(kCanvas, 500);
  tick.Tick(kCanvas, 500);
  ASSERT_EQ(random.remaining(), 0u);

  EXPECT_EQ(tick.Tick(GetParam().canvas, 500), GetParam().painted);
  EXPECT_EQ(store.size(), 2u);
  EXPECT_EQ(random.consumed(), 24u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FrameTickCanvas,
    ::testing::Values(CanvasCase{"ZeroWidth", {0.0f, 600.0f}, 0},
                      CanvasCase{"ZeroHeight", {800.0f, 0.0f}, 0},
                      CanvasCase{"NegativeWidth", {-1.0f, 600.0f}, 0},
                      CanvasCase{"SubUnitWidth", {0.5f, 600.0f}, 1}),
    kolmira::test::CaseName());

}  // namespace
}  // namespace kolmira
