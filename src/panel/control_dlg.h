#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "model/colour_settings.h"
#include "model/count_cycle.h"
#include "panel/main_window_link.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/geometry.h"
#include "res/settings.h"

namespace kolmira {

// The control panel: a modeless dialog whose sliders steer the running picture. It reaches the
// main window only through the link it is made with. Slider values live in the scroll bars and
// are read afresh.
class ControlDlg : public platform::Dialog {
 public:
  using LResult = platform::LResult;
  using WParam = platform::WParam;
  using LParam = platform::LParam;

  // The main window makes the panel with itself as the link, and outlives it.
  explicit ControlDlg(MainWindowLink& mainWindow);
  ~ControlDlg() override;

  // Sliders set before the first frame to values chosen at the start, as if they had started
  // there: their labels and the main window's values follow, cycling starts when it is chosen.
  // Unchosen sliders keep their starting values.
  void TakeStartValues(const res::StartValues& start);

  // The number of stored rectangles, shown unless Exit was pressed.
  void ShowRectCount(std::int32_t count);

  // A slider's value: the top of the track is its largest value.
  static int SliderValue(const platform::ScrollBar& bar);

  // The bar of one distribution in its frame: the thumb position of the centre slider places
  // it vertically, the centre value gives its breadth, the width value its height.
  static platform::Rect BarRect(const platform::Rect& frame, int centrePos, int centreValue,
                                int widthValue);

  // One slider as data: what the panel's set-up, binding, lookup and handling read of it.
  struct Slider {
    platform::ScrollBar ControlDlg::*bar;
    // Its id, range and starting value.
    res::Setting setting;
    const res::SliderSetting& Range() const { return res::SliderOf(setting); }
    // The value label: the slider's own read-out, and what assistive tools read as its
    // description.
    platform::Label ControlDlg::*label;
    // Whether set-up writes the starting value into the label; the delay and the cycle
    // interval show "0" until first dragged.
    bool labelShowsStart;
    // The preview frame that a drag repaints (0: none) and whether it also refreshes the
    // centre-colour sample.
    int frameId;
    bool sample;
    // The caption of the template's column above the slider: its name for assistive tools.
    std::string_view caption;
    // What a drag step does, for a slider that acts at once on the main window; empty for a
    // colour or alpha slider, which acts through the preview alone.
    void (ControlDlg::*track)(int pos, int value, const std::string& text);
  };
  // The eleven, in the order set-up takes them.
  static std::span<const Slider> Sliders();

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
  void PrepareBar(platform::Rect& bar, const platform::ScrollBar& centre,
                  const platform::ScrollBar& width, int frameId);
  void InvalidateSample();
  void InvalidateControl(int id);

  ColourSettings settings;

  platform::ScrollBar maxCountSlider;
  platform::ScrollBar delaySlider;
  platform::ScrollBar cycleSlider;
  platform::ScrollBar redCentreSlider;
  platform::ScrollBar redWidthSlider;
  platform::ScrollBar blueCentreSlider;
  platform::ScrollBar blueWidthSlider;
  platform::ScrollBar greenCentreSlider;
  platform::ScrollBar greenWidthSlider;
  platform::ScrollBar alphaCentreSlider;
  platform::ScrollBar alphaWidthSlider;

  platform::Label cyclePointText;
  platform::Label maxCountText;
  platform::Label delayText;
  platform::Label cycleIntervalText;
  platform::Label cycleStatusText;
  platform::Label rectCountText;
  platform::Label redCentreText;
  platform::Label redWidthText;
  platform::Label greenCentreText;
  platform::Label greenWidthText;
  platform::Label blueCentreText;
  platform::Label blueWidthText;
  platform::Label alphaCentreText;
  platform::Label alphaWidthText;

  static constexpr std::uintptr_t CYCLE_TIMER = 1;
  static constexpr std::uintptr_t CYCLE_RESTART_TIMER = 2;
  static constexpr std::uintptr_t SAMPLE_TIMER = 3;

  std::int32_t userMax = 1;
  std::int32_t exitFlag = 0;

 protected:
  void DoDataExchange() override;
  bool OnInitDialog() override;

 private:
  static const Slider kSliders[];
  static const Slider* RowById(int id);
  platform::ScrollBar* SliderById(int id);
  static void ShowValue(platform::ScrollBar& bar, int value);
  // The drag steps of the sliders that act at once.
  void TrackMaxCount(int pos, int value, const std::string& text);
  void TrackDelay(int pos, int value, const std::string& text);
  void TrackCycle(int pos, int value, const std::string& text);

  // One panel exists per run and lives as long as the run, so this is the run's cycle.
  CountCycle cycle_;

  MainWindowLink& mainWindow_;
};

}  // namespace kolmira
