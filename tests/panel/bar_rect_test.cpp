#include <gtest/gtest.h>

#include "panel/control_dlg.h"
#include "support/case_name.h"
#include "support/printers.h"

namespace kolmira {
namespace {

using platform::Rect;

struct BarCase {
  const char* name;
  friend void PrintTo(const BarCase& c, std::ostream* os) { *os << c.name; }
  int centreValue;
  int centrePos;  // the centre slider's thumb on its 0 to 255 range
  int widthValue;
  Rect expected;  // left, top, right, bottom
};

// Frame of 30 x 148 pixels at the origin: the preview frame at the usual dialog font.
constexpr Rect kFrame{0, 0, 30, 148};

class BarRectTest : public ::testing::TestWithParam<BarCase> {};

TEST_P(BarRectTest, BarInFrame) {
  const BarCase& c = GetParam();
  EXPECT_EQ(ControlDlg::BarRect(kFrame, c.centrePos, c.centreValue, c.widthValue), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Frame30x148, BarRectTest,
    ::testing::Values(
        // Full width, centred: 6 pixels short of the frame at both ends; breadth 127/255 of 30.
        BarCase{"CentredFullWidth", 127, 128, 255, {8, 6, 22, 142}},
        // Top of the range: the bar's upper half is cut at the frame; full breadth.
        BarCase{"CentreTop", 255, 0, 255, {0, 0, 30, 68}},
        // Bottom: cut at the frame's bottom; a breadth of 0 is drawn 6 wide.
        BarCase{"CentreBottom", 0, 255, 255, {12, 80, 18, 148}},
        // No height left: the edges cross into a 12-pixel band around the centre.
        BarCase{"WidthZero", 127, 128, 0, {8, 80, 22, 68}},
        BarCase{"WidthOne", 127, 128, 1, {8, 80, 22, 68}},
        // Half 6: the edges meet.
        BarCase{"Width21", 127, 128, 21, {8, 74, 22, 74}},
        // Half 5: crossed by two pixels.
        BarCase{"Width20", 127, 128, 20, {8, 75, 22, 73}},
        // Breadths either side of the 4-pixel floor: 3 (centre 26) is drawn 6 wide, 4 and 5
        // (centres 34 and 43) 4 wide.
        BarCase{"BreadthThreeDrawnSix", 26, 229, 255, {12, 64, 18, 148}},
        BarCase{"BreadthFourDrawnFour", 34, 221, 255, {13, 60, 17, 148}},
        BarCase{"BreadthFiveDrawnFour", 43, 212, 255, {13, 55, 17, 148}}),
    kolmira::test::CaseName());

// The frame's own offset carries into every edge, clamps included.
TEST(BarRect, FollowsAFrameAwayFromTheOrigin) {
  const Rect frame{100, 50, 130, 198};
  EXPECT_EQ(ControlDlg::BarRect(frame, 0, 255, 255), (Rect{100, 50, 130, 118}));
  EXPECT_EQ(ControlDlg::BarRect(frame, 255, 0, 255), (Rect{112, 130, 118, 198}));
}

}  // namespace
}  // namespace kolmira
