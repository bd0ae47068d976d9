/*
 * Runs the main window: it places itself and its panel, then draws a frame for each frame message
 * that arrives while the frame clock's event is set. A frame makes a render target, has the
 * renderer call back through messages the window sends itself for clearing, grid and rectangles,
 * and drops the target again, so those handlers find one only during a frame. The panel's changes
 * reach the drawing through members, events and a settings message. Start values must be in before
 * the clock starts, and the clock's thread must be joined before the events go.
 */
#include "app/kolmira_dlg.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>

#include "app/about_dlg.h"
#include "app/app_messages.h"
#include "model/generator.h"
#include "model/rect_store.h"
#include "panel/control_dlg.h"
#include "platform/message_box.h"
#include "platform/paint_context.h"
#include "platform/system_menu.h"
#include "render/composition.h"
#include "render/frame.h"
#include "render/window_target.h"
#include "res/resources.h"

namespace kolmira {

using platform::LParam;
using platform::LResult;
using platform::WParam;

CKolmiraDlg::CKolmiraDlg(std::unique_ptr<platform::RenderFactory> factory, RandomSource* random)
    : platform::Dialog(res::MainTemplate()) {
  maxRects = 500;
  frameDelay = 0;
  settings = ColourSettings{};
  frameRunEvent = std::make_unique<platform::Event>();
  generateEvent = std::make_unique<platform::Event>();
  gridEvent = std::make_unique<platform::Event>();
  appIcon = res::LoadAppIcon();
  renderTarget.reset();
  d2dFactory = factory ? std::move(factory) : std::make_unique<render::WindowRenderFactory>();
  // A source handed in is borrowed and must outlive the dialog; ownRandom_ then stays null.
  if (random) {
    random_ = random;
  } else {
    ownRandom_ = std::make_unique<CRandomSource>();
    random_ = ownRandom_.get();
  }
  // Generation is on from the first frame; the grid and frame events stay unset until something
  // sets them, and OnFrame draws nothing before then.
  generateEvent->Set();

  On(platform::msg::SysCommand, &CKolmiraDlg::OnSysCommand);
  On(platform::msg::Paint, &CKolmiraDlg::OnPaint);
  On(platform::msg::QueryDragIcon, &CKolmiraDlg::OnQueryDragIcon);
  OnCommand(platform::cmd::Ok, [this] { OnOK(); });
  On(platform::msg::Close, &CKolmiraDlg::OnClose);
  On(platform::msg::LButtonDblClk, &CKolmiraDlg::OnLButtonDblClk);
  On(WM_APP_FRAME, &CKolmiraDlg::OnFrame);
  On(WM_APP_CLEAR, &CKolmiraDlg::OnClearTarget);
  On(WM_APP_DRAW_RECTS, &CKolmiraDlg::OnDrawRects);
  On(WM_APP_TOGGLE_GRID, &CKolmiraDlg::OnToggleGrid);
  On(WM_APP_DRAW_GRID, &CKolmiraDlg::OnDrawGrid);
  On(WM_APP_RECT_COUNT, &CKolmiraDlg::OnRectCount);
  On(WM_APP_SETTINGS, &CKolmiraDlg::OnSettings);
  On(platform::msg::RButtonUp, &CKolmiraDlg::OnRButtonUp);
  On(platform::msg::LButtonDown, &CKolmiraDlg::OnLButtonDown);
}

// Covers a dialog destroyed without OnClose: the thread works on this object, so it must end
// before the members go.
CKolmiraDlg::~CKolmiraDlg() { StopFrameClock(); }

bool CKolmiraDlg::OnInitDialog() {
  Dialog::OnInitDialog();
  // The caption stays empty; assistive tools still need to call the window something.
  SetAccessibleName("Kolmira");

  if (platform::SystemMenu* menu = GetSystemMenu()) {
    const std::string_view about = res::LoadString(res::kAboutStringId);
    if (!about.empty()) {
      menu->AppendSeparator();
      menu->AppendItem(res::ABOUT_COMMAND, std::string(about));
    }
  }
  SetIcon(appIcon);
  CRandomSource::SeedFromTime();
  CreatePanel();
  if (start_.grid) gridEvent->Set();
  // Last, so that the first frame already finds the grid event and the panel's start values in
  // place.
  if (startClock_) StartFrameClock();
  return true;
}

bool CKolmiraDlg::CreateForTesting(bool startFrameClock) {
  startClock_ = startFrameClock;
  return Create(nullptr);
}

void CKolmiraDlg::CreatePanel() {
  controlDlg = std::make_unique<ControlDlg>(*this);
  if (!controlDlg->Create(this)) {
    platform::MessageBox(this, "Error creating Dialog");
  }
  // A panel that could not be made leaves controlDlg set but not existing, which is why the
  // message handlers test for both.
  if (controlDlg->Exists()) {
    controlDlg->TakeStartValues(start_);
    const platform::Point start = StartPlace(ScreenRect(), WorkArea());
    // The main window moves first, because the panel is placed against the rectangle read back
    // after this move.
    MoveTo(start.x, start.y);
    const platform::Rect panel = controlDlg->ScreenRect();
    const platform::Point at = PanelPlace(ScreenRect(), panel.Width(), panel.Height(), WorkArea());
    controlDlg->MoveTo(at.x, at.y);
    // Shown with the main window, and owned by it: it stays above the canvas.
    controlDlg->Show(platform::Show::Normal);
    // A window manager may put the main window elsewhere (i3 centres one that asks for the
    // screen's corner on the monitor in use, and moves the panel onto that monitor as it stood
    // on the first, past the screen's edge where the panel is the wider): once both are shown,
    // the panel goes beside the main window where it is.
    controlDlg->WhenPlaced([this, start] {
      const platform::Rect main = ScreenRect();
      if (main.left == start.x && main.top == start.y) return;
      // Measured afresh: the size may by now include a frame that was not there when the panel was
      // first placed.
      const platform::Rect framed = controlDlg->ScreenRect();
      const Places places =
          PlacesOnceShown(main, framed.Width(), framed.Height(), WorkArea(), DesktopArea());
      if (places.main.x != main.left || places.main.y != main.top)
        MoveTo(places.main.x, places.main.y);
      if (places.panel.x != framed.left || places.panel.y != framed.top)
        controlDlg->MoveTo(places.panel.x, places.panel.y);
    });
  }
}

namespace {
// How many pixels of `main` a panel of width x height at `at` covers.
int Covered(const platform::Rect& main, platform::Point at, int width, int height) {
  const int across = std::min(main.right, at.x + width) - std::max(main.left, at.x);
  const int down = std::min(main.bottom, at.y + height) - std::max(main.top, at.y);
  // Each side is held at 0 before multiplying: for rectangles apart in both directions, say across
  // -50 and down -20, the plain product would claim 1000 covered pixels.
  return std::max(across, 0) * std::max(down, 0);
}
}  // namespace

platform::Point CKolmiraDlg::StartPlace(const platform::Rect& main, const platform::Rect& area) {
  // The low edge wins over the high one. In an area from 0 to 1920, a window at 1800 of size 400
  // moves to 1520; one of size 2000 gets min(1800, -80) = -80, then 0, so its top left corner
  // stays in view.
  auto into = [](int at, int size, int low, int high) {
    return std::max(low, std::min(at, high - size));
  };
  return platform::Point{into(main.left, main.Width(), area.left, area.right),
                         into(main.top, main.Height(), area.top, area.bottom)};
}

platform::Point CKolmiraDlg::PanelPlace(const platform::Rect& main, int width, int height,
                                        const platform::Rect& area, bool framed) {
  auto inside = [&](platform::Point p) {
    return p.x >= area.left && p.y >= area.top && p.x + width <= area.right &&
           p.y + height <= area.bottom;
  };
  // Beside the canvas, so that neither hides the other: right, below, left, above.
  const platform::Point beside[] = {{main.right, main.top},
                                    {main.left, main.bottom},
                                    {main.left - width, main.top},
                                    {main.left, main.top - height}};
  for (const platform::Point p : beside) {
    if (inside(p)) return p;
  }
  // A panel wider or taller than the area: beside the canvas still where one side allows it,
  // from the area's edge on the other; where none does, wholly in the area on the side where
  // it covers the least of the canvas.
  auto into = [&](platform::Point p) {
    return platform::Point{std::max(area.left, std::min(p.x, area.right - width)),
                           std::max(area.top, std::min(p.y, area.bottom - height))};
  };
  platform::Point best = into(beside[0]);
  for (const platform::Point p : beside) {
    const int covered = Covered(main, into(p), width, height);
    // Example: area 1000 x 700, main window 800 x 600 at its corner, panel 300 x 120. No side
    // fits; clamped, the right gives (700, 0) covering 100 x 120 = 12000, below gives (0, 580)
    // covering 300 x 20 = 6000. A framed panel goes below; an unframed one stays right, since only
    // a place covering nothing may displace that. Ties keep the earlier side.
    if (covered < Covered(main, best, width, height) && (framed || covered == 0)) best = into(p);
  }
  return best;
}

CKolmiraDlg::Places CKolmiraDlg::PlacesOnceShown(const platform::Rect& main, int width, int height,
                                                 const platform::Rect& monitor,
                                                 const platform::Rect& desktop) {
  // Each on the monitor where it fits, else on all of them.
  auto areaFor = [&](int w, int h) -> const platform::Rect& {
    // Chosen for each window by itself: with two 1920 pixel wide monitors side by side, a panel
    // 2000 wide gets the whole desktop while a main window 800 wide stays on its monitor.
    return w <= monitor.Width() && h <= monitor.Height() ? monitor : desktop;
  };
  const platform::Rect& panelArea = areaFor(width, height);
  const platform::Rect& mainArea = areaFor(main.Width(), main.Height());
  auto withPanel = [&](platform::Point at) {
    const platform::Rect moved = {at.x, at.y, at.x + main.Width(), at.y + main.Height()};
    const platform::Point panel = PanelPlace(moved, width, height, panelArea, true);
    return std::pair{Places{at, panel}, Covered(moved, panel, width, height)};
  };
  const auto [where, covered] = withPanel(StartPlace(main, mainArea));
  if (covered == 0) return where;
  // Second try, with the main window at its monitor's top left corner, which may leave more room
  // beside it.
  const auto [cornered, coveredThere] = withPanel(StartPlace(
      {monitor.left, monitor.top, monitor.left + main.Width(), monitor.top + main.Height()},
      mainArea));
  // On a tie the main window stays where the window manager put it.
  return coveredThere < covered ? cornered : where;
}

void CKolmiraDlg::StartFrameClock() {
  // Set before the thread starts, since the thread runs only while this event is set.
  frameRunEvent->Set();
  frameThread = platform::Thread::StartLowestPriority([this] { return FrameThreadProc(this); });
}

void CKolmiraDlg::StopFrameClock() {
  // Reset before the join, or the thread would have no reason to end. Both null tests let this run
  // again after OnClose has dropped the event and the thread.
  if (frameRunEvent) frameRunEvent->Reset();
  if (frameThread) {
    frameThread->Join();
    frameThread.reset();
  }
}

// ---- Frames

namespace {

// The main window takes each step of a frame through its own message.
class SentSteps final : public render::FrameSteps {
 public:
  explicit SentSteps(platform::Window& window) : window_(window) {}
  // OnFrame drops the render target as soon as RunFrame returns, so each step has to be handled by
  // then; a handler that runs later finds no target and draws nothing.
  void Clear() override { window_.Send(WM_APP_CLEAR); }
  void DrawGrid() override { window_.Send(WM_APP_DRAW_GRID); }
  void DrawRects() override { window_.Send(WM_APP_DRAW_RECTS); }

 private:
  platform::Window& window_;
};

}  // namespace

LResult CKolmiraDlg::OnFrame(WParam, LParam) {
  // Drops a frame request that is handled after the clock was stopped or the events were released.
  if (!frameRunEvent || !frameRunEvent->IsSet()) return 0;
  if (!renderTarget) {
    clientRect = ClientRect();
    const double scale = DevicePixelRatio();
    // Logical to device pixels, rounded to the nearest: 333 at scale 1.5 is 499.5 and gives 500,
    // where a plain cast would lose a pixel.
    const int w = static_cast<int>(std::lround(clientRect.Width() * scale));
    const int h = static_cast<int>(std::lround(clientRect.Height() * scale));
    renderTarget = d2dFactory->CreateWindowTarget(*this, w, h);
  }
  if (renderTarget) {
    SentSteps steps(*this);
    render::RunFrame(*renderTarget, gridEvent && gridEvent->IsSet(), steps);
  }
  renderTarget.reset();
  if (recompositionCheck_.Enabled()) {
    // The false turns generation off, so that recomposing adds no rectangle and shows the frame
    // just drawn.
    render::FrameModel model{TheRectStore(), *random_, settings,
                             maxRects,       false,    gridEvent && gridEvent->IsSet()};
    recompositionCheck_.AfterFrame(*this, clientRect, DevicePixelRatio(), model);
  }
  return 0;
}

LResult CKolmiraDlg::OnClearTarget(WParam, LParam) {
  if (renderTarget) render::ClearCanvas(*renderTarget);
  return 0;
}

LResult CKolmiraDlg::OnDrawRects(WParam, LParam) {
  RectStore& store = TheRectStore();
  if (!renderTarget) return 0;
  std::function<void(SizeF)> generate;
  // With generation off the function stays empty, so drawing the store cannot call GenerateRect.
  if (generateEvent && generateEvent->IsSet())
    generate = [this](SizeF canvas) { GenerateRect(canvas); };
  render::DrawRects(*renderTarget, store, generate, brush);
  return 0;
}

void CKolmiraDlg::GenerateRect(SizeF canvas) {
  const auto size = kolmira::GenerateRect(canvas, settings, maxRects, TheRectStore(), *random_);
  // No size means nothing to report. A direct call while generation is off can still add a
  // rectangle, but the panel is not told.
  if (size && generateEvent && generateEvent->IsSet())
    Send(WM_APP_RECT_COUNT, static_cast<WParam>(*size), 0);
}

LResult CKolmiraDlg::OnToggleGrid(WParam, LParam) {
  if (gridEvent) gridEvent->Toggle();
  return 0;
}

LResult CKolmiraDlg::OnDrawGrid(WParam, LParam) {
  if (!renderTarget) return 0;
  render::DrawGrid(*renderTarget, brush);
  return 0;
}

LResult CKolmiraDlg::OnRectCount(WParam w, LParam) {
  if (controlDlg && controlDlg->Exists())
    controlDlg->ShowRectCount(static_cast<std::int32_t>(w & 0xFFFFFFFFu));
  return 0;
}

LResult CKolmiraDlg::OnSettings(WParam w, LParam) {
  // The message carries ownership of the record: it is freed here once copied, and a null one
  // leaves the settings as they are.
  if (const std::unique_ptr<ColourSettings> record = AdoptSettings(w)) settings = *record;
  return 0;
}

// ---- What the panel does to the main window

void CKolmiraDlg::SetMaxRects(std::int32_t count) { maxRects = count; }

// Atomic, because the frame thread reads it while the panel may be changing it.
void CKolmiraDlg::SetFrameDelay(std::int32_t milliseconds) { frameDelay = milliseconds; }

void CKolmiraDlg::ToggleGeneration() {
  if (generateEvent) generateEvent->Toggle();
}

void CKolmiraDlg::StopGeneration() {
  if (generateEvent) {
    while (generateEvent->IsSet()) generateEvent->Reset();
  }
}

void CKolmiraDlg::ToggleGrid() { Send(WM_APP_TOGGLE_GRID); }

void CKolmiraDlg::Maximise() { Show(platform::Show::Maximized); }

void CKolmiraDlg::Restore() { Show(platform::Show::Restore); }

void CKolmiraDlg::End() { OnOK(); }

// The settings member is not touched here; it changes when OnSettings handles the message.
void CKolmiraDlg::TakeSettings(const ColourSettings& record) { PostSettings(*this, record); }

// ---- The window in the user's hands

LResult CKolmiraDlg::OnSysCommand(WParam w, LParam) {
  // The low four bits of a system command are not part of its identity, so they are masked off
  // before comparing.
  if ((w & 0xFFF0) == res::ABOUT_COMMAND) {
    CAboutDlg about;
    about.RunModal(this);
    return 0;
  }
  return Default();
}

platform::Point CKolmiraDlg::IconPosition(int w, int h, int cx, int cy) {
  // Centres the icon, with an odd remainder rounded up: 101 wide with an icon of 32 gives 70 / 2 =
  // 35.
  return platform::Point{(w - cx + 1) / 2, (h - cy + 1) / 2};
}

LResult CKolmiraDlg::OnPaint(WParam, LParam) {
  if (!IsMinimized()) return Default();
  platform::PaintContext dc(*this);
  dc.EraseBackground();
  const int cx = platform::Icon::StandardSize();
  const int cy = platform::Icon::StandardSize();
  const platform::Rect client = ClientRect();
  const platform::Point p = IconPosition(client.Width(), client.Height(), cx, cy);
  dc.DrawIcon(appIcon, p.x, p.y);
  return 0;
}

// Hands out the address of a member, valid only as long as the dialog lives.
LResult CKolmiraDlg::OnQueryDragIcon(WParam, LParam) { return reinterpret_cast<LResult>(&appIcon); }

LResult CKolmiraDlg::OnLButtonDown(WParam, LParam) {
  // With no caption to drag, a press anywhere on the canvas moves the window.
  BeginInteractiveMove();
  return Default();
}

LResult CKolmiraDlg::OnRButtonUp(WParam, LParam) {
  if (controlDlg && controlDlg->Exists()) {
    // A panel the window manager has minimised counts as hidden: it comes back restored, on
    // top and with the focus.
    const bool away = controlDlg->IsOutOfSight();
    if (controlDlg->IsVisible() && !away) {
      controlDlg->Show(platform::Show::Hide);
    } else {
      controlDlg->Show(away ? platform::Show::Restore : platform::Show::Normal);
      controlDlg->BringToFront();
    }
  }
  return Default();
}

LResult CKolmiraDlg::OnLButtonDblClk(WParam w, LParam l) { return OnRButtonUp(w, l); }

LResult CKolmiraDlg::OnClose(WParam, LParam) {
  // The order matters: the thread is joined while its event still exists, and the panel goes
  // before the events its calls would toggle. Handlers that run after this rely on their null
  // tests.
  StopGeneration();
  StopFrameClock();
  if (controlDlg) {
    controlDlg->Destroy();
    controlDlg.reset();
  }
  frameRunEvent.reset();
  gridEvent.reset();
  generateEvent.reset();
  return Default();
}

}  // namespace kolmira
