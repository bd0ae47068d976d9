// Sliders driven through the real scroll bar widgets.
#include <functional>

#include "panel/panel_fixture.h"
#include "support/case_name.h"

namespace kolmira::testing {
namespace {

constexpr const char* kCycleOff = "Cycle OFF. Scroll Cycle Interval to start.";
constexpr const char* kCycleOn = "To stop slide CIT to 0. Cycle Point:";

// The value labels, to see that a drag touches only its own.
const int kValueLabels[] = {1014, 1023, 1029, 1039, 1027, 1022, 1030, 1031, 1032, 1033, 1034, 1035, 1036, 1038};

struct DragCase {
  const char* name;
  int slider;
  std::vector<int> path;  // thumb positions of one drag
  std::vector<std::pair<int, const char*>> labels;  // label id, text after the drag
  std::function<void(PanelTest&, RecordingMain&, ControlDlg&)> effect;
};

class SliderDragTest : public PanelTest, public ::testing::WithParamInterface<DragCase> {
 public:
  // Only the count, delay and cycle sliders act on the main window; colours wait for a paint.
  static void MainUntouched(PanelTest& t, RecordingMain& m, ControlDlg&) {
    EXPECT_EQ(m.settings, t.startSettings);
    EXPECT_EQ(m.maxRects, 300);
    EXPECT_EQ(m.frameDelay.load(), 0);
    EXPECT_TRUE(m.received.empty());
  }
  static void ColourCentre(PanelTest& t, RecordingMain& m, ControlDlg& p) {
    MainUntouched(t, m, p);
    EXPECT_TRUE(p.TimerRunning(ControlDlg::SAMPLE_TIMER));
    EXPECT_EQ(p.TimerInterval(ControlDlg::SAMPLE_TIMER), 50u);
  }
  static void ColourOther(PanelTest& t, RecordingMain& m, ControlDlg& p) {
    MainUntouched(t, m, p);
    EXPECT_FALSE(p.TimerRunning(ControlDlg::SAMPLE_TIMER));
  }
  static void NoCycleTimers(const ControlDlg& p) {
    EXPECT_FALSE(p.TimerRunning(ControlDlg::CYCLE_TIMER));
    EXPECT_FALSE(p.TimerRunning(ControlDlg::CYCLE_RESTART_TIMER));
  }
};

TEST_P(SliderDragTest, ShowsItsValueAndActs) {
  const DragCase& c = GetParam();
  std::map<int, std::string> before;
  for (int id : kValueLabels) before[id] = Text(id);

  QScrollBar* b = Bar(c.slider);
  ASSERT_NE(b, nullptr);
  b->setSliderDown(true);
  for (int pos : c.path) b->setSliderPosition(pos);
  b->setSliderDown(false);

  // The thumb stays where the drag left it.
  EXPECT_EQ(b->value(), c.path.back());
  std::map<int, std::string> expected = before;
  for (auto [id, text] : c.labels) expected[id] = text;
  for (int id : kValueLabels) EXPECT_EQ(Text(id), expected[id]) << "label " << id;
  c.effect(*this, *main, *panel);
}

INSTANTIATE_TEST_SUITE_P(
    EachSlider, SliderDragTest,
    ::testing::Values(
        DragCase{"MaxCount",
                 1013,
                 {951},
                 {{1014, "50"}, {1023, "50"}},
                 [](PanelTest&, RecordingMain& m, ControlDlg& p) {
                   EXPECT_EQ(m.maxRects, 50);
                   EXPECT_EQ(p.userMax, 50);
                   SliderDragTest::NoCycleTimers(p);  // cycling is off: nothing to pause
                 }},
        DragCase{"MaxCountTop",
                 1013,
                 {1},
                 {{1014, "1000"}, {1023, "1000"}},
                 [](PanelTest&, RecordingMain& m, ControlDlg& p) {
                   EXPECT_EQ(m.maxRects, 1000);
                   EXPECT_EQ(p.userMax, 1000);
                 }},
        DragCase{"Delay", 1011, {151}, {{1029, "50"}},
                 [](PanelTest&, RecordingMain& m, ControlDlg&) { EXPECT_EQ(m.frameDelay.load(), 50); }},
        DragCase{"DelayBottomIsOneNotZero", 1011, {150, 200}, {{1029, "1"}},
                 [](PanelTest&, RecordingMain& m, ControlDlg&) { EXPECT_EQ(m.frameDelay.load(), 1); }},
        DragCase{"CycleTop",
                 1012,
                 {1},
                 {{1039, "400"}, {1027, kCycleOn}},
                 [](PanelTest&, RecordingMain& m, ControlDlg& p) {
                   EXPECT_TRUE(p.TimerRunning(ControlDlg::CYCLE_TIMER));
                   EXPECT_EQ(p.TimerInterval(ControlDlg::CYCLE_TIMER), 400u);
                   EXPECT_EQ(m.maxRects, 300);  // the first step comes with the first tick
                 }},
        DragCase{"CycleTwoTicksAtTheTimerFloor",
                 1012,
                 {399},
                 {{1039, "2"}, {1027, kCycleOn}},
                 [](PanelTest&, RecordingMain&, ControlDlg& p) {
                   EXPECT_TRUE(p.TimerRunning(ControlDlg::CYCLE_TIMER));
                   EXPECT_EQ(p.TimerInterval(ControlDlg::CYCLE_TIMER), 10u);
                 }},
        DragCase{"RedCentre", 1015, {55}, {{1030, "200"}}, &SliderDragTest::ColourCentre},
        DragCase{"GreenCentre", 1018, {255}, {{1032, "0"}}, &SliderDragTest::ColourCentre},
        DragCase{"BlueCentre", 1020, {0}, {{1034, "255"}}, &SliderDragTest::ColourCentre},
        DragCase{"RedWidth", 1016, {156}, {{1031, "100"}}, &SliderDragTest::ColourOther},
        DragCase{"GreenWidthBottom", 1019, {255}, {{1033, "1"}}, &SliderDragTest::ColourOther},
        DragCase{"BlueWidth", 1017, {246}, {{1035, "10"}}, &SliderDragTest::ColourOther},
        // The alpha centre repaints only its frame, not the sample.
        DragCase{"AlphaCentre", 1024, {55}, {{1036, "200"}}, &SliderDragTest::ColourOther},
        DragCase{"AlphaWidthBottom", 1025, {255}, {{1038, "0"}}, &SliderDragTest::ColourOther}),
    kolmira::test::CaseName());

// Arrows, track, keys and the wheel report their own codes, which change nothing.
TEST_F(PanelTest, ArrowsAndTrackChangeNothing) {
  const int sliders[] = {1013, 1011, 1012, 1015, 1016, 1018, 1019, 1020, 1017, 1024, 1025};
  std::map<int, std::string> labels;
  for (int id : kValueLabels) labels[id] = Text(id);
  const ColourSettings settingsBefore = main->settings;

  for (int id : sliders) {
    QScrollBar* b = Bar(id);
    ASSERT_NE(b, nullptr);
    const int pos = b->value();
    for (auto action : {QAbstractSlider::SliderSingleStepAdd, QAbstractSlider::SliderSingleStepSub,
                        QAbstractSlider::SliderPageStepAdd, QAbstractSlider::SliderPageStepSub,
                        QAbstractSlider::SliderToMinimum, QAbstractSlider::SliderToMaximum}) {
      b->triggerAction(action);
      EXPECT_EQ(b->value(), pos) << id << " action " << action;
      EXPECT_EQ(b->sliderPosition(), pos) << id << " action " << action;
    }
  }
  for (int id : kValueLabels) EXPECT_EQ(Text(id), labels[id]) << "label " << id;
  EXPECT_EQ(main->maxRects, 300);
  EXPECT_EQ(main->frameDelay.load(), 0);
  EXPECT_EQ(panel->userMax, 300);
  for (std::uintptr_t t : {ControlDlg::CYCLE_TIMER, ControlDlg::CYCLE_RESTART_TIMER, ControlDlg::SAMPLE_TIMER})
    EXPECT_FALSE(Running(t)) << "timer " << t;
  Settle();
  // No repaint was asked for, so nothing new was handed over.
  EXPECT_TRUE(main->received.empty());
  EXPECT_EQ(main->settings, settingsBefore);
}

// Every step of one drag acts; the release leaves the thumb where the last step put it.
TEST_F(PanelTest, EachStepOfADragActsAndTheReleaseKeepsIt) {
  QScrollBar* b = Bar(1013);
  ASSERT_NE(b, nullptr);
  b->setSliderDown(true);
  for (int pos : {600, 800, 990}) {
    b->setSliderPosition(pos);
    EXPECT_EQ(main->maxRects, 1001 - pos);
    EXPECT_EQ(Text(1023), std::to_string(1001 - pos));
  }
  b->setSliderDown(false);
  EXPECT_EQ(b->value(), 990);
  EXPECT_EQ(main->maxRects, 11);
  EXPECT_EQ(panel->userMax, 11);
}

TEST_F(PanelTest, CycleSliderAtTheBottomTurnsCyclingOff) {
  Drag(1012, 300);  // 101 ms
  ASSERT_TRUE(Running(ControlDlg::CYCLE_TIMER));
  ASSERT_EQ(Text(1027), kCycleOn);
  ASSERT_EQ(Text(1039), "101");

  Drag(1012, 400);
  EXPECT_FALSE(Running(ControlDlg::CYCLE_TIMER));
  EXPECT_EQ(Text(1039), "0");
  EXPECT_EQ(Text(1027), kCycleOff);
  EXPECT_EQ(Bar(1012)->value(), 400);
}

}  // namespace
}  // namespace kolmira::testing
