// The panel as it stands after start-up, and how its parts sit together.
#include <QPushButton>

#include "panel/panel_fixture.h"

namespace kolmira::testing {
namespace {

struct SliderStart {
  int id;
  int min;
  int max;
  int pos;
  int valueLabel;
  const char* text;
};

TEST_F(PanelTest, StartsWithItsRangesPositionsAndLabels) {
  const SliderStart sliders[] = {
      {1013, 1, 1000, 701, 1023, "300"},  // maximum count 300
      {1011, 1, 200, 200, 1029, "0"},     // delay 1, but the main window's 0 is shown
      {1012, 1, 400, 400, 1039, "0"},     // cycle interval 1: off
      {1015, 0, 255, 128, 1030, "127"},   {1016, 1, 255, 1, 1031, "255"},
      {1018, 0, 255, 128, 1032, "127"},   {1019, 1, 255, 1, 1033, "255"},
      {1020, 0, 255, 128, 1034, "127"},   {1017, 1, 255, 1, 1035, "255"},
      {1024, 0, 255, 128, 1036, "127"},   {1025, 0, 255, 0, 1038, "255"},
  };
  for (const SliderStart& s : sliders) {
    SCOPED_TRACE(s.id);
    QScrollBar* b = Bar(s.id);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->minimum(), s.min);
    EXPECT_EQ(b->maximum(), s.max);
    EXPECT_EQ(b->value(), s.pos);
    EXPECT_EQ(Text(s.valueLabel), s.text);
  }
  EXPECT_EQ(Text(1014), "0");
  EXPECT_EQ(Text(1022), "o/p RID");
  EXPECT_EQ(Text(1027), "Cycle OFF. Scroll Cycle Interval to start.");
  EXPECT_EQ(Text(1028), "Rects in Deque:");

  EXPECT_EQ(main->maxRects, 300);
  EXPECT_EQ(main->frameDelay.load(), 0);
  EXPECT_EQ(panel->userMax, 300);
  EXPECT_EQ(panel->exitFlag, 0);
  EXPECT_EQ(initSettings, (ColourSettings{0x7F7F7F, 255, 255, 255, 255, 255}));
  // The first paint gathered the sliders: only the alpha centre differs from the record's start.
  EXPECT_EQ(panel->settings, (ColourSettings{0x7F7F7F, 127, 255, 255, 255, 255}));
  for (std::uintptr_t t : {ControlDlg::CYCLE_TIMER, ControlDlg::CYCLE_RESTART_TIMER, ControlDlg::SAMPLE_TIMER})
    EXPECT_FALSE(Running(t)) << "timer " << t;
  EXPECT_TRUE(panel->IsVisible());
}

TEST_F(PanelTest, SliderValueReadsTheTopOfTheTrackAsItsLargest) {
  struct Case {
    int id;
    int pos;
    int value;
  };
  const Case cases[] = {
      {1013, 1, 1000}, {1013, 1000, 1}, {1011, 1, 200}, {1011, 200, 1}, {1012, 1, 400},
      {1012, 400, 1},  {1015, 0, 255},  {1015, 255, 0}, {1016, 255, 1}, {1025, 255, 0},
  };
  for (const Case& c : cases) {
    platform::ScrollBar bar;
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
      {1013, 1023}, {1011, 1029}, {1012, 1039}, {1015, 1030}, {1016, 1031}, {1018, 1032},
      {1019, 1033}, {1020, 1034}, {1017, 1035}, {1024, 1036}, {1025, 1038},
  };
  for (auto [slider, label] : sliderAndLabel) {
    const platform::Rect s = panel->ItemRect(slider);
    const platform::Rect l = panel->ItemRect(label);
    EXPECT_EQ(l.left, s.left) << label << " under " << slider;
    EXPECT_GT(l.top, s.bottom) << label << " under " << slider;
  }
  struct FrameOf {
    int frame, centre, width;
  };
  for (const FrameOf& f : {FrameOf{1040, 1015, 1016}, FrameOf{1041, 1018, 1019}, FrameOf{1042, 1020, 1017},
                           FrameOf{1043, 1024, 1025}}) {
    const platform::Rect r = panel->ItemRect(f.frame);
    EXPECT_GT(r.left, panel->ItemRect(f.centre).right) << f.frame;
    EXPECT_LT(r.right, panel->ItemRect(f.width).left) << f.frame;
    EXPECT_EQ(r.top, panel->ItemRect(f.centre).top) << f.frame;
    EXPECT_EQ(r.bottom, panel->ItemRect(f.centre).bottom) << f.frame;
    EXPECT_FALSE(panel->Item(f.frame)->isVisible()) << f.frame;
  }
  EXPECT_FALSE(panel->Item(1037)->isVisible());
  // The two right-aligned texts end just left of the values they introduce.
  EXPECT_LT(panel->ItemRect(1027).right, panel->ItemRect(1014).left);
  EXPECT_LT(panel->ItemRect(1028).right, panel->ItemRect(1022).left);
  EXPECT_TRUE(Host()->findChild<QLabel*>("1027")->alignment() & Qt::AlignRight);

  auto* exitButton = Host()->findChild<QPushButton*>("1021");
  ASSERT_NE(exitButton, nullptr);
  EXPECT_TRUE(exitButton->isDefault());
  EXPECT_EQ(Host()->windowTitle().toStdString(),
            "Kolmira Control Dialog - Left Mouse button to move graphics. Right Mouse click to toggle Dialog.");
}

}  // namespace
}  // namespace kolmira::testing
