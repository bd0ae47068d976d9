// A frame composed from a model of its own, through the same steps the main window takes.

#include "render/frame.h"

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/colour_settings.h"
#include "model/rect_entry.h"
#include "model/rect_store.h"
#include "model/scripted_random.h"
#include "support/case_name.h"
#include "support/recording_target.h"

namespace kolmira::test {
namespace {

using K = CallKind;

constexpr platform::SizeF kCanvas{800.0f, 600.0f};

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

// The rectangles one frame fills, on a canvas of the given size.
std::size_t FillsOfAFrame(render::FrameModel& model, platform::SizeF canvas = kCanvas) {
  RecordingTarget target(canvas);
  render::ComposeFrame(target, model);
  return CallsOf(target.log(), K::Fill).size();
}

TEST(FrameTest, ClearThenGridThenTheRectanglesBetweenBeginAndEnd) {
  RectStore store;
  ScriptedRandom random = ForFrames(2);
  render::FrameModel model{.store = store, .random = random, .settings = Pinned(0x404040, 255)};
  FillsOfAFrame(model);
  model.grid = true;
  RecordingTarget target({20.0f, 10.0f});
  render::ComposeFrame(target, model);

  const CallLog& log = target.log();
  std::vector<K> want = {K::Begin,       K::Clear,       K::SetTransform, K::GetSize,
                         K::CreateBrush, K::Line,        K::Line,         K::Line,
                         K::GetSize,     K::CreateBrush, K::Fill,         K::End};
  EXPECT_EQ(KindsOf(log), want) << "two vertical lines and one horizontal, then one fill";
  EXPECT_EQ(log[1].colour.r + log[1].colour.g + log[1].colour.b, 0.0f);
  EXPECT_EQ(log[1].colour.a, 1.0f);
  EXPECT_EQ(store.size(), 2u) << "the frame generated its rectangle before painting";
  EXPECT_EQ(random.remaining(), 0u);
}

TEST(FrameTest, PaintsAllButTheNewestEntry) {
  RectStore store;
  ScriptedRandom random = ForFrames(6);
  render::FrameModel model{.store = store,
                           .random = random,
                           .settings = Pinned(0x404040, 255),
                           .maxRects = 3,
                           .generate = false};
  EXPECT_EQ(FillsOfAFrame(model), 0u) << "empty store";
  model.generate = true;
  // Sizes 1 2 3 4 3 4 under M 3: one entry paints nothing, then n paints n - 1.
  const std::vector<std::size_t> painted = {0, 1, 2, 3, 2, 3};
  for (std::size_t frame = 0; frame < painted.size(); ++frame) {
    SCOPED_TRACE("frame " + std::to_string(frame));
    EXPECT_EQ(FillsOfAFrame(model), painted[frame]);
    EXPECT_EQ(store.size(), painted[frame] + 1);
  }
  EXPECT_EQ(random.remaining(), 0u);
}

TEST(FrameTest, GenerationOffKeepsTheStoreUntilTheNextInsert) {
  RectStore store;
  ScriptedRandom random = ForFrames(4);
  render::FrameModel model{.store = store, .random = random, .settings = Pinned(0x404040, 255)};
  for (int i = 0; i < 3; ++i) FillsOfAFrame(model);
  ASSERT_EQ(store.size(), 3u);
  const std::size_t drawsBefore = random.consumed();

  // Off: nothing drawn or inserted, whatever the bound says meanwhile.
  model.generate = false;
  for (std::int32_t maxRects : {500, 1, 2, 1000}) {
    model.maxRects = maxRects;
    EXPECT_EQ(FillsOfAFrame(model), 2u);
    ASSERT_EQ(store.size(), 3u);
    EXPECT_EQ(store.at(0).rect.left, 95.0f);
    EXPECT_EQ(store.at(2).rect.left, 97.0f);
  }
  EXPECT_EQ(random.consumed(), drawsBefore);

  // Back on, the lowered bound applies to this insert: overwrite the newest, drop the oldest.
  model.generate = true;
  model.maxRects = 1;
  EXPECT_EQ(FillsOfAFrame(model), 1u);
  ASSERT_EQ(store.size(), 2u);
  EXPECT_EQ(store.at(0).rect.left, 96.0f);
  EXPECT_EQ(store.at(1).rect.left, 98.0f);
}

TEST(FrameTest, TheNewRectangleIsDrawnFromTheSettingsInForce) {
  RectStore store;
  ScriptedRandom random;
  render::FrameModel model{.store = store, .random = random};

  // Before any hand-off the record's defaults are in force: channels 128..254, alpha 0.5..1.
  random.Append({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 10, 0, 126, 127});
  FillsOfAFrame(model);
  EXPECT_EQ(store.back().colour, PackColour(128, 254, 128));
  EXPECT_EQ(store.back().alpha, 0.5f);
  EXPECT_EQ(random.consumed(), 15u);

  model.settings = Pinned(PackColour(10, 20, 30), 51);
  random.Append(FrameDraws(0));
  FillsOfAFrame(model);
  EXPECT_EQ(store.back().colour, PackColour(10, 20, 30));
  EXPECT_EQ(store.back().alpha, 51.0f / 255.0f);
  EXPECT_EQ(random.consumed(), 27u) << "unit widths make no colour draw";

  // New settings replace the old whole, widths included.
  ColourSettings second = Pinned(PackColour(200, 100, 50), 204);
  second.greenWidth = 3;  // range 2: one draw
  model.settings = second;
  random.Append(FrameDraws(0));
  random.Append({1});
  FillsOfAFrame(model);
  EXPECT_EQ(store.back().colour, PackColour(200, 100, 50));
  EXPECT_EQ(store.back().alpha, 204.0f / 255.0f);
  EXPECT_EQ(random.remaining(), 0u);
  EXPECT_EQ(store.size(), 3u);
}

// A canvas without area generates nothing and paints nothing, though it is still cleared; one
// with area but below a unit generates nothing and still paints what is stored.
struct CanvasCase {
  const char* name;
  friend void PrintTo(const CanvasCase& c, std::ostream* os) { *os << c.name; }
  platform::SizeF canvas;
  std::size_t painted;
};

class FrameCanvasTest : public ::testing::TestWithParam<CanvasCase> {};

TEST_P(FrameCanvasTest, InsertsNothing) {
  RectStore store;
  ScriptedRandom random = ForFrames(2);
  render::FrameModel model{.store = store, .random = random, .settings = Pinned(0x404040, 255)};
  FillsOfAFrame(model);
  FillsOfAFrame(model);
  ASSERT_EQ(random.remaining(), 0u);

  RecordingTarget target(GetParam().canvas);
  render::ComposeFrame(target, model);
  EXPECT_EQ(CallsOf(target.log(), K::Fill).size(), GetParam().painted);
  EXPECT_EQ(CallsOf(target.log(), K::Clear).size(), 1u);
  EXPECT_EQ(store.size(), 2u);
  EXPECT_EQ(random.consumed(), 24u);
}

INSTANTIATE_TEST_SUITE_P(Cases, FrameCanvasTest,
                         ::testing::Values(CanvasCase{"ZeroWidth", {0.0f, 600.0f}, 0},
                                           CanvasCase{"ZeroHeight", {800.0f, 0.0f}, 0},
                                           CanvasCase{"NegativeWidth", {-1.0f, 600.0f}, 0},
                                           CanvasCase{"SubUnitWidth", {0.5f, 600.0f}, 1}),
                         CaseName());

}  // namespace
}  // namespace kolmira::test
