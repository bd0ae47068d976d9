#pragma once

#include <span>
#include <string_view>

#include "platform/dialog_template.h"
#include "platform/icon.h"
#include "platform/messages.h"

namespace kolmira::res {

constexpr int kAboutTemplateId = 100;
constexpr int kAboutStringId = 101;
constexpr int kMainTemplateId = 102;
constexpr int kControlTemplateId = 103;

// The About item of the main window's system menu.
constexpr platform::WParam ABOUT_COMMAND = 0x0010;

// The ids of the controls in templates 100 and 103 (template 102 has none), each named once
// here: the templates, the panel, the tests and the e2e probe (which answers by name) all use
// these. A fixed text nothing looks up has platform::kNoId.
#define KOLMIRA_CONTROL_IDS(X)                                         \
  /* template 100, the About box */                                    \
  X(kAboutOkId, platform::cmd::Ok)                                     \
  /* template 103, the panel: buttons */                               \
  X(kHideId, platform::cmd::Ok)                                        \
  X(kStopStartId, 1000)                                                \
  X(kMaxWinId, 1005)                                                   \
  X(kSmallWinId, 1006)                                                 \
  X(kGridId, 1007)                                                     \
  X(kExitId, 1021)                                                     \
  /* sliders */                                                        \
  X(kDelaySliderId, 1011)                                              \
  X(kCycleSliderId, 1012)                                              \
  X(kMaxCountSliderId, 1013)                                           \
  X(kRedCentreSliderId, 1015)                                          \
  X(kRedWidthSliderId, 1016)                                           \
  X(kBlueWidthSliderId, 1017)                                          \
  X(kGreenCentreSliderId, 1018)                                        \
  X(kGreenWidthSliderId, 1019)                                         \
  X(kBlueCentreSliderId, 1020)                                         \
  X(kAlphaCentreSliderId, 1024)                                        \
  X(kAlphaWidthSliderId, 1025)                                         \
  /* texts: value read-outs, the status line and two fixed captions */ \
  X(kCyclePointTextId, 1014)                                           \
  X(kRectCountTextId, 1022)                                            \
  X(kMaxCountTextId, 1023)                                             \
  X(kMaxRectsCaptionId, 1026)                                          \
  X(kCycleStatusTextId, 1027)                                          \
  X(kRectCountCaptionId, 1028)                                         \
  X(kDelayTextId, 1029)                                                \
  X(kRedCentreTextId, 1030)                                            \
  X(kRedWidthTextId, 1031)                                             \
  X(kGreenCentreTextId, 1032)                                          \
  X(kGreenWidthTextId, 1033)                                           \
  X(kBlueCentreTextId, 1034)                                           \
  X(kBlueWidthTextId, 1035)                                            \
  X(kAlphaCentreTextId, 1036)                                          \
  X(kAlphaWidthTextId, 1038)                                           \
  X(kCycleIntervalTextId, 1039)                                        \
  /* hidden boxes that place the preview */                            \
  X(kSampleId, 1037)                                                   \
  X(kRedFrameId, 1040)                                                 \
  X(kGreenFrameId, 1041)                                               \
  X(kBlueFrameId, 1042)                                                \
  X(kAlphaFrameId, 1043)

#define KOLMIRA_DEFINE_CONTROL_ID(name, value) constexpr int name = value;
KOLMIRA_CONTROL_IDS(KOLMIRA_DEFINE_CONTROL_ID)
#undef KOLMIRA_DEFINE_CONTROL_ID

struct NamedId {
  std::string_view name;
  int id;
};
// The list above as data, for tools that look a control up by its name.
std::span<const NamedId> ControlIds();

const platform::DialogTemplate& AboutTemplate();
const platform::DialogTemplate& MainTemplate();
const platform::DialogTemplate& ControlTemplate();

// The string table; empty for an id it does not hold.
std::string_view LoadString(int id);

// The program's icon (icon 128) at 16, 24, 32, 48 and 256 pixels.
platform::Icon LoadAppIcon();

}  // namespace kolmira::res
