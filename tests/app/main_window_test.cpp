/*
 * Drives the main window with messages and checks the state that results: the panel's visibility,
 * the system menu and its About box, the size hints, painting, seeding and teardown. Send()
 * returns once the message is handled, so its effect can be checked on the next line, while the
 * size-hint steps also run ProcessEvents() to let the window system catch up. Sending an About
 * command blocks until the box has ended, so a timer-driven closer has to be armed beforehand.
 */
#include <QApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <chrono>
#include <cstdlib>
#include <vector>

#include "app_fixture.h"
#include "panel/control_dlg.h"
#include "platform/system_menu.h"
#include "res/resources.h"
#include "support/case_name.h"

namespace kolmira::test {
namespace {

using platform::msg::LButtonDblClk;
using platform::msg::RButtonUp;
using platform::msg::SysCommand;

TEST_F(MainWindowTest, MouseTogglesThePanelAndTwiceRestoresIt) {
  ASSERT_TRUE(dlg->Panel()->IsVisible()) << "shown at start";
  const platform::Rect place = dlg->Panel()->ScreenRect();
  // Two toggles per message bring the panel back to shown, so the second message starts from the
  // same state as the first.
  for (platform::MessageId toggle : {RButtonUp, LButtonDblClk}) {
    dlg->Send(toggle);
    EXPECT_FALSE(dlg->Panel()->IsVisible());
    dlg->Send(toggle);
    EXPECT_TRUE(dlg->Panel()->IsVisible());
  }
  EXPECT_EQ(dlg->Panel()->ScreenRect(), place) << "it keeps its place and size";
}

TEST_F(MainWindowTest, PanelIsShownWithTheMainWindowAndOwnedByIt) {
  QWidget* panel = dlg->Panel()->NativeWidget();
  ASSERT_NE(panel->windowHandle(), nullptr);
  EXPECT_EQ(panel->windowHandle()->transientParent(), dlg->NativeWidget()->windowHandle())
      << "transient for the main window from its first showing, so it stays above it";
}

TEST_F(MainWindowTest, AMinimisedPanelCountsAsHiddenAndOneToggleRestoresIt) {
  dlg->Panel()->Show(platform::Show::Minimized);
  ASSERT_TRUE(dlg->Panel()->IsMinimized());
  dlg->Send(RButtonUp);
  EXPECT_TRUE(dlg->Panel()->IsVisible());
  EXPECT_FALSE(dlg->Panel()->IsMinimized());
  dlg->Send(RButtonUp);
  EXPECT_FALSE(dlg->Panel()->IsVisible()) << "the next toggle hides it";
}

// Ends the modal box that is open next with Enter, and says what it was. Gives up after five
// seconds of no box, so that a box that never opens fails the test instead of hanging it.
class ModalCloser {
 public:
  // Call this just before the Send that opens a box: that Send blocks in the box's own event loop,
  // and the poll queued here runs inside it. Each call renews the five seconds.
  void Arm() {
    deadline_ = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    Poll();
  }
  std::vector<std::string> titles;

 private:
  void Poll() {
    // A timer of 0 fires on the next pass of whichever event loop is running, the modal one
    // included. Each poll queues at most one more, and none once a box has been found.
    QTimer::singleShot(0, [this] {
      QWidget* box = QApplication::activeModalWidget();
      if (!box) {
        if (std::chrono::steady_clock::now() < deadline_) Poll();  // not open yet
        return;
      }
      // The title is taken first because the box may be gone once Enter has been handled.
      titles.push_back(box->windowTitle().toStdString());
      QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
      QApplication::sendEvent(box, &enter);
    });
  }
  std::chrono::steady_clock::time_point deadline_;
};

TEST_F(MainWindowTest, SystemCommandsOfTheAboutItemOpenTheAboutBox) {
  ModalCloser closer;
  // The system keeps the low four bits of a system command for itself, so a handler has to compare
  // command & 0xFFF0, which is 0x0010 for all sixteen values here. A command that opened no box
  // would leave titles short of 16.
  for (platform::WParam command = 0x0010; command <= 0x001F; ++command) {
    closer.Arm();
    dlg->Send(SysCommand, command);  // returns when the box has ended
  }
  EXPECT_EQ(closer.titles, std::vector<std::string>(16, "About Kolmira"));
}

TEST_F(MainWindowTest, OtherSystemCommandsGetTheDefaultHandling) {
  dlg->Send(SysCommand, platform::syscmd::Maximize);
  EXPECT_TRUE(dlg->IsMaximized());
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  dlg->Send(SysCommand, platform::syscmd::Restore);
  EXPECT_FALSE(dlg->IsMaximized());
  dlg->Send(SysCommand, 0x0020);  // just past the About item's commands: nothing opens
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// The size the window system is told to keep (the canvas's 320 x 200 dialog units), and whether
// it is told: minimum = maximum = that size.
struct SizeHintsCase {
  const char* name;
  // GoogleTest finds this through argument-dependent lookup and prints the name in place of the
  // raw bytes.
  friend void PrintTo(const SizeHintsCase& c, std::ostream* os) { *os << c.name; }
  std::vector<platform::Show> steps;
  bool maximisedAtEnd;
};

const SizeHintsCase kSizeHintsCases[] = {
    {"MaxWinLetsGoOfTheSize", {platform::Show::Maximized}, true},
    {"SmallWinTakesItBack", {platform::Show::Maximized, platform::Show::Restore}, false},
    {"MaxWinTwiceThenSmallWin",
     {platform::Show::Maximized, platform::Show::Maximized, platform::Show::Restore},
     false},
    {"SmallWinWithoutMaxWinKeepsIt", {platform::Show::Restore}, false},
    {"AgainAfterARoundTrip",
     {platform::Show::Maximized, platform::Show::Restore, platform::Show::Maximized},
     true},
    {"RestoredFromMinimisedKeepsIt", {platform::Show::Minimized, platform::Show::Restore}, false},
};

// MainWindowTest is already a fixture, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class MainWindowSizeHints : public MainWindowTest,
                            public ::testing::WithParamInterface<SizeHintsCase> {};

TEST_P(MainWindowSizeHints, FixedExceptWhileMaximised) {
  QWidget* host = dlg->NativeWidget();
  QWindow* window = host->windowHandle();
  ASSERT_NE(window, nullptr);
  const platform::Rect canvas = dlg->DialogUnitsToPixels(0, 0, 320, 200);
  const QSize held(canvas.Width(), canvas.Height());
  const QSize area = window->screen()->availableGeometry().size();
  ASSERT_NE(area, held) << "a screen where maximised differs from restored";
  EXPECT_EQ(window->minimumSize(), held) << "at start";
  EXPECT_EQ(window->maximumSize(), held) << "at start";
  for (platform::Show step : GetParam().steps) {
    dlg->Show(step);
    ProcessEvents();
  }
  if (GetParam().maximisedAtEnd) {
    EXPECT_TRUE(dlg->IsMaximized());
    EXPECT_EQ(host->size(), area) << "maximised to the screen's area";
    // A minimum of 0 or less is no minimum, and a maximum no smaller than the screen's area lets
    // the window fill it. The held limits, left in place, would forbid that size.
    EXPECT_LE(window->minimumSize().width(), 0);
    EXPECT_GE(window->maximumSize().width(), area.width());
    EXPECT_GE(window->maximumSize().height(), area.height());
  } else {
    EXPECT_FALSE(dlg->IsMaximized());
    EXPECT_EQ(host->size(), held);
    EXPECT_EQ(window->minimumSize(), held);
    EXPECT_EQ(window->maximumSize(), held);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, MainWindowSizeHints, ::testing::ValuesIn(kSizeHintsCases),
                         CaseName());

TEST_F(MainWindowTest, SystemMenuEndsWithOneSeparatorAndTheAboutItem) {
  const auto& items = dlg->GetSystemMenu()->Items();
  // size() is unsigned: with fewer than two items, size() - 2 would wrap round and index out of
  // range.
  ASSERT_GE(items.size(), 2u);
  EXPECT_TRUE(items[items.size() - 2].separator);
  EXPECT_EQ(items.back().command, res::ABOUT_COMMAND);
  EXPECT_EQ(items.back().text, "&About Kolmira...");
  int separators = 0;
  for (const auto& item : items) separators += item.separator;
  EXPECT_EQ(separators, 2) << "its own one, before Close, and the one added";
}

TEST(MinimisedIcon, IsCentredInTheClient) {
  struct Case {
    int w, h, cx, cy, x, y;
  };
  // The expected places equal (client - icon + 1) / 2 in whole numbers: (320 - 32 + 1) / 2 = 144
  // and (33 - 32 + 1) / 2 = 1. A client smaller than the icon gives a negative place, rounded
  // towards zero: (0 - 32 + 1) / 2 = -15.
  for (const Case& c :
       {Case{320, 200, 32, 32, 144, 84}, Case{33, 33, 32, 32, 1, 1}, Case{32, 32, 32, 32, 0, 0},
        Case{0, 0, 32, 32, -15, -15}, Case{161, 100, 48, 48, 57, 26}}) {
    const platform::Point p = CKolmiraDlg::IconPosition(c.w, c.h, c.cx, c.cy);
    EXPECT_EQ(p.x, c.x) << c.w << " x " << c.h;
    EXPECT_EQ(p.y, c.y) << c.w << " x " << c.h;
  }
}

// An exposure of the restored window (a window moved off it, the panel hidden) shows the
// canvas, black before any frame; only a minimised window paints its icon.
TEST_F(MainWindowTest, RestoredWindowPaintsItsCanvasNotTheIcon) {
  ASSERT_FALSE(dlg->IsMinimized());
  const QImage shown = dlg->NativeWidget()->grab().toImage();
  ASSERT_FALSE(shown.isNull());
  int other = 0;
  for (int y = 0; y < shown.height(); ++y) {
    // qRgb sets alpha to 255, so a transparent pixel counts as different too.
    for (int x = 0; x < shown.width(); ++x) other += shown.pixel(x, y) != qRgb(0, 0, 0);
  }
  EXPECT_EQ(other, 0) << "pixels other than the canvas's black, of " << shown.width() << " x "
                      << shown.height();
}

// Each run draws its own picture: the start seeds the program's random source afresh, so what
// it draws next is not what the same source drew from a fixed seed.
TEST(Start, SeedsTheRandomSourceAfresh) {
  auto draws = [] {
    CRandomSource source;
    std::vector<int> d;
    for (int i = 0; i < 8; ++i) d.push_back(source.Draw());
    return d;
  };
  std::srand(1);
  const std::vector<int> fixed = draws();
  // Rewinds the sequence to where the fixed draws began. Without this the next draws would differ
  // merely because the sequence had moved on, and the test could pass with no seeding at the
  // start.
  std::srand(1);
  CKolmiraDlg dlg(std::make_unique<RecordingFactory>());
  ASSERT_TRUE(dlg.CreateForTesting());
  EXPECT_NE(draws(), fixed);
}

TEST_F(MainWindowTest, CloseTearsEverythingDownEvenWithThePanelHidden) {
  dlg->StopFrameClock();
  // A clock that was stopped and started again must be ended by the close as well.
  dlg->StartFrameClock();
  dlg->Send(RButtonUp);
  ASSERT_FALSE(dlg->Panel()->IsVisible());
  dlg->Send(platform::msg::Close);
  EXPECT_FALSE(dlg->FrameThreadRunning()) << "the frame thread has ended";
  EXPECT_EQ(dlg->Panel(), nullptr);
  EXPECT_TRUE(dlg->EventsReleased()) << "the frame, grid and generation events are gone";
  EXPECT_FALSE(dlg->IsVisible()) << "the default close ended the window";
  // Whatever still arrives finds nothing to act on.
  const int made = factory->targetsMade;
  for (platform::MessageId m : {WM_APP_FRAME, WM_APP_TOGGLE_GRID, WM_APP_RECT_COUNT})
    dlg->Send(m, 3);
  dlg->Send(RButtonUp);
  ProcessEvents();
  EXPECT_EQ(factory->targetsMade, made);
}

}  // namespace
}  // namespace kolmira::test
