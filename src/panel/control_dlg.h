#pragma once

#include <cstdint>
#include <optional>

#include "model/colour_settings.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/geometry.h"

namespace kolmira {

class CKolmiraDlg;

// The control panel: a modeless dialog whose sliders steer the running picture. It reaches the
// main window as its parent. Slider values live in the scroll bars and are read afresh.
class ControlDlg : public platform::Dialog {
 public:
  using LResult = platform::LResult;
  using WParam = platform::WParam;
  using LParam = platform::LParam;

  ControlDlg();
  ~ControlDlg() override;

  // The number of stored rectangles, shown unless Exit was pressed.
  void ShowRectCount(std::int32_t count);

  // A slider's value: the top of the track is its largest value.
  static int SliderValue(const platform::ScrollBar& bar);

  // The bar of one distribution in its frame: the thumb position of the centre slider places
  // it vertically, the centre value gives its breadth, the width value its height.
  static platform::Rect BarRect(const platform::Rect& frame, int centrePos, int centreValue, int widthValue);

  // Buttons.
  void OnStopStart();
  void OnMaxWin();
  void OnSmallWin();
  void OnGrid();
  void OnExit();

  LResult OnVScroll(WParam w, LParam l);
  LResult OnTimer(WParam w, LParam l);
  LResult OnEraseBkgnd(WParam w, LParam l);
  LResult OnPaint(WParam w, LParam l);

  void RestartCycleTimer();
  // Fills bar from the two sliders and frame, refreshes settings and hands a copy to the
  // main window.
  void PrepareBar(platform::Rect& bar, const platform::ScrollBar& centre, const platform::ScrollBar& width,
                  int frameId);
  void InvalidateSample();
  void InvalidateControl(int id);

  ColourSettings settings;

  platform::ScrollBar maxCountSlider;     // 1013
  platform::ScrollBar delaySlider;        // 1011
  platform::ScrollBar cycleSlider;        // 1012
  platform::ScrollBar redCentreSlider;    // 1015
  platform::ScrollBar redWidthSlider;     // 1016
  platform::ScrollBar blueCentreSlider;   // 1020
  platform::ScrollBar blueWidthSlider;    // 1017
  platform::ScrollBar greenCentreSlider;  // 1018
  platform::ScrollBar greenWidthSlider;   // 1019
  platform::ScrollBar alphaCentreSlider;  // 1024
  platform::ScrollBar alphaWidthSlider;   // 1025

  platform::Label cyclePointText;     // 1014
  platform::Label maxCountText;       // 1023
  platform::Label delayText;          // 1029
  platform::Label cycleIntervalText;  // 1039
  platform::Label cycleStatusText;    // 1027
  platform::Label rectCountText;      // 1022
  platform::Label redCentreText;      // 1030
  platform::Label redWidthText;       // 1031
  platform::Label greenCentreText;    // 1032
  platform::Label greenWidthText;     // 1033
  platform::Label blueCentreText;     // 1034
  platform::Label blueWidthText;      // 1035
  platform::Label alphaCentreText;    // 1036
  platform::Label alphaWidthText;     // 1038

  static constexpr std::uintptr_t CYCLE_TIMER = 1;
  static constexpr std::uintptr_t CYCLE_RESTART_TIMER = 2;
  static constexpr std::uintptr_t SAMPLE_TIMER = 3;

  std::int32_t userMax = 1;
  std::int32_t exitFlag = 0;

 protected:
  void DoDataExchange() override;
  bool OnInitDialog() override;

 private:
  CKolmiraDlg* MainWindow() const;
  platform::ScrollBar* SliderById(int id);
  static void ShowValue(platform::ScrollBar& bar, int value);

  // Count cycling. One panel exists per run and lives as long as the run, so this is the
  // run's cycling state: it survives cycling being switched off and on again.
  std::int32_t cyclePoint_ = 1;
  std::int32_t cycleStep_ = 1;
  std::optional<std::int32_t> lastUserMax_;  // empty until the first tick
};

}  // namespace kolmira
