#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

#include "res/resources.h"

namespace kolmira::res {

// The panel's eleven sliders, each with its range and its starting value, named once here: the
// panel sets itself up from these, the command line checks its values against them, a run
// without the panel starts from them, and the screen saver's settings file is made from them.
enum class Setting : std::size_t {
  MaxCount,
  Delay,
  Cycle,
  RedCentre,
  RedWidth,
  GreenCentre,
  GreenWidth,
  BlueCentre,
  BlueWidth,
  AlphaCentre,
  AlphaWidth,
};
constexpr std::size_t kSettingCount = 11;

struct SliderSetting {
  int sliderId;
  int min;
  int max;
  int start;
};

// In the order of Setting.
inline constexpr std::array<SliderSetting, kSettingCount> kSliders = {{
    {kMaxCountSliderId, 1, 1000, 300},
    {kDelaySliderId, 1, 200, 1},
    // 1 is off: only an interval of 2 or more cycles the count.
    {kCycleSliderId, 1, 400, 1},
    {kRedCentreSliderId, 0, 255, 127},
    {kRedWidthSliderId, 1, 255, 255},
    {kGreenCentreSliderId, 0, 255, 127},
    {kGreenWidthSliderId, 1, 255, 255},
    {kBlueCentreSliderId, 0, 255, 127},
    {kBlueWidthSliderId, 1, 255, 255},
    {kAlphaCentreSliderId, 0, 255, 127},
    {kAlphaWidthSliderId, 0, 255, 255},
}};

constexpr const SliderSetting& SliderOf(Setting s) { return kSliders[static_cast<std::size_t>(s)]; }

// A value for each setting that was chosen before the start; the rest keep their starting value.
struct StartValues {
  std::array<std::optional<int>, kSettingCount> chosen{};
  bool grid = false;

  std::optional<int> Chosen(Setting s) const { return chosen[static_cast<std::size_t>(s)]; }
  int Value(Setting s) const { return Chosen(s).value_or(SliderOf(s).start); }
};

}  // namespace kolmira::res
