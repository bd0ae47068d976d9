// The panel as it stands after start-up, and how its parts sit together.
#include <QPushButton>

#include "panel/panel_fixture.h"

namespace kolmira::test {
namespace {

// Checks the panel right after start-up, before any input: slider ranges and positions, value
// labels, the settings record before and after the first paint, and idle timers. Sliders run
// upside down, with the largest value at the top, so positions and label texts differ; a separate
// test feeds positions to SliderValue to pin that rule. The last test compares the rectangles of
// related controls with each other, not with fixed numbers, to show that each label and frame
// stands with its own sliders.
struct SliderStart {
  int id;
  int min;
  int max;
  int pos;
  int valueLabel;
  const char* text;
};

TEST_F(PanelTest, StartsWithItsRangesPositionsAndLabels) {
  // A slider's value is min + max - pos. For the maximum count, 1 + 1000 - 701 = 300; for a
  // centre, 0 + 255 - 128 = 127. Alpha width is the one width whose range starts at 0, so it alone
  // can be taken down to nothing.
  const SliderStart sliders[] = {
      {kMaxCountSliderId, 1, 1000, 701, kMaxCountTextId, "300"},  // maximum count 300
      {kDelaySliderId, 1, 200, 200, kDelayTextId,
       "0"},  // delay 1, but the main window's 0 is shown
      {kCycleSliderId, 1, 400, 400, kCycleIntervalTextId, "0"},  // cycle interval 1: off
      {kRedCentreSliderId, 0, 255, 128, kRedCentreTextId, "127"},
      {kRedWidthSliderId, 1, 255, 1, kRedWidthTextId, "255"},
      {kGreenCentreSliderId, 0, 255, 128, kGreenCentreTextId, "127"},
      {kGreenWidthSliderId, 1, 255, 1, kGreenWidthTextId, "255"},
      {kBlueCentreSliderId, 0, 255, 128, kBlueCentreTextId, "127"},
      {kBlueWidthSliderId, 1, 255, 1, kBlueWidthTextId, "255"},
      {kAlphaCentreSliderId, 0, 255, 128, kAlphaCentreTextId, "127"},
      {kAlphaWidthSliderId, 0, 255, 0, kAlphaWidthTextId, "255"},
  };
  for (const SliderStart& s : sliders) {
    // Names the slider's id in a failure, as all of them share the same lines below.
    SCOPED_TRACE(s.id);
    QScrollBar* b = Bar(s.id);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->minimum(), s.min);
    EXPECT_EQ(b->maximum(), s.max);
    EXPECT_EQ(b->value(), s.pos);
    EXPECT_EQ(Text(s.valueLabel), s.text);
  }
  EXPECT_EQ(Text(kCyclePointTextId), "0");
  EXPECT_EQ(Text(kRectCountTextId), "o/p RID");
  EXPECT_EQ(Text(kCycleStatusTextId), "Cycle OFF. Scroll Cycle Interval to start.");
  EXPECT_EQ(Text(kRectCountCaptionId), "Rects in Deque:");

  EXPECT_EQ(main->MaxRects(), 300);
  EXPECT_EQ(main->FrameDelay(), 0);
  EXPECT_EQ(panel->userMax, 300);
  EXPECT_EQ(panel->exitFlag, 0);
  // Copied in SetUp before the queued first paint was delivered, so the second field still holds
  // 255. The colour 0x7F7F7F is the three centres at 127, one byte each.
  EXPECT_EQ(initSettings, (ColourSettings{0x7F7F7F, 255, 255, 255, 255, 255}));
  // The first paint gathered the sliders: only the alpha centre differs from the record's start.
  EXPECT_EQ(panel->settings, (ColourSettings{0x7F7F7F, 127, 255, 255, 255, 255}));
  // Cycling is off at its slowest position, and no slider has been moved yet, so nothing has
  // started a timer.
  for (std::uintptr_t t :
       {ControlDlg::CYCLE_TIMER, ControlDlg::CYCLE_RESTART_TIMER, ControlDlg::SAMPLE_TIMER})
    EXPECT_FALSE(Running(t)) << "timer " << t;
  EXPECT_TRUE(panel->IsVisible());
}

TEST_F(PanelTest, SliderValueReadsTheTopOfTheTrackAsItsLargest) {
  struct Case {
    int id;
    int pos;
    int value;
  };
  // Mostly the two ends of a range. Position 400 on the cycle slider gives 1 + 400 - 400 = 1,
  // while 255 on a slider that starts at 0 gives 0.
  const Case cases[] = {
      {kMaxCountSliderId, 1, 1000},  {kMaxCountSliderId, 1000, 1}, {kDelaySliderId, 1, 200},
      {kDelaySliderId, 200, 1},      {kCycleSliderId, 1, 400},     {kCycleSliderId, 400, 1},
      {kRedCentreSliderId, 0, 255},  {kRedCentreSliderId, 255, 0}, {kRedWidthSliderId, 255, 1},
      {kAlphaWidthSliderId, 255, 0},
  };
  for (const Case& c : cases) {
    platform::ScrollBar bar;
    // Attached to the panel's own bar, so SliderValue works with the range that start-up gave it.
    // Each case sets its position first, so those left by earlier cases do not matter.
    bar.Attach(dynamic_cast<platform::detail::ScrollBarWidget*>(Bar(c.id)));
    ASSERT_TRUE(bar.Bound());
    bar.SetPos(c.pos);
    EXPECT_EQ(ControlDlg::SliderValue(bar), c.value) << c.id << " at " << c.pos;
  }
}

// Value labels are found by place, not by their placeholder texts: each stands under its
// slider, and each hidden frame stands between the centre and width sliders it previews.
TEST_F(PanelTest, LabelsAndFramesStandWithTheirSliders) {
  const std::pair<int, int> sliderAndLabel[] = {
      {kMaxCountSliderId, kMaxCountTextId},     {kDelaySliderId, kDelayTextId},
      {kCycleSliderId, kCycleIntervalTextId},   {kRedCentreSliderId, kRedCentreTextId},
      {kRedWidthSliderId, kRedWidthTextId},     {kGreenCentreSliderId, kGreenCentreTextId},
      {kGreenWidthSliderId, kGreenWidthTextId}, {kBlueCentreSliderId, kBlueCentreTextId},
      {kBlueWidthSliderId, kBlueWidthTextId},   {kAlphaCentreSliderId, kAlphaCentreTextId},
      {kAlphaWidthSliderId, kAlphaWidthTextId},
  };
  for (auto [slider, label] : sliderAndLabel) {
    const platform::Rect s = panel->ItemRect(slider);
    const platform::Rect l = panel->ItemRect(label);
    EXPECT_EQ(l.left, s.left) << label << " under " << slider;
    // Strictly below, with a gap: in dialog units a slider ends at 49 + 91 = 140 and its label
    // starts at 147.
    EXPECT_GT(l.top, s.bottom) << label << " under " << slider;
  }
  struct FrameOf {
    int frame, centre, width;
  };
  // Each frame must fit between its two sliders without touching either. For red, in dialog units,
  // the centre slider ends at 226, the frame spans 229 to 249 and the width slider starts at 252.
  for (const FrameOf& f : {FrameOf{kRedFrameId, kRedCentreSliderId, kRedWidthSliderId},
                           FrameOf{kGreenFrameId, kGreenCentreSliderId, kGreenWidthSliderId},
                           FrameOf{kBlueFrameId, kBlueCentreSliderId, kBlueWidthSliderId},
                           FrameOf{kAlphaFrameId, kAlphaCentreSliderId, kAlphaWidthSliderId}}) {
    const platform::Rect r = panel->ItemRect(f.frame);
    EXPECT_GT(r.left, panel->ItemRect(f.centre).right) << f.frame;
    EXPECT_LT(r.right, panel->ItemRect(f.width).left) << f.frame;
    EXPECT_EQ(r.top, panel->ItemRect(f.centre).top) << f.frame;
    EXPECT_EQ(r.bottom, panel->ItemRect(f.centre).bottom) << f.frame;
    // The frame controls only mark places: the panel paints its preview there itself, so they must
    // stay hidden while their rectangles remain readable.
    EXPECT_FALSE(panel->Item(f.frame)->isVisible()) << f.frame;
  }
  EXPECT_FALSE(panel->Item(kSampleId)->isVisible());
  // The two right-aligned texts end just left of the values they introduce.
  EXPECT_LT(panel->ItemRect(kCycleStatusTextId).right, panel->ItemRect(kCyclePointTextId).left);
  // The caption ends at 24 + 130 = 154 dialog units and the value starts at 163.
  EXPECT_LT(panel->ItemRect(kRectCountCaptionId).right, panel->ItemRect(kRectCountTextId).left);
  EXPECT_TRUE(Host()->findChild<QLabel*>(QString::number(kCycleStatusTextId))->alignment() &
              Qt::AlignRight);

  // Looked up as a QPushButton because isDefault belongs to that class, not to QAbstractButton.
  // Being the default is what lets Enter reach Exit when no other button has the focus.
  auto* exitButton = Host()->findChild<QPushButton*>(QString::number(kExitId));
  ASSERT_NE(exitButton, nullptr);
  EXPECT_TRUE(exitButton->isDefault());
  EXPECT_EQ(Host()->windowTitle().toStdString(),
            "Kolmira Control Dialog - Left Mouse button to move graphics. Right Mouse click to "
            "toggle Dialog.");
}

}  // namespace
}  // namespace kolmira::test
