#include "panel/control_dlg.h"

#include <string>

#include "model/rect_entry.h"
#include "platform/paint_context.h"
#include "res/resources.h"

namespace kolmira {

using platform::LParam;
using platform::LResult;
using platform::Rect;
using platform::WParam;
using namespace res;

namespace {

constexpr const char* kCycleOffText = "Cycle OFF. Scroll Cycle Interval to start.";
constexpr const char* kCycleOnText = "To stop slide CIT to 0. Cycle Point:";

constexpr unsigned kCyclePauseMs = 800;
constexpr unsigned kSampleDelayMs = 50;

platform::Rgb RgbOf(std::uint32_t colour) {
  return platform::Rgb{static_cast<std::uint8_t>(RedOf(colour)),
                       static_cast<std::uint8_t>(GreenOf(colour)),
                       static_cast<std::uint8_t>(BlueOf(colour))};
}

// v x extent / 255, in single precision and truncated, as the preview has always drawn it.
int Scaled(int v, int extent) {
  return static_cast<int>(static_cast<float>(v) / 255.0f * static_cast<float>(extent));
}

}  // namespace

ControlDlg::ControlDlg(MainWindowLink& mainWindow)
    : platform::Dialog(res::ControlTemplate()), mainWindow_(mainWindow) {
  OnCommand(platform::cmd::Ok, [this] { OnOK(); });
  OnCommand(kStopStartId, [this] { OnStopStart(); });
  OnCommand(kMaxWinId, [this] { OnMaxWin(); });
  OnCommand(kGridId, [this] { OnGrid(); });
  On(platform::msg::VScroll, &ControlDlg::OnVScroll);
  On(platform::msg::Timer, &ControlDlg::OnTimer);
  On(platform::msg::EraseBackground, &ControlDlg::OnEraseBkgnd);
  On(platform::msg::Paint, &ControlDlg::OnPaint);
  // Focus, show and close go to the dialog's own handling: the close box hides the panel.
  OnCommand(kExitId, [this] { OnExit(); });
  OnCommand(kSmallWinId, [this] { OnSmallWin(); });
}

ControlDlg::~ControlDlg() = default;

// Set-up order: the three that act at once, then red, green, blue and alpha, centre before width.
// "shows": set-up writes the starting value into the label. A slider without a frame (0) acts
// at once through its track step; the others act through the preview alone.
using D = ControlDlg;
using res::Setting;
// clang-format off
const ControlDlg::Slider ControlDlg::kSliders[] = {
    // bar, setting, label, shows, frame, sample, caption, track
    {&D::maxCountSlider,    Setting::MaxCount,    &D::maxCountText,      true,  0,             false, "Max Rectangle Count",  &D::TrackMaxCount},
    {&D::delaySlider,       Setting::Delay,       &D::delayText,         false, 0,             false, "Delay (ms)",           &D::TrackDelay},
    {&D::cycleSlider,       Setting::Cycle,       &D::cycleIntervalText, false, 0,             false, "Cycle Int Timer (ms)", &D::TrackCycle},
    {&D::redCentreSlider,   Setting::RedCentre,   &D::redCentreText,     true,  kRedFrameId,   true,  "Red Centre",           nullptr},
    {&D::redWidthSlider,    Setting::RedWidth,    &D::redWidthText,      true,  kRedFrameId,   false, "Red Width",            nullptr},
    {&D::greenCentreSlider, Setting::GreenCentre, &D::greenCentreText,   true,  kGreenFrameId, true,  "Green Centre",         nullptr},
    {&D::greenWidthSlider,  Setting::GreenWidth,  &D::greenWidthText,    true,  kGreenFrameId, false, "Green Width",          nullptr},
    {&D::blueCentreSlider,  Setting::BlueCentre,  &D::blueCentreText,    true,  kBlueFrameId,  true,  "Blue Centre",          nullptr},
    {&D::blueWidthSlider,   Setting::BlueWidth,   &D::blueWidthText,     true,  kBlueFrameId,  false, "Blue Width",           nullptr},
    {&D::alphaCentreSlider, Setting::AlphaCentre, &D::alphaCentreText,   true,  kAlphaFrameId, false, "Alpha Centre",         nullptr},
    {&D::alphaWidthSlider,  Setting::AlphaWidth,  &D::alphaWidthText,    true,  kAlphaFrameId, false, "Alpha Width",          nullptr},
};
// clang-format on

std::span<const ControlDlg::Slider> ControlDlg::Sliders() { return kSliders; }

const ControlDlg::Slider* ControlDlg::RowById(int id) {
  for (const Slider& row : kSliders) {
    if (row.Range().sliderId == id) return &row;
  }
  return nullptr;
}

void ControlDlg::DoDataExchange() {
  for (const Slider& row : kSliders) Bind(row.Range().sliderId, this->*row.bar);

  Bind(kCyclePointTextId, cyclePointText);
  Bind(kMaxCountTextId, maxCountText);
  Bind(kDelayTextId, delayText);
  Bind(kCycleIntervalTextId, cycleIntervalText);
  Bind(kCycleStatusTextId, cycleStatusText);
  Bind(kRectCountTextId, rectCountText);
  rectCountText.ChangesEachFrame();
  Bind(kRedCentreTextId, redCentreText);
  Bind(kRedWidthTextId, redWidthText);
  Bind(kGreenCentreTextId, greenCentreText);
  Bind(kGreenWidthTextId, greenWidthText);
  Bind(kBlueCentreTextId, blueCentreText);
  Bind(kBlueWidthTextId, blueWidthText);
  Bind(kAlphaCentreTextId, alphaCentreText);
  Bind(kAlphaWidthTextId, alphaWidthText);
}

int ControlDlg::SliderValue(const platform::ScrollBar& bar) {
  int min = 0;
  int max = 0;
  bar.GetRange(min, max);
  return min + max - bar.GetPos();
}

void ControlDlg::ShowValue(platform::ScrollBar& bar, int value) {
  int min = 0;
  int max = 0;
  bar.GetRange(min, max);
  bar.SetPos(min + max - value);
}

bool ControlDlg::OnInitDialog() {
  Dialog::OnInitDialog();

  for (const Slider& row : kSliders) {
    platform::ScrollBar& bar = this->*row.bar;
    bar.SetRange(row.Range().min, row.Range().max);
    ShowValue(bar, row.Range().start);
    if (row.labelShowsStart) (this->*row.label).SetText(std::to_string(row.Range().start));
    bar.Describe(row.caption, this->*row.label);
  }
  userMax = SliderValue(maxCountSlider);

  // The delay is the main window's own until the slider is first dragged; it starts at 0.
  delayText.SetText("0");
  cycleIntervalText.SetText("0");
  cyclePointText.SetText("0");

  mainWindow_.SetMaxRects(SliderValue(maxCountSlider));
  settings.centreColour = 0x7F7F7F;
  return true;
}

void ControlDlg::TakeStartValues(const res::StartValues& start) {
  for (const Slider& row : kSliders) {
    if (const std::optional<int> v = start.Chosen(row.setting)) {
      ShowValue(this->*row.bar, *v);
      (this->*row.label).SetText(std::to_string(SliderValue(this->*row.bar)));
    }
  }
  // The sample's first paint shows the starting centres, as it shows 0x7F7F7F at any start.
  settings.centreColour = PackColour(static_cast<std::uint32_t>(SliderValue(redCentreSlider)),
                                     static_cast<std::uint32_t>(SliderValue(greenCentreSlider)),
                                     static_cast<std::uint32_t>(SliderValue(blueCentreSlider)));
  if (start.Chosen(Setting::MaxCount)) {
    userMax = SliderValue(maxCountSlider);
    mainWindow_.SetMaxRects(userMax);
  }
  // A chosen delay is the main window's from the first frame, as a drag would make it.
  if (start.Chosen(Setting::Delay)) mainWindow_.SetFrameDelay(SliderValue(delaySlider));
  if (start.Chosen(Setting::Cycle)) {
    if (SliderValue(cycleSlider) > 1) {
      cycleStatusText.SetText(kCycleOnText);
    } else {
      cycleIntervalText.SetText("0");
    }
    RestartCycleTimer();
  }
}

// ---- Buttons

void ControlDlg::OnStopStart() { mainWindow_.ToggleGeneration(); }

void ControlDlg::OnMaxWin() { mainWindow_.Maximise(); }

void ControlDlg::OnSmallWin() { mainWindow_.Restore(); }

void ControlDlg::OnGrid() { mainWindow_.ToggleGrid(); }

void ControlDlg::OnExit() {
  // From here the count read-out stays as it is while the program winds down.
  exitFlag = 1;
  mainWindow_.StopGeneration();
  mainWindow_.End();
}

void ControlDlg::ShowRectCount(std::int32_t count) {
  if (exitFlag) return;
  rectCountText.SetText(std::to_string(count));
}

// ---- Sliders

platform::ScrollBar* ControlDlg::SliderById(int id) {
  const Slider* row = RowById(id);
  if (!row) return nullptr;
  platform::ScrollBar& bar = this->*row->bar;
  return bar.Bound() && bar.Id() == id ? &bar : nullptr;
}

LResult ControlDlg::OnVScroll(WParam w, LParam l) {
  const unsigned code = platform::ScrollCode(w);
  const int pos = static_cast<int>(platform::ScrollPos(w));
  const int id = static_cast<int>(l);
  const Slider* row = RowById(id);
  platform::ScrollBar* bar = SliderById(id);
  // Only a drag moves a slider; arrows, track, keys and the end of a drag leave it be.
  if (bar && code == platform::scroll::ThumbTrack) {
    int min = 0;
    int max = 0;
    bar->GetRange(min, max);
    const int v = min + max - pos;
    const std::string s = std::to_string(v);
    if (row->track) {
      (this->*row->track)(pos, v, s);
    } else {
      // A colour or alpha slider: its frame repaints, and a centre also refreshes the sample
      // once the drag has rested.
      bar->SetPos(pos);
      if (row->sample) {
        InvalidateSample();
        SetTimer(SAMPLE_TIMER, kSampleDelayMs);
      }
      (this->*row->label).SetText(s);
      InvalidateControl(row->frameId);
    }
  }
  return Default();
}

void ControlDlg::TrackMaxCount(int pos, int v, const std::string& s) {
  // A chosen maximum pauses the cycle, which resumes from it once the drag has rested.
  KillTimer(CYCLE_TIMER);
  maxCountSlider.SetPos(pos);
  mainWindow_.SetMaxRects(v);
  cyclePointText.SetText(s);
  maxCountText.SetText(s);
  userMax = v;
  if (SliderValue(cycleSlider) > 1) SetTimer(CYCLE_RESTART_TIMER, kCyclePauseMs);
}

void ControlDlg::TrackDelay(int pos, int v, const std::string& s) {
  delaySlider.SetPos(pos);
  mainWindow_.SetFrameDelay(v);
  delayText.SetText(s);
}

void ControlDlg::TrackCycle(int pos, int v, const std::string& s) {
  cycleSlider.SetPos(pos);
  RestartCycleTimer();
  cycleIntervalText.SetText(s);
  if (v == 1) {
    cycleIntervalText.SetText("0");
    cycleStatusText.SetText(kCycleOffText);
  } else {
    cycleStatusText.SetText(kCycleOnText);
  }
}

// ---- Count cycling

void ControlDlg::RestartCycleTimer() {
  const int interval = SliderValue(cycleSlider);
  if (interval < 2) {
    KillTimer(CYCLE_TIMER);
  } else {
    SetTimer(CYCLE_TIMER, static_cast<unsigned>(interval));
  }
}

LResult ControlDlg::OnTimer(WParam w, LParam) {
  const std::uintptr_t id = w;
  if (id == CYCLE_TIMER) {
    const std::int32_t point = cycle_.Step(userMax);
    // The thumb stops at the ends of its range while the label shows the count as computed,
    // so the store's bound stays within 1 to 1000.
    ShowValue(maxCountSlider, point);
    cyclePointText.SetText(std::to_string(point));
    mainWindow_.SetMaxRects(SliderValue(maxCountSlider));
  } else if (id == CYCLE_RESTART_TIMER) {
    KillTimer(CYCLE_RESTART_TIMER);
    RestartCycleTimer();
  } else if (id == SAMPLE_TIMER) {
    KillTimer(SAMPLE_TIMER);
    InvalidateSample();
  }
  return Default();
}

// ---- Preview

LResult ControlDlg::OnEraseBkgnd(WParam, LParam) {
  // The paint covers the sample and every frame itself.
  return 0;
}

Rect ControlDlg::BarRect(const Rect& frame, int centrePos, int centreValue, int widthValue) {
  const int height = frame.bottom - frame.top;
  const int breadth = frame.right - frame.left;

  const int ext = Scaled(widthValue, height);
  // The thumb position, not the value: the top of the frame is the largest centre.
  const int yc = frame.top + Scaled(centrePos, height);
  const int half = ext / 2;

  Rect bar;
  bar.top = yc - half + 6;
  if (bar.top < frame.top) bar.top = frame.top;
  bar.bottom = yc + half - 6;
  if (bar.bottom > frame.bottom) bar.bottom = frame.bottom;
  // Below half 6 the edges cross; they go to Rectangle as they are, which draws between them.

  int bw = Scaled(centreValue, breadth);
  const int xc = frame.left - static_cast<int>(static_cast<float>(breadth) * -0.5f);
  if (bw < 4) bw = 6;
  const int hw = bw / 2;
  bar.left = xc - hw;
  bar.right = xc + hw;
  return bar;
}

void ControlDlg::PrepareBar(Rect& bar, const platform::ScrollBar& centre,
                            const platform::ScrollBar& width, int frameId) {
  bar = BarRect(ItemRect(frameId), centre.GetPos(), SliderValue(centre), SliderValue(width));

  settings.centreColour = PackColour(static_cast<std::uint32_t>(SliderValue(redCentreSlider)),
                                     static_cast<std::uint32_t>(SliderValue(greenCentreSlider)),
                                     static_cast<std::uint32_t>(SliderValue(blueCentreSlider)));
  settings.alphaCentre = SliderValue(alphaCentreSlider);
  settings.alphaWidth = SliderValue(alphaWidthSlider);
  settings.redWidth = SliderValue(redWidthSlider);
  settings.greenWidth = SliderValue(greenWidthSlider);
  settings.blueWidth = SliderValue(blueWidthSlider);

  mainWindow_.TakeSettings(settings);
}

LResult ControlDlg::OnPaint(WParam, LParam) {
  struct Frame {
    int id;
    const platform::ScrollBar& centre;
    const platform::ScrollBar& width;
    platform::Rgb colour;
  };
  const Frame frames[] = {
      {kRedFrameId, redCentreSlider, redWidthSlider, platform::Rgb{255, 0, 0}},
      {kGreenFrameId, greenCentreSlider, greenWidthSlider, platform::Rgb{0, 255, 0}},
      {kBlueFrameId, blueCentreSlider, blueWidthSlider, platform::Rgb{0, 0, 255}},
      {kAlphaFrameId, alphaCentreSlider, alphaWidthSlider, platform::Rgb{0, 0, 0}},
  };
  const platform::Rgb white{255, 255, 255};

  platform::PaintContext dc(*this);
  dc.SelectBrush(white);
  // The sample shows the colour that the previous paint gathered; SAMPLE_TIMER's repaint
  // brings it up to date.
  const Rect sample = ItemRect(kSampleId);
  dc.SelectBrush(RgbOf(settings.centreColour));
  dc.Rectangle(sample.left, sample.top, sample.right, sample.bottom);

  for (const Frame& f : frames) {
    const Rect frame = ItemRect(f.id);
    dc.SelectBrush(white);
    dc.Rectangle(frame.left, frame.top, frame.right, frame.bottom);
    Rect bar;
    PrepareBar(bar, f.centre, f.width, f.id);
    dc.SelectBrush(f.colour);
    dc.Rectangle(bar.left, bar.top, bar.right, bar.bottom);
  }
  return 0;
}

void ControlDlg::InvalidateSample() { InvalidateControl(kSampleId); }

void ControlDlg::InvalidateControl(int id) { Invalidate(ItemRect(id)); }

}  // namespace kolmira
