// The painted preview and the settings that each paint hands to the main window.
#include <QColor>

#include "panel/panel_fixture.h"
#include "support/case_name.h"

namespace kolmira::test {
namespace {

QColor PixelAt(const QImage& image, const platform::Rect& r, double fx, double fy) {
  const int x = r.left + static_cast<int>(fx * (r.right - r.left));
  const int y = r.top + static_cast<int>(fy * (r.bottom - r.top));
  return image.pixelColor(x, y);
}

QColor Rgb(int r, int g, int b) { return QColor(r, g, b); }

TEST_F(PanelTest, EachPaintHandsOverFourRecordsOfTheSliders) {
  Paint();
  Settle();
  // The starting sliders: the alpha centre reads 127, replacing the record's default 255.
  const ColourSettings start{0x7F7F7F, 127, 255, 255, 255, 255};
  ASSERT_EQ(main->received.size(), 4u);
  for (const ColourSettings& s : main->received) EXPECT_EQ(s, start);
  EXPECT_EQ(main->Settings(), start);

  main->received.clear();
  Drag(kRedCentreSliderId, 55);     // red centre 200
  Drag(kGreenCentreSliderId, 255);  // green centre 0
  Drag(kBlueCentreSliderId, 15);    // blue centre 240
  Drag(kAlphaCentreSliderId, 155);  // alpha centre 100
  Drag(kAlphaWidthSliderId, 245);   // alpha width 10
  Drag(kRedWidthSliderId, 235);     // red width 21
  Drag(kGreenWidthSliderId, 205);   // green width 51
  Drag(kBlueWidthSliderId, 1);      // blue width 255
  Paint();
  Settle();
  // What these drags asked to be repainted has been painted too; every paint sends four.
  ASSERT_FALSE(main->received.empty());
  EXPECT_EQ(main->received.size() % 4, 0u);
  const ColourSettings moved{0xF000C8, 100, 10, 21, 51, 255};
  for (const ColourSettings& s : main->received) EXPECT_EQ(s, moved);
  EXPECT_EQ(main->Settings(), moved);
  EXPECT_EQ(panel->settings, moved);
}

// However little of the panel needs painting, the whole sequence runs.
TEST_F(PanelTest, PaintOfTheSampleAloneStillHandsOverFour) {
  const platform::Rect s = panel->ItemRect(kSampleId);
  Host()->repaint(QRect(s.left, s.top, s.right - s.left, s.bottom - s.top));
  Settle();
  EXPECT_EQ(main->received.size(), 4u);
}

// The sample is painted before the bars gather the new colour: it catches up on the repaint
// that SAMPLE_TIMER asks for.
TEST_F(PanelTest, SampleShowsTheOldCentreColourUntilTheSampleTimer) {
  const platform::Rect sample = panel->ItemRect(kSampleId);
  ASSERT_EQ(PixelAt(Paint(), sample, 0.5, 0.5), Rgb(0x7F, 0x7F, 0x7F));

  Drag(kRedCentreSliderId, 0);     // red centre 255
  Drag(kBlueCentreSliderId, 200);  // blue centre 55
  EXPECT_EQ(PixelAt(Paint(), sample, 0.5, 0.5), Rgb(0x7F, 0x7F, 0x7F));

  ASSERT_TRUE(Running(ControlDlg::SAMPLE_TIMER));
  Tick(ControlDlg::SAMPLE_TIMER);
  EXPECT_EQ(PixelAt(Paint(), sample, 0.5, 0.5), Rgb(255, 0x7F, 55));
  // The outline is the default black pen.
  EXPECT_EQ(Paint().pixelColor(sample.left, sample.top), Rgb(0, 0, 0));
}

struct Probe {
  int frame;
  double fx, fy;  // place in the frame, as fractions of its breadth and height
  QColor colour;
};

struct BarsCase {
  const char* name;
  friend void PrintTo(const BarsCase& c, std::ostream* os) { *os << c.name; }
  std::vector<std::pair<int, int>> drags;  // slider id, thumb position
  std::vector<Probe> probes;
};

const QColor kWhite(255, 255, 255);
const QColor kRed(255, 0, 0);
const QColor kGreen(0, 255, 0);
const QColor kBlue(0, 0, 255);
const QColor kBlack(0, 0, 0);

class BarsTest : public PanelTest, public ::testing::WithParamInterface<BarsCase> {};

// Each frame previews its own pair of sliders in its own colour.
TEST_P(BarsTest, FramesShowTheirDistributions) {
  for (auto [id, pos] : GetParam().drags) Drag(id, pos);
  const QImage image = Paint();
  for (const Probe& p : GetParam().probes) {
    EXPECT_EQ(PixelAt(image, panel->ItemRect(p.frame), p.fx, p.fy), p.colour)
        << "frame " << p.frame << " at " << p.fx << "," << p.fy;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Preview, BarsTest,
    ::testing::Values(
        BarsCase{"Start",
                 {},
                 {{kRedFrameId, 0.5, 0.5, kRed},
                  {kGreenFrameId, 0.5, 0.5, kGreen},
                  {kBlueFrameId, 0.5, 0.5, kBlue},
                  {kAlphaFrameId, 0.5, 0.5, kBlack},
                  // Inside each frame but beside its bar: the frame's white.
                  {kRedFrameId, 0.15, 0.5, kWhite},
                  {kAlphaFrameId, 0.15, 0.5, kWhite},
                  {kGreenFrameId, 0.5, 0.02, kWhite}}},
        // Red centre at the top: a full-breadth bar in the upper half only.
        BarsCase{"RedCentreTop",
                 {{kRedCentreSliderId, 0}},
                 {{kRedFrameId, 0.5, 0.2, kRed},
                  {kRedFrameId, 0.1, 0.2, kRed},
                  {kRedFrameId, 0.5, 0.7, kWhite}}},
        // Blue width at its bottom: only a thin band around the centre; green keeps its bar.
        BarsCase{"BlueWidthBottom",
                 {{kBlueWidthSliderId, 255}},
                 {{kBlueFrameId, 0.5, 0.5, kBlue},
                  {kBlueFrameId, 0.5, 0.3, kWhite},
                  {kGreenFrameId, 0.5, 0.3, kGreen}}},
        // Green centre at the bottom: a narrow bar in the lower half.
        BarsCase{"GreenCentreBottom",
                 {{kGreenCentreSliderId, 255}},
                 {{kGreenFrameId, 0.5, 0.8, kGreen},
                  {kGreenFrameId, 0.5, 0.3, kWhite},
                  {kGreenFrameId, 0.2, 0.8, kWhite}}},
        // Alpha width 0: the crossed edges still draw a band.
        BarsCase{"AlphaWidthZero",
                 {{kAlphaWidthSliderId, 255}},
                 {{kAlphaFrameId, 0.5, 0.5, kBlack}, {kAlphaFrameId, 0.5, 0.3, kWhite}}}),
    kolmira::test::CaseName());

}  // namespace
}  // namespace kolmira::test
