#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>

#include "app/recomposition_check.h"
#include "model/colour_settings.h"
#include "model/random_source.h"
#include "model/rect_entry.h"
#include "panel/main_window_link.h"
#include "platform/dialog.h"
#include "platform/event.h"
#include "platform/icon.h"
#include "platform/render_target.h"
#include "platform/thread.h"
#include "res/settings.h"

namespace kolmira {

class ControlDlg;

// The main window: a borderless canvas run modally. Owns the panel, the events, the frame
// thread and the render factory. The panel reaches it only as a MainWindowLink.
class CKolmiraDlg : public platform::Dialog, public MainWindowLink {
 public:
  using LResult = platform::LResult;

  // The factory and the random source are the program's own unless a test hands in others.
  explicit CKolmiraDlg(std::unique_ptr<platform::RenderFactory> factory = nullptr,
                       RandomSource* random = nullptr);
  ~CKolmiraDlg() override;

  // Values chosen on the command line, taken by the panel and the grid before the first frame.
  void SetStartValues(const res::StartValues& values) { start_ = values; }

  // Makes the window and initialises it as a run would, without a modal loop and, unless
  // asked, without the frame clock: widget tests drive frames by hand.
  bool CreateForTesting(bool startFrameClock = false);

  // Generation of one rectangle for the canvas, its insert and its report.
  void GenerateRect(SizeF canvas);

  // The frame clock, started and stopped on the user-interface thread (the stop also at the
  // end of the process). The frame thread uses frameRunEvent, frameDelay and the request line,
  // so every path that ends the window stops the clock before any of them goes.
  void StartFrameClock();
  void StopFrameClock();

  // What the panel does to the main window.
  void SetMaxRects(std::int32_t count) override;
  void SetFrameDelay(std::int32_t milliseconds) override;
  void ToggleGeneration() override;
  void StopGeneration() override;
  void ToggleGrid() override;
  void Maximise() override;
  void Restore() override;
  void End() override;
  void TakeSettings(const ColourSettings& settings) override;

  // Where a minimised client of w x h draws an icon of cx x cy.
  static platform::Point IconPosition(int w, int h, int cx, int cy);
  // Where the main window at `main` starts: where it is, moved as little as keeps it in the
  // screen's free area `area` (out from under the desktop's panels, as a window manager would
  // move it, so that the panel can go beside the place it will really have).
  static platform::Point StartPlace(const platform::Rect& main, const platform::Rect& area);
  // Where a panel of width x height goes for a main window at `main` on a screen whose free
  // area is `area` (all screen pixels): beside it where it fits, else wholly on the screen.
  // Where nothing beside it is clear of it, a `framed` panel, whose size is its frame's, goes
  // where it covers the least of the main window; one not framed yet goes as near the right of
  // it as keeps it on the screen, at the top (a compositor that puts a frame bigger than told at
  // the place told, as KWin and sway on Wayland do, would take one at the bottom past the edge).
  static platform::Point PanelPlace(const platform::Rect& main, int width, int height,
                                    const platform::Rect& area, bool framed = false);
  struct Places {
    platform::Point main, panel;
  };
  // Where the main window and a panel of width x height go once the window manager has put the
  // main window at `main` itself: it stays there, moved only as far as keeps it wholly in its
  // area, and the panel goes beside it (PanelPlace) in its own. A window's area is the free
  // part of the main window's monitor, `monitor`, or for a window too big for that, of all
  // monitors together, `desktop`. Where the panel would cover some of the main window, that
  // goes to its monitor's corner if the panel covers less of it there.
  static Places PlacesOnceShown(const platform::Rect& main, int width, int height,
                                const platform::Rect& monitor, const platform::Rect& desktop);

  // Read access for tests. The panel is null once the window has closed; after the close the
  // events are gone and each test reads false.
  ControlDlg* Panel() const { return controlDlg.get(); }
  std::int32_t MaxRects() const { return maxRects; }
  std::int32_t FrameDelay() const { return frameDelay.load(); }
  const ColourSettings& Settings() const { return settings; }
  bool Generating() const { return generateEvent && generateEvent->IsSet(); }
  bool GridShown() const { return gridEvent && gridEvent->IsSet(); }
  bool FramesRunning() const { return frameRunEvent && frameRunEvent->IsSet(); }
  bool FrameThreadRunning() const { return frameThread != nullptr; }
  // Whether the close has destroyed the three events.
  bool EventsReleased() const { return !frameRunEvent && !generateEvent && !gridEvent; }
  // Lets frames be composed without a frame thread: widget tests hand frames in by hand.
  void RunFramesWithoutClockForTesting() { frameRunEvent->Set(); }

 protected:
  // The message table's handlers.
  LResult OnFrame(platform::WParam, platform::LParam);
  LResult OnClearTarget(platform::WParam, platform::LParam);
  LResult OnDrawRects(platform::WParam, platform::LParam);
  LResult OnToggleGrid(platform::WParam, platform::LParam);
  LResult OnDrawGrid(platform::WParam, platform::LParam);
  LResult OnRectCount(platform::WParam, platform::LParam);
  LResult OnSettings(platform::WParam, platform::LParam);
  LResult OnSysCommand(platform::WParam, platform::LParam);
  LResult OnPaint(platform::WParam, platform::LParam);
  LResult OnQueryDragIcon(platform::WParam, platform::LParam);
  LResult OnClose(platform::WParam, platform::LParam);
  LResult OnLButtonDown(platform::WParam, platform::LParam);
  LResult OnLButtonDblClk(platform::WParam, platform::LParam);
  LResult OnRButtonUp(platform::WParam, platform::LParam);

  bool OnInitDialog() override;
  // Makes and shows the panel; a panel that cannot be made is reported and done without.
  void CreatePanel();

 private:
  friend unsigned FrameThreadProc(CKolmiraDlg* dlg);

  platform::Icon appIcon;
  std::unique_ptr<ControlDlg> controlDlg;
  std::int32_t maxRects = 500;
  std::atomic<std::int32_t> frameDelay{0};
  platform::Rect clientRect;
  std::unique_ptr<platform::RenderFactory> d2dFactory;
  std::unique_ptr<platform::RenderTarget> renderTarget;
  std::optional<platform::SolidBrush> brush;
  ColourSettings settings;
  std::unique_ptr<platform::Event> frameRunEvent;
  std::unique_ptr<platform::Event> generateEvent;
  std::unique_ptr<platform::Event> gridEvent;
  std::unique_ptr<platform::Thread> frameThread;

  bool startClock_ = true;
  res::StartValues start_;
  std::unique_ptr<RandomSource> ownRandom_;
  RandomSource* random_;
  RecompositionCheck recompositionCheck_;
};

static_assert(std::atomic<std::int32_t>::is_always_lock_free);

// The frame thread: while frameRunEvent is set, one frame request at the next refresh tick,
// then frameDelay ms.
unsigned FrameThreadProc(CKolmiraDlg* dlg);

}  // namespace kolmira
