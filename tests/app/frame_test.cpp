/*
 * Sends frames to the main window and checks the drawing calls that a recording factory logs for
 * them, together with the rectangle store. Clearing the log just before the frame under test makes
 * its indices start at that frame's Begin, while the count of targets made runs on. Frame() takes
 * effect before it returns, but posted settings and requests wait for ProcessEvents(). Expected
 * store sizes are read from the store, not written as fixed numbers.
 */
#include <QLabel>
#include <algorithm>

#include "app_fixture.h"
#include "panel/control_dlg.h"
#include "res/resources.h"

namespace kolmira::test {
namespace {

using K = CallKind;

TEST_F(MainWindowTest, FrameCallsClearThenRectanglesThenEnd) {
  // Two frames: the store then holds at least two entries, so the second paints.
  Frame();
  factory->log->clear();
  Frame();
  const CallLog& log = *factory->log;
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.front().kind, K::Begin);
  EXPECT_EQ(log[1].kind, K::Clear);
  EXPECT_EQ(log[1].colour.a, 1.0f);
  EXPECT_EQ(log[1].colour.r + log[1].colour.g + log[1].colour.b, 0.0f);
  EXPECT_EQ(log.back().kind, K::End);
  // Then the canvas size, and a brush made for each fill just before it.
  ASSERT_GE(log.size(), 4u);
  EXPECT_EQ(log[2].kind, K::GetSize);
  // Calls from index 3 on come in pairs. With n fills the log holds 3 + 2n + 1 calls, so i + 1 <
  // size stops short of End: for one fill the size is 6 and only i = 3 is visited.
  for (std::size_t i = 3; i + 1 < log.size(); i += 2) {
    EXPECT_EQ(log[i].kind, K::CreateBrush) << "call " << i;
    EXPECT_EQ(log[i + 1].kind, K::Fill) << "call " << i + 1;
  }
  // No line is drawn with the grid off.
  const CallLog fills = CallsOf(log, K::Fill);
  EXPECT_EQ(fills.size(), CallsOf(log, K::CreateBrush).size());
  EXPECT_EQ(fills.size(), StoreSize() - 1) << "every entry but the newest";
  EXPECT_TRUE(CallsOf(log, K::Line).empty());
  EXPECT_EQ(factory->targetsMade, 2) << "a fresh target every frame";
}

TEST_F(MainWindowTest, GridIsDrawnAfterTheClearAndUnderTheRectangles) {
  Frame();
  dlg->Send(WM_APP_TOGGLE_GRID);
  factory->log->clear();
  Frame();
  const std::vector<K> kinds = KindsOf(*factory->log);
  const auto clear = std::find(kinds.begin(), kinds.end(), K::Clear);
  const auto firstLine = std::find(kinds.begin(), kinds.end(), K::Line);
  // base() of a reverse iterator points one past the element found, so lastLine is just after the
  // last Line and may equal firstFill at most.
  const auto lastLine = std::find(kinds.rbegin(), kinds.rend(), K::Line).base();
  const auto firstFill = std::find(kinds.begin(), kinds.end(), K::Fill);
  ASSERT_NE(firstLine, kinds.end());
  ASSERT_NE(firstFill, kinds.end());
  // If no Clear was logged, clear is end() and this comparison fails, so it needs no assert of its
  // own.
  EXPECT_LT(clear, firstLine);
  EXPECT_LE(lastLine, firstFill);
  // That is a line per 10 units each way: 400 / 10 = 40 and 300 / 10 = 30.
  EXPECT_EQ(CallsOf(*factory->log, K::Line).size(), 40u + 30u) << "a 400 x 300 canvas";

  dlg->Send(WM_APP_TOGGLE_GRID);
  factory->log->clear();
  Frame();
  EXPECT_TRUE(CallsOf(*factory->log, K::Line).empty()) << "two toggles leave the grid off";
}

TEST_F(MainWindowTest, NoTargetMeansNothingDrawnAndNothingGenerated) {
  const std::uint64_t before = StoreSize();
  // With no target the frame must end before it generates, or the store would grow by a rectangle
  // nobody drew.
  factory->fail = true;
  Frame();
  EXPECT_TRUE(factory->log->empty());
  EXPECT_EQ(StoreSize(), before);
  factory->fail = false;
  Frame();
  EXPECT_FALSE(factory->log->empty()) << "the next frame tries again";
}

TEST_F(MainWindowTest, StepMessagesOutsideAFrameChangeNothing) {
  Frame();
  const std::uint64_t before = StoreSize();
  factory->log->clear();
  for (platform::MessageId step : {WM_APP_CLEAR, WM_APP_DRAW_GRID, WM_APP_DRAW_RECTS})
    dlg->Send(step);
  EXPECT_TRUE(factory->log->empty());
  EXPECT_EQ(StoreSize(), before);
}

TEST_F(MainWindowTest, ZeroSizedCanvasIsClearedButGetsNoRectangle) {
  // A width of 0 leaves no room for a rectangle, which the frame learns only from GetSize, after
  // the clear; it must still reach End to close what Begin opened.
  factory->SetCanvasSize({0.0f, 300.0f});
  const std::uint64_t before = StoreSize();
  Frame();
  EXPECT_EQ(KindsOf(*factory->log), (std::vector<K>{K::Begin, K::Clear, K::GetSize, K::End}));
  EXPECT_EQ(StoreSize(), before);
}

TEST_F(MainWindowTest, GenerationOffRepaintsTheSameRectangles) {
  Frame();
  Frame();
  Frame();
  // From here the store stays as it is, so both frames below paint the same entries. The three
  // frames before make sure there is something to paint besides the newest entry, which is
  // skipped.
  dlg->StopGeneration();
  factory->log->clear();
  Frame();
  const CallLog first = CallsOf(*factory->log, K::Fill);
  factory->log->clear();
  Frame();
  const CallLog second = CallsOf(*factory->log, K::Fill);
  ASSERT_EQ(first.size(), second.size());
  ASSERT_FALSE(first.empty());
  for (std::size_t i = 0; i < first.size(); ++i) {
    EXPECT_EQ(first[i].rect.left, second[i].rect.left);
    EXPECT_EQ(first[i].rect.bottom, second[i].rect.bottom);
  }
}

TEST_F(MainWindowTest, StopBeganMeansARequestComposesNothing) {
  dlg->StopFrameClock();
  dlg->Request(WM_APP_FRAME);
  ProcessEvents();
  EXPECT_EQ(factory->targetsMade, 0);
}

TEST_F(MainWindowTest, PostedSettingsApplyInOrderBetweenFrames) {
  ColourSettings a;
  a.centreColour = PackColour(10, 20, 30);
  a.redWidth = a.greenWidth = a.blueWidth = 1;  // every channel is its centre
  ColourSettings b = a;
  b.centreColour = PackColour(200, 100, 50);

  ASSERT_TRUE(PostSettings(*dlg, a));
  dlg->Request(WM_APP_FRAME);  // queued after a
  ASSERT_TRUE(PostSettings(*dlg, b));
  EXPECT_NE(dlg->Settings(), b) << "a post is handled later, from the loop";
  Frame();  // a frame sent now runs before any of them
  ProcessEvents();
  EXPECT_EQ(dlg->Settings(), b) << "the last one posted is in force";

  // The requested frame ran between the two: its new rectangle has a's colour. It is the
  // newest entry of the frame after it, so read it from the store.
  bool sawA = false;
  // The default settings give channels of 128 and up, so they cannot produce a's red of 10.
  for (const RectEntry& e : TheRectStore()) sawA |= e.colour == a.centreColour;
  EXPECT_TRUE(sawA);
  factory->log->clear();
  Frame();
  EXPECT_EQ(TheRectStore().back().colour, b.centreColour);
}

TEST_F(MainWindowTest, RectCountReachesThePanelOnlyWhileGenerating) {
  auto* label = qobject_cast<QLabel*>(dlg->Panel()->Item(res::kRectCountTextId));
  ASSERT_NE(label, nullptr);
  Frame();
  EXPECT_EQ(label->text().toStdString(), std::to_string(StoreSize()));
  dlg->StopGeneration();
  const QString shown = label->text();
  Frame();
  Frame();
  EXPECT_EQ(label->text(), shown);
}

}  // namespace
}  // namespace kolmira::test
