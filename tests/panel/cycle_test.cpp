// Count cycling: ticks are sent by hand, so no test waits for a timer.
#include "panel/panel_fixture.h"
#include "support/case_name.h"

namespace kolmira::test {
namespace {

// One step of a script: a drag of the maximum count slider to a value, or a tick, after which
// label kCyclePointTextId and maxRects read as given.
struct Step {
  int setMax;  // 0: a CYCLE_TIMER tick
  const char* label;
  int maxRects;
};
constexpr int kTick = 0;

struct CycleCase {
  const char* name;
  friend void PrintTo(const CycleCase& c, std::ostream* os) { *os << c.name; }
  std::vector<Step> steps;
};

class CycleTest : public PanelTest, public ::testing::WithParamInterface<CycleCase> {};

TEST_P(CycleTest, Sequence) {
  int n = 0;
  for (const Step& s : GetParam().steps) {
    SCOPED_TRACE(::testing::Message() << "step " << n++);
    if (s.setMax == kTick) {
      Tick(ControlDlg::CYCLE_TIMER);
    } else {
      Drag(kMaxCountSliderId, 1001 - s.setMax);
    }
    EXPECT_EQ(Text(kCyclePointTextId), s.label);
    EXPECT_EQ(main->MaxRects(), s.maxRects);
    // The slider shows the count it gave the main window.
    EXPECT_EQ(1001 - Bar(kMaxCountSliderId)->value(), s.maxRects);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Worked, CycleTest,
    ::testing::Values(
        CycleCase{"UpToFiveAndBack",
                  {{5, "5", 5},
                   {kTick, "2", 2},
                   {kTick, "3", 3},
                   {kTick, "4", 4},
                   {kTick, "5", 5},
                   {kTick, "4", 4},
                   {kTick, "3", 3},
                   {kTick, "2", 2},
                   {kTick, "1", 1},
                   {kTick, "2", 2},
                   {kTick, "3", 3}}},
        // The first tick of a run starts at 2, whatever the count was.
        CycleCase{"FirstTickFromTheStartingMaximum", {{kTick, "2", 2}, {kTick, "3", 3}}},
        CycleCase{"TenChosenWhileSteppingUp",
                  {{5, "5", 5},
                   {kTick, "2", 2},
                   {kTick, "3", 3},
                   {10, "10", 10},
                   {kTick, "11", 11},
                   {kTick, "10", 10},
                   {kTick, "9", 9},
                   {kTick, "8", 8}}},
        CycleCase{"ThousandChosenWhileSteppingUp",
                  {{5, "5", 5},
                   {kTick, "2", 2},
                   {1000, "1000", 1000},
                   {kTick, "1001", 1000},
                   {kTick, "1000", 1000},
                   {kTick, "999", 999}}},
        CycleCase{"TenChosenWhileSteppingDown",
                  {{20, "20", 20},
                   {kTick, "2", 2},
                   {50, "50", 50},
                   {kTick, "51", 51},
                   {kTick, "50", 50},
                   {kTick, "49", 49},
                   {10, "10", 10},
                   {kTick, "9", 9},
                   {kTick, "8", 8},
                   {kTick, "7", 7}}},
        CycleCase{
            "MaximumOne",
            {{1, "1", 1}, {kTick, "2", 2}, {kTick, "1", 1}, {kTick, "2", 2}, {kTick, "1", 1}}},
        CycleCase{
            "MaximumTwo",
            {{2, "2", 2}, {kTick, "2", 2}, {kTick, "1", 1}, {kTick, "2", 2}, {kTick, "1", 1}}},
        CycleCase{"OneChosenWhileSteppingDown",
                  {{5, "5", 5},
                   {kTick, "2", 2},
                   {kTick, "3", 3},
                   {kTick, "4", 4},
                   {kTick, "5", 5},
                   {kTick, "4", 4},
                   {1, "1", 1},
                   {kTick, "0", 1},
                   {kTick, "1", 1},
                   {kTick, "2", 2},
                   {kTick, "1", 1},
                   {kTick, "2", 2}}}),
    kolmira::test::CaseName());

// Moving the maximum while cycling pauses the cycle; the pause's end restarts it from there.
TEST_F(PanelTest, MaximumDraggedWhileCyclingPausesThenRestartsFromIt) {
  Drag(kCycleSliderId, 1);  // 400 ms
  ASSERT_TRUE(Running(ControlDlg::CYCLE_TIMER));
  Tick(ControlDlg::CYCLE_TIMER);
  Tick(ControlDlg::CYCLE_TIMER);
  ASSERT_EQ(Text(kCyclePointTextId), "3");

  Drag(kMaxCountSliderId, 1001 - 40);
  EXPECT_FALSE(Running(ControlDlg::CYCLE_TIMER));
  EXPECT_TRUE(Running(ControlDlg::CYCLE_RESTART_TIMER));
  EXPECT_EQ(panel->TimerInterval(ControlDlg::CYCLE_RESTART_TIMER), 800u);
  EXPECT_EQ(Text(kCyclePointTextId), "40");
  EXPECT_EQ(main->MaxRects(), 40);

  // A further step of the drag keeps the cycle paused.
  Drag(kMaxCountSliderId, 1001 - 30);
  EXPECT_FALSE(Running(ControlDlg::CYCLE_TIMER));
  EXPECT_TRUE(Running(ControlDlg::CYCLE_RESTART_TIMER));

  Tick(ControlDlg::CYCLE_RESTART_TIMER);
  EXPECT_FALSE(Running(ControlDlg::CYCLE_RESTART_TIMER));
  EXPECT_TRUE(Running(ControlDlg::CYCLE_TIMER));
  EXPECT_EQ(panel->TimerInterval(ControlDlg::CYCLE_TIMER), 400u);

  Tick(ControlDlg::CYCLE_TIMER);  // stepping up: one above the new maximum
  EXPECT_EQ(Text(kCyclePointTextId), "31");
  EXPECT_EQ(main->MaxRects(), 31);
  Tick(ControlDlg::CYCLE_TIMER);
  EXPECT_EQ(Text(kCyclePointTextId), "30");
  // Ticks leave the user's maximum and its label alone.
  EXPECT_EQ(panel->userMax, 30);
  EXPECT_EQ(Text(kMaxCountTextId), "30");
}

// A pause that ends after cycling was switched off leaves it off; switched on again, the
// cycle goes on from where it stopped.
TEST_F(PanelTest, CyclingOffThenOnContinuesWhereItStopped) {
  Drag(kMaxCountSliderId, 1001 - 8);
  Drag(kCycleSliderId, 390);  // 11 ms
  for (int i = 0; i < 3; ++i) Tick(ControlDlg::CYCLE_TIMER);
  ASSERT_EQ(Text(kCyclePointTextId), "4");

  Drag(kMaxCountSliderId, 1001 - 8);  // same maximum: the pause starts, the count is not reset
  ASSERT_TRUE(Running(ControlDlg::CYCLE_RESTART_TIMER));
  Drag(kCycleSliderId, 400);  // off
  Tick(ControlDlg::CYCLE_RESTART_TIMER);
  EXPECT_FALSE(Running(ControlDlg::CYCLE_RESTART_TIMER));
  EXPECT_FALSE(Running(ControlDlg::CYCLE_TIMER));

  Drag(kCycleSliderId, 390);
  EXPECT_TRUE(Running(ControlDlg::CYCLE_TIMER));
  Tick(ControlDlg::CYCLE_TIMER);
  EXPECT_EQ(Text(kCyclePointTextId), "5");
  EXPECT_EQ(main->MaxRects(), 5);
}

// The one-shot timers stop themselves before acting.
TEST_F(PanelTest, SampleTimerFiresOnce) {
  Drag(kRedCentreSliderId, 0);
  ASSERT_TRUE(Running(ControlDlg::SAMPLE_TIMER));
  Tick(ControlDlg::SAMPLE_TIMER);
  EXPECT_FALSE(Running(ControlDlg::SAMPLE_TIMER));
}

}  // namespace
}  // namespace kolmira::test
