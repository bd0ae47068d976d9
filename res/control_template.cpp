// Dialog template 103: the control panel.
#include <iterator>

#include "resources.h"

namespace kolmira::res {

namespace {

using platform::ControlKind;
using platform::ControlTemplate;
using platform::DialogFrame;
using platform::DialogTemplate;

// Exit is missing from the rows that use this kind: it is the one DefPushButton, so its row names
// that kind in full. Hide is a plain button here although its id is platform::cmd::Ok.
constexpr ControlKind kButton = ControlKind::PushButton;
// These rows give a slider only its place and size, 8 wide and 91 high. Its range and starting
// value are in kSliders in res/settings.h, matched by slider id, so a new slider needs an entry
// there too.
constexpr ControlKind kSlider = ControlKind::VScrollBar;
// Used both for the fixed headings above the sliders and for texts with an id of their own, whose
// wording here is only what they start with.
constexpr ControlKind kText = ControlKind::Label;
// For the two lines at the lower left, which run from x 24 to 154 (24 + 130) and so end 9 units
// before the texts at x 163.
constexpr ControlKind kRightText = ControlKind::RightLabel;
// Each such row ends in false, which keeps the box hidden. The red frame shows the fit: its centre
// slider ends at 226 (218 + 8), the frame runs from 229 to 249, and the width slider starts at
// 252, leaving 3 units on both sides. Moving a slider means moving its frame too.
constexpr ControlKind kHiddenBox = ControlKind::GroupBox;
// Eleven headings share this value, so it cannot pick out one of them; a text that code must find
// needs its own id.
constexpr int kNoId = platform::kNoId;

// Template order is tab order: "Exit" comes first so that it is the first tab stop.
// The hidden boxes give the preview its places: the centre-colour sample, and the four
// distribution frames between each centre slider and its width slider.
constexpr ControlTemplate kControlControls[] = {
    {kExitId, ControlKind::DefPushButton, "Exit", 22, 119, 50, 14},
    {kHideId, kButton, "Hide", 22, 99, 50, 14},
    {kMaxWinId, kButton, "Max Win", 22, 19, 50, 14},
    {kSmallWinId, kButton, "Small Win", 22, 39, 50, 14},
    {kGridId, kButton, "Grid", 22, 59, 50, 14},
    {kStopStartId, kButton, "Stop Start", 22, 79, 50, 14},
    {kDelaySliderId, kSlider, "", 129, 49, 8, 91},
    {kCycleSliderId, kSlider, "", 163, 49, 8, 91},
    {kMaxCountSliderId, kSlider, "", 95, 49, 8, 91},
    {kNoId, kText, "Max Rectangle Count", 95, 16, 31, 27},
    {kNoId, kText, "Delay (ms)", 129, 16, 31, 27},
    {kNoId, kText, "Cycle Int Timer (ms)", 163, 16, 31, 27},
    {kCyclePointTextId, kText, "o/p CRC ", 163, 159, 29, 8},
    {kRedCentreSliderId, kSlider, "", 218, 49, 8, 91},
    {kRedWidthSliderId, kSlider, "", 252, 49, 8, 91},
    {kBlueWidthSliderId, kSlider, "", 388, 49, 8, 91},
    {kGreenCentreSliderId, kSlider, "", 286, 49, 8, 91},
    {kGreenWidthSliderId, kSlider, "", 320, 49, 8, 91},
    {kBlueCentreSliderId, kSlider, "", 354, 49, 8, 91},
    {kNoId, kText, "Green Width", 320, 16, 31, 27},
    {kNoId, kText, "Red Centre", 218, 16, 31, 27},
    {kNoId, kText, "Red Width", 252, 16, 31, 27},
    {kNoId, kText, "Green Centre", 286, 16, 31, 27},
    {kNoId, kText, "Blue Centre", 354, 16, 31, 27},
    {kNoId, kText, "Blue Width", 388, 16, 31, 27},
    {kRectCountTextId, kText, "o/p RID", 163, 171, 29, 8},
    {kMaxCountTextId, kText, "o/p MRC", 95, 147, 28, 8},
    {kAlphaCentreSliderId, kSlider, "", 422, 49, 8, 91},
    {kAlphaWidthSliderId, kSlider, "", 456, 49, 8, 91},
    {kNoId, kText, "Alpha Centre", 422, 16, 31, 27},
    {kNoId, kText, "Alpha Width", 456, 16, 31, 27},
    {kMaxRectsCaptionId, kText, "Max Rects:", 43, 147, 39, 8},
    {kCycleStatusTextId, kRightText, "Cycle OFF. Scroll Cycle Interval to start.", 24, 160, 130, 8},
    {kRectCountCaptionId, kRightText, "Rects in Deque:", 24, 171, 130, 8},
    {kDelayTextId, kText, "o/p DEL", 129, 147, 26, 8},
    {kRedCentreTextId, kText, "o/p RC", 218, 147, 23, 8},
    {kRedWidthTextId, kText, "o/p RW", 252, 147, 25, 8},
    {kGreenCentreTextId, kText, "o/p BC", 286, 147, 22, 8},
    {kGreenWidthTextId, kText, "o/p BW", 320, 147, 24, 8},
    {kBlueCentreTextId, kText, "o/p GC", 354, 147, 23, 8},
    {kBlueWidthTextId, kText, "o/p GW", 388, 147, 25, 8},
    {kAlphaCentreTextId, kText, "o/p AC", 422, 147, 23, 8},
    {kAlphaWidthTextId, kText, "o/p AW", 456, 147, 25, 8},
    {kCycleIntervalTextId, kText, "o/p CIT", 163, 147, 25, 8},
    {kSampleId, kHiddenBox, "", 219, 169, 262, 18, false},
    {kRedFrameId, kHiddenBox, "", 229, 49, 20, 91, false},
    {kGreenFrameId, kHiddenBox, "", 297, 49, 20, 91, false},
    {kBlueFrameId, kHiddenBox, "", 365, 49, 20, 91, false},
    {kAlphaFrameId, kHiddenBox, "", 433, 49, 20, 91, false},
};

// Stops the build when a row is lost or added by accident: 6 buttons, 11 sliders, 27 texts and 5
// hidden boxes make 49. Only the number is checked, not the ids or their order.
static_assert(std::size(kControlControls) == 49);

// Created hidden: the main window shows it once it has placed it.
const DialogTemplate kControl{
    kControlTemplateId,
    "Kolmira Control Dialog - Left Mouse button to move graphics. Right Mouse click to "
    "toggle Dialog.",
    0,
    0,
    503,
    200,
    8,
    DialogFrame::Captioned,
    false,
    true,
    kControlControls};

}  // namespace

// Has the same name as the platform type, whose alias inside the unnamed namespace hides this
// function there.
const platform::DialogTemplate& ControlTemplate() { return kControl; }

}  // namespace kolmira::res
