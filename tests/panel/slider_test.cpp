// Sliders driven through the real scroll bar widgets.
#include <functional>

#include "panel/panel_fixture.h"
#include "support/case_name.h"

namespace kolmira::test {
namespace {

// The status label holds one of these two texts at a time, so comparing it with them tells whether
// the panel regards cycling as on or off.
constexpr const char* kCycleOff = "Cycle OFF. Scroll Cycle Interval to start.";
constexpr const char* kCycleOn = "To stop slide CIT to 0. Cycle Point:";

// The value labels, to see that a drag touches only its own.
const int kValueLabels[] = {kCyclePointTextId,    kMaxCountTextId,    kDelayTextId,
                            kCycleIntervalTextId, kCycleStatusTextId, kRectCountTextId,
                            kRedCentreTextId,     kRedWidthTextId,    kGreenCentreTextId,
                            kGreenWidthTextId,    kBlueCentreTextId,  kBlueWidthTextId,
                            kAlphaCentreTextId,   kAlphaWidthTextId};

// One row of the drag table. GoogleTest finds PrintTo through the argument type and prints the
// row's name instead of its raw bytes.
struct DragCase {
  const char* name;
  friend void PrintTo(const DragCase& c, std::ostream* os) { *os << c.name; }
  int slider;
  // Must not be empty, since the test reads its last element as the place where the thumb should
  // rest.
  std::vector<int> path;                            // thumb positions of one drag
  // Lists just the labels that change. Every label in kValueLabels left out here must still show
  // its text from before the drag.
  std::vector<std::pair<int, const char*>> labels;  // label id, text after the drag
  // Runs after the label checks and verifies what the drag did to the main window and the timers.
  std::function<void(PanelTest&, RecordingMain&, ControlDlg&)> effect;
};

// The helpers are public and static so that the case table, which stands outside the class, can
// pass them as plain function pointers or call them from its lambdas.
class SliderDragTest : public PanelTest, public ::testing::WithParamInterface<DragCase> {
 public:
  // Only the count, delay and cycle sliders act on the main window; colours wait for a paint.
  static void MainUntouched(PanelTest& t, RecordingMain& m, ControlDlg&) {
    EXPECT_EQ(m.Settings(), t.startSettings);
    EXPECT_EQ(m.MaxRects(), 300);
    EXPECT_EQ(m.FrameDelay(), 0);
    // Colours reach the main window when the preview paints. The drag test never calls Settle, so
    // at this point nothing may have been handed over yet.
    EXPECT_TRUE(m.received.empty());
  }
  // A red, green or blue centre also changes the sample, whose repaint is timed: the drag must
  // leave a 50 ms timer running.
  static void ColourCentre(PanelTest& t, RecordingMain& m, ControlDlg& p) {
    MainUntouched(t, m, p);
    EXPECT_TRUE(p.TimerRunning(ControlDlg::SAMPLE_TIMER));
    EXPECT_EQ(p.TimerInterval(ControlDlg::SAMPLE_TIMER), 50u);
  }
  static void ColourOther(PanelTest& t, RecordingMain& m, ControlDlg& p) {
    MainUntouched(t, m, p);
    EXPECT_FALSE(p.TimerRunning(ControlDlg::SAMPLE_TIMER));
  }
  // Both timers are checked because a drag of the count while cycling is on pauses it through the
  // restart timer.
  static void NoCycleTimers(const ControlDlg& p) {
    EXPECT_FALSE(p.TimerRunning(ControlDlg::CYCLE_TIMER));
    EXPECT_FALSE(p.TimerRunning(ControlDlg::CYCLE_RESTART_TIMER));
  }
};

TEST_P(SliderDragTest, ShowsItsValueAndActs) {
  const DragCase& c = GetParam();
  std::map<int, std::string> before;
  // The texts must be read before the thumb moves, as they are the reference for every label the
  // case doesn't name.
  for (int id : kValueLabels) before[id] = Text(id);

  QScrollBar* b = Bar(c.slider);
  ASSERT_NE(b, nullptr);
  // QAbstractSlider emits sliderMoved just while the slider is down, so the press must come before
  // the positions and the release after them.
  b->setSliderDown(true);
  // Setting the position a slider already has does nothing in Qt. The path 150, 200 therefore
  // makes the step to 200 a real move wherever the thumb began.
  for (int pos : c.path) b->setSliderPosition(pos);
  b->setSliderDown(false);

  // The thumb stays where the drag left it.
  EXPECT_EQ(b->value(), c.path.back());
  // Start from the old texts and overwrite the named ones, so one loop catches both a wrong new
  // text and a change to a label of another slider.
  std::map<int, std::string> expected = before;
  for (auto [id, text] : c.labels) expected[id] = text;
  for (int id : kValueLabels) EXPECT_EQ(Text(id), expected[id]) << "label " << id;
  c.effect(*this, *main, *panel);
}

// Sliders run upside down: the value is minimum plus maximum minus position. The sums differ by
// slider: a red centre at 55 gives 255 - 55 = 200, a red width at 156 gives 256 - 156 = 100. At
// position 255 the green width thus ends at 1, but the alpha width at 0.
INSTANTIATE_TEST_SUITE_P(
    EachSlider, SliderDragTest,
    ::testing::Values(
        DragCase{"MaxCount",
                 kMaxCountSliderId,
                 {951},
                 {{kCyclePointTextId, "50"}, {kMaxCountTextId, "50"}},
                 [](PanelTest&, RecordingMain& m, ControlDlg& p) {
                   // 1001 - 951 = 50, which goes to the main window as its limit and is also kept
                   // in the panel's userMax.
                   EXPECT_EQ(m.MaxRects(), 50);
                   EXPECT_EQ(p.userMax, 50);
                   SliderDragTest::NoCycleTimers(p);  // cycling is off: nothing to pause
                 }},
        DragCase{"MaxCountTop",
                 kMaxCountSliderId,
                 {1},
                 {{kCyclePointTextId, "1000"}, {kMaxCountTextId, "1000"}},
                 [](PanelTest&, RecordingMain& m, ControlDlg& p) {
                   EXPECT_EQ(m.MaxRects(), 1000);
                   EXPECT_EQ(p.userMax, 1000);
                 }},
        DragCase{"Delay",
                 kDelaySliderId,
                 {151},
                 {{kDelayTextId, "50"}},
                 [](PanelTest&, RecordingMain& m, ControlDlg&) { EXPECT_EQ(m.FrameDelay(), 50); }},
        DragCase{"DelayBottomIsOneNotZero",
                 kDelaySliderId,
                 {150, 200},
                 {{kDelayTextId, "1"}},
                 [](PanelTest&, RecordingMain& m, ControlDlg&) { EXPECT_EQ(m.FrameDelay(), 1); }},
        DragCase{"CycleTop",
                 kCycleSliderId,
                 {1},
                 {{kCycleIntervalTextId, "400"}, {kCycleStatusTextId, kCycleOn}},
                 [](PanelTest&, RecordingMain& m, ControlDlg& p) {
                   EXPECT_TRUE(p.TimerRunning(ControlDlg::CYCLE_TIMER));
                   // 401 - 1 = 400, used directly as the timer's interval in milliseconds.
                   EXPECT_EQ(p.TimerInterval(ControlDlg::CYCLE_TIMER), 400u);
                   EXPECT_EQ(m.MaxRects(), 300);  // the first step comes with the first tick
                 }},
        DragCase{"CycleTwoTicksAtTheTimerFloor",
                 kCycleSliderId,
                 {399},
                 {{kCycleIntervalTextId, "2"}, {kCycleStatusTextId, kCycleOn}},
                 [](PanelTest&, RecordingMain&, ControlDlg& p) {
                   EXPECT_TRUE(p.TimerRunning(ControlDlg::CYCLE_TIMER));
                   // The label shows the chosen 401 - 399 = 2, while the timer runs at 10 because
                   // shorter intervals are raised to 10 ms.
                   EXPECT_EQ(p.TimerInterval(ControlDlg::CYCLE_TIMER), 10u);
                 }},
        DragCase{"RedCentre",
                 kRedCentreSliderId,
                 {55},
                 {{kRedCentreTextId, "200"}},
                 &SliderDragTest::ColourCentre},
        DragCase{"GreenCentre",
                 kGreenCentreSliderId,
                 {255},
                 {{kGreenCentreTextId, "0"}},
                 &SliderDragTest::ColourCentre},
        DragCase{"BlueCentre",
                 kBlueCentreSliderId,
                 {0},
                 {{kBlueCentreTextId, "255"}},
                 &SliderDragTest::ColourCentre},
        DragCase{"RedWidth",
                 kRedWidthSliderId,
                 {156},
                 {{kRedWidthTextId, "100"}},
                 &SliderDragTest::ColourOther},
        DragCase{"GreenWidthBottom",
                 kGreenWidthSliderId,
                 {255},
                 {{kGreenWidthTextId, "1"}},
                 &SliderDragTest::ColourOther},
        DragCase{"BlueWidth",
                 kBlueWidthSliderId,
                 {246},
                 {{kBlueWidthTextId, "10"}},
                 &SliderDragTest::ColourOther},
        // The alpha centre repaints only its frame, not the sample.
        DragCase{"AlphaCentre",
                 kAlphaCentreSliderId,
                 {55},
                 {{kAlphaCentreTextId, "200"}},
                 &SliderDragTest::ColourOther},
        DragCase{"AlphaWidthBottom",
                 kAlphaWidthSliderId,
                 {255},
                 {{kAlphaWidthTextId, "0"}},
                 &SliderDragTest::ColourOther}),
    kolmira::test::CaseName());

// Arrows, track, keys and the wheel report their own codes, which change nothing.
TEST_F(PanelTest, ArrowsAndTrackChangeNothing) {
  const int sliders[] = {kMaxCountSliderId,    kDelaySliderId,      kCycleSliderId,
                         kRedCentreSliderId,   kRedWidthSliderId,   kGreenCentreSliderId,
                         kGreenWidthSliderId,  kBlueCentreSliderId, kBlueWidthSliderId,
                         kAlphaCentreSliderId, kAlphaWidthSliderId};
  std::map<int, std::string> labels;
  for (int id : kValueLabels) labels[id] = Text(id);
  // Taken before any action, to compare with after the paints have run.
  const ColourSettings settingsBefore = main->Settings();

  for (int id : sliders) {
    QScrollBar* b = Bar(id);
    ASSERT_NE(b, nullptr);
    const int pos = b->value();
    for (auto action : {QAbstractSlider::SliderSingleStepAdd, QAbstractSlider::SliderSingleStepSub,
                        QAbstractSlider::SliderPageStepAdd, QAbstractSlider::SliderPageStepSub,
                        QAbstractSlider::SliderToMinimum, QAbstractSlider::SliderToMaximum}) {
      // triggerAction moves the slider position, emits actionTriggered and then adopts the
      // position as the value. Both are checked below, since either could be left displaced.
      b->triggerAction(action);
      EXPECT_EQ(b->value(), pos) << id << " action " << action;
      EXPECT_EQ(b->sliderPosition(), pos) << id << " action " << action;
    }
  }
  for (int id : kValueLabels) EXPECT_EQ(Text(id), labels[id]) << "label " << id;
  EXPECT_EQ(main->MaxRects(), 300);
  EXPECT_EQ(main->FrameDelay(), 0);
  EXPECT_EQ(panel->userMax, 300);
  // An action mistaken for a drag would show here: the cycle slider would start the cycle timer
  // and a colour centre the sample timer.
  for (std::uintptr_t t :
       {ControlDlg::CYCLE_TIMER, ControlDlg::CYCLE_RESTART_TIMER, ControlDlg::SAMPLE_TIMER})
    EXPECT_FALSE(Running(t)) << "timer " << t;
  // Pending paints have to run first, because it is a paint that would hand settings to the main
  // window.
  Settle();
  // No repaint was asked for, so nothing new was handed over.
  EXPECT_TRUE(main->received.empty());
  EXPECT_EQ(main->Settings(), settingsBefore);
}

// Every step of one drag acts; the release leaves the thumb where the last step put it.
TEST_F(PanelTest, EachStepOfADragActsAndTheReleaseKeepsIt) {
  QScrollBar* b = Bar(kMaxCountSliderId);
  ASSERT_NE(b, nullptr);
  b->setSliderDown(true);
  for (int pos : {600, 800, 990}) {
    b->setSliderPosition(pos);
    // Checked inside the loop, while the slider is still down: 600 gives 401, 800 gives 201 and
    // 990 gives 11.
    EXPECT_EQ(main->MaxRects(), 1001 - pos);
    EXPECT_EQ(Text(kMaxCountTextId), std::to_string(1001 - pos));
  }
  // The position already equals the value here, so the release has no further move to report.
  b->setSliderDown(false);
  EXPECT_EQ(b->value(), 990);
  EXPECT_EQ(main->MaxRects(), 11);
  EXPECT_EQ(panel->userMax, 11);
}

TEST_F(PanelTest, CycleSliderAtTheBottomTurnsCyclingOff) {
  Drag(kCycleSliderId, 300);  // 101 ms
  // Cycling has to be running first, otherwise the checks for it being off would pass without the
  // second drag doing anything.
  ASSERT_TRUE(Running(ControlDlg::CYCLE_TIMER));
  ASSERT_EQ(Text(kCycleStatusTextId), kCycleOn);
  ASSERT_EQ(Text(kCycleIntervalTextId), "101");

  // 401 - 400 = 1, which counts as off and is shown as 0. The lowest interval that still cycles is
  // 2, at position 399.
  Drag(kCycleSliderId, 400);
  EXPECT_FALSE(Running(ControlDlg::CYCLE_TIMER));
  EXPECT_EQ(Text(kCycleIntervalTextId), "0");
  EXPECT_EQ(Text(kCycleStatusTextId), kCycleOff);
  EXPECT_EQ(Bar(kCycleSliderId)->value(), 400);
}

}  // namespace
}  // namespace kolmira::test
