// Dialog template 103: the control panel.
#include <iterator>

#include "resources.h"

namespace kolmira::res {

namespace {

using platform::ControlKind;
using platform::ControlTemplate;
using platform::DialogFrame;
using platform::DialogTemplate;

constexpr ControlKind kButton = ControlKind::PushButton;
constexpr ControlKind kSlider = ControlKind::VScrollBar;
constexpr ControlKind kText = ControlKind::Label;
constexpr ControlKind kRightText = ControlKind::RightLabel;
constexpr ControlKind kHiddenBox = ControlKind::GroupBox;

// Template order is tab order: "Exit" comes first so that it is the first tab stop.
// The hidden boxes give the preview its places: 1037 the centre-colour sample, 1040-1043 the
// four distribution frames between each centre slider and its width slider.
constexpr ControlTemplate kControlControls[] = {
    {1021, ControlKind::DefPushButton, "Exit", 22, 119, 50, 14, true, true},
    {1, kButton, "Hide", 22, 99, 50, 14, true, true},
    {1005, kButton, "Max Win", 22, 19, 50, 14, true, true},
    {1006, kButton, "Small Win", 22, 39, 50, 14, true, true},
    {1007, kButton, "Grid", 22, 59, 50, 14, true, true},
    {1000, kButton, "Stop Start", 22, 79, 50, 14, true, true},
    {1011, kSlider, "", 129, 49, 8, 91},
    {1012, kSlider, "", 163, 49, 8, 91},
    {1013, kSlider, "", 95, 49, 8, 91},
    {-1, kText, "Max Rectangle Count", 95, 16, 31, 27},
    {-1, kText, "Delay (ms)", 129, 16, 31, 27},
    {-1, kText, "Cycle Int Timer (ms)", 163, 16, 31, 27},
    {1014, kText, "o/p CRC ", 163, 159, 29, 8},
    {1015, kSlider, "", 218, 49, 8, 91},
    {1016, kSlider, "", 252, 49, 8, 91},
    {1017, kSlider, "", 388, 49, 8, 91},
    {1018, kSlider, "", 286, 49, 8, 91},
    {1019, kSlider, "", 320, 49, 8, 91},
    {1020, kSlider, "", 354, 49, 8, 91},
    {-1, kText, "Green Width", 320, 16, 31, 27},
    {-1, kText, "Red Centre", 218, 16, 31, 27},
    {-1, kText, "Red Width", 252, 16, 31, 27},
    {-1, kText, "Green Centre", 286, 16, 31, 27},
    {-1, kText, "Blue Centre", 354, 16, 31, 27},
    {-1, kText, "Blue Width", 388, 16, 31, 27},
    {1022, kText, "o/p RID", 163, 171, 29, 8},
    {1023, kText, "o/p MRC", 95, 147, 28, 8},
    {1024, kSlider, "", 422, 49, 8, 91},
    {1025, kSlider, "", 456, 49, 8, 91},
    {-1, kText, "Alpha Centre", 422, 16, 31, 27},
    {-1, kText, "Alpha Width", 456, 16, 31, 27},
    {1026, kText, "Max Rects:", 43, 147, 39, 8},
    {1027, kRightText, "Cycle OFF. Scroll Cycle Interval to start.", 24, 160, 130, 8},
    {1028, kRightText, "Rects in Deque:", 24, 171, 130, 8},
    {1029, kText, "o/p DEL", 129, 147, 26, 8},
    {1030, kText, "o/p RC", 218, 147, 23, 8},
    {1031, kText, "o/p RW", 252, 147, 25, 8},
    {1032, kText, "o/p BC", 286, 147, 22, 8},
    {1033, kText, "o/p BW", 320, 147, 24, 8},
    {1034, kText, "o/p GC", 354, 147, 23, 8},
    {1035, kText, "o/p GW", 388, 147, 25, 8},
    {1036, kText, "o/p AC", 422, 147, 23, 8},
    {1038, kText, "o/p AW", 456, 147, 25, 8},
    {1039, kText, "o/p CIT", 163, 147, 25, 8},
    {1037, kHiddenBox, "", 219, 169, 262, 18, false},
    {1040, kHiddenBox, "", 229, 49, 20, 91, false},
    {1041, kHiddenBox, "", 297, 49, 20, 91, false},
    {1042, kHiddenBox, "", 365, 49, 20, 91, false},
    {1043, kHiddenBox, "", 433, 49, 20, 91, false},
};

static_assert(std::size(kControlControls) == 49);

// Created hidden: the main window shows it once it has placed it.
const DialogTemplate kControl{kControlTemplateId,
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
                              false,
                              kControlControls};

}  // namespace

const platform::DialogTemplate& ControlTemplate() { return kControl; }

}  // namespace kolmira::res
