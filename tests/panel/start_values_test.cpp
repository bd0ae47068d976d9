// Values chosen before the start: the panel starts from them as it starts from its own.
#include <QScrollBar>

#include "panel/panel_fixture.h"
#include "res/settings.h"

namespace kolmira::test {
namespace {

using res::Setting;

struct Chosen {
  Setting setting;
  int value;
};

// A main window made as a run makes it, with these values chosen on the command line.
class StartValuesTest : public ::testing::Test {
 protected:
  void Start(std::initializer_list<Chosen> chosen, bool grid = false) {
    res::StartValues values;
    for (const Chosen& c : chosen) values.chosen[static_cast<std::size_t>(c.setting)] = c.value;
    values.grid = grid;
    main = std::make_unique<RecordingMain>();
    main->SetStartValues(values);
    ASSERT_TRUE(main->CreateForTesting());
    panel = main->Panel();
    ASSERT_NE(panel, nullptr);
    host = panel->NativeWidget();
  }
  int Value(Setting s) const {
    auto* b = host->findChild<QScrollBar*>(QString::number(res::SliderOf(s).sliderId));
    EXPECT_NE(b, nullptr);
    return b ? b->minimum() + b->maximum() - b->value() : -1;
  }
  std::string Text(int id) const {
    auto* l = host->findChild<QLabel*>(QString::number(id));
    EXPECT_NE(l, nullptr);
    return l ? l->text().toStdString() : std::string();
  }

  std::unique_ptr<RecordingMain> main;
  ControlDlg* panel = nullptr;
  QWidget* host = nullptr;
};

TEST_F(StartValuesTest, EverySliderLabelAndLiveValueStartsAtTheChosenValue) {
  Start({{Setting::MaxCount, 50},
         {Setting::Delay, 20},
         {Setting::Cycle, 30},
         {Setting::RedCentre, 10},
         {Setting::RedWidth, 20},
         {Setting::GreenCentre, 30},
         {Setting::GreenWidth, 40},
         {Setting::BlueCentre, 50},
         {Setting::BlueWidth, 60},
         {Setting::AlphaCentre, 0},
         {Setting::AlphaWidth, 0}},
        /*grid=*/true);
  const struct {
    Setting setting;
    int label;
    const char* text;
  } rows[] = {
      {Setting::MaxCount, kMaxCountTextId, "50"},
      {Setting::Delay, kDelayTextId, "20"},
      {Setting::Cycle, kCycleIntervalTextId, "30"},
      {Setting::RedCentre, kRedCentreTextId, "10"},
      {Setting::RedWidth, kRedWidthTextId, "20"},
      {Setting::GreenCentre, kGreenCentreTextId, "30"},
      {Setting::GreenWidth, kGreenWidthTextId, "40"},
      {Setting::BlueCentre, kBlueCentreTextId, "50"},
      {Setting::BlueWidth, kBlueWidthTextId, "60"},
      {Setting::AlphaCentre, kAlphaCentreTextId, "0"},
      {Setting::AlphaWidth, kAlphaWidthTextId, "0"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(Value(row.setting), std::stoi(row.text));
    EXPECT_EQ(Text(row.label), row.text);
  }
  EXPECT_EQ(main->MaxRects(), 50);
  EXPECT_EQ(panel->userMax, 50);
  EXPECT_EQ(main->FrameDelay(), 20);
  EXPECT_TRUE(main->GridShown());
  // Cycling runs at the chosen interval from the start, with no pause as a drag of the count
  // would make, and the cycle point still reads as at any start.
  EXPECT_TRUE(panel->TimerRunning(ControlDlg::CYCLE_TIMER));
  EXPECT_EQ(panel->TimerInterval(ControlDlg::CYCLE_TIMER), 30u);
  EXPECT_FALSE(panel->TimerRunning(ControlDlg::CYCLE_RESTART_TIMER));
  EXPECT_FALSE(panel->TimerRunning(ControlDlg::SAMPLE_TIMER));
  EXPECT_EQ(Text(kCycleStatusTextId), "To stop slide CIT to 0. Cycle Point:");
  EXPECT_EQ(Text(kCyclePointTextId), "0");

  // The sample is painted in the chosen centre colour from the first paint on.
  EXPECT_EQ(panel->settings.centreColour, PackColour(10, 30, 50));
  // The first paint of the preview hands the chosen colours to the main window.
  Settle();
  ASSERT_FALSE(main->received.empty());
  ColourSettings want;
  want.centreColour = PackColour(10, 30, 50);
  want.alphaCentre = 0;
  want.alphaWidth = 0;
  want.redWidth = 20;
  want.greenWidth = 40;
  want.blueWidth = 60;
  EXPECT_EQ(main->received.back(), want);
  EXPECT_EQ(main->Settings(), want);
}

TEST_F(StartValuesTest, UnchosenSlidersKeepTheirStartAndACycleOfOneStaysOff) {
  Start({{Setting::RedCentre, 200}, {Setting::Cycle, 1}});
  EXPECT_EQ(Value(Setting::RedCentre), 200);
  EXPECT_EQ(Text(kRedCentreTextId), "200");
  EXPECT_EQ(Value(Setting::RedWidth), 255);
  EXPECT_EQ(Text(kRedWidthTextId), "255");
  EXPECT_EQ(Value(Setting::MaxCount), 300);
  EXPECT_EQ(main->MaxRects(), 300);
  // The delay was not chosen: the main window keeps its own, which its label shows.
  EXPECT_EQ(main->FrameDelay(), 0);
  EXPECT_EQ(Text(kDelayTextId), "0");
  EXPECT_FALSE(main->GridShown());
  EXPECT_FALSE(panel->TimerRunning(ControlDlg::CYCLE_TIMER));
  EXPECT_EQ(Text(kCycleIntervalTextId), "0");
  EXPECT_EQ(Text(kCycleStatusTextId), "Cycle OFF. Scroll Cycle Interval to start.");
  EXPECT_EQ(panel->settings.centreColour, PackColour(200, 127, 127));
}

}  // namespace
}  // namespace kolmira::test
