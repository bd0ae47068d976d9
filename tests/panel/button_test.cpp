// The panel's buttons and keys, and the count read-out.
#include <QApplication>
#include <QtTest/QTest>
#include <functional>

#include "panel/panel_fixture.h"
#include "support/case_name.h"

namespace kolmira::test {
namespace {

// Clicks the panel's buttons by control id, then reads the outcome from both windows. A table row
// holds the ids to click in order and a check that receives the main window and the panel. The
// fixture builds new windows for each row, so no row inherits another's toggles. The plain tests
// below the table drive the same pair with count messages and real key events, and read the label
// text, visibility, generation, grid and exitFlag.
struct ButtonCase {
  const char* name;
  friend void PrintTo(const ButtonCase& c, std::ostream* os) { *os << c.name; }
  std::vector<int> clicks;
  std::function<void(RecordingMain&, ControlDlg&)> check;
};

class ButtonTest : public PanelTest, public ::testing::WithParamInterface<ButtonCase> {};

// The asserts pin the starting state that the rows build on: Stop Start and Grid are toggles, so
// one click shows something only when the state before it is known.
TEST_P(ButtonTest, Acts) {
  ASSERT_TRUE(main->IsVisible());
  ASSERT_TRUE(main->Generating());
  ASSERT_FALSE(main->GridShown());
  // A missing id fails inside Click, whose ASSERT returns from Click alone; the remaining clicks
  // and the check still run.
  for (int id : GetParam().clicks) Click(id);
  GetParam().check(*main, *panel);
}

INSTANTIATE_TEST_SUITE_P(
    EachButton, ButtonTest,
    ::testing::Values(
        ButtonCase{"HideHidesWithoutDestroying",
                   {kHideId},
                   [](RecordingMain& m, ControlDlg& p) {
                     // Hidden yet still existing is what tells Hide apart from closing for good.
                     EXPECT_FALSE(p.IsVisible());
                     EXPECT_TRUE(p.Exists());
                     EXPECT_TRUE(m.IsVisible());
                   }},
        ButtonCase{"StopStartStops",
                   {kStopStartId},
                   [](RecordingMain& m, ControlDlg&) { EXPECT_FALSE(m.Generating()); }},
        ButtonCase{"StopStartTwiceRestarts",
                   {kStopStartId, kStopStartId},
                   [](RecordingMain& m, ControlDlg&) { EXPECT_TRUE(m.Generating()); }},
        ButtonCase{"MaxWin",
                   {kMaxWinId},
                   [](RecordingMain& m, ControlDlg&) { EXPECT_TRUE(m.IsMaximized()); }},
        ButtonCase{"SmallWinRestores",
                   {kMaxWinId, kSmallWinId},
                   [](RecordingMain& m, ControlDlg&) {
                     // The first click maximizes, so the second has something to undo.
                     EXPECT_FALSE(m.IsMaximized());
                     EXPECT_TRUE(m.IsVisible());
                   }},
        ButtonCase{
            "GridOn", {kGridId}, [](RecordingMain& m, ControlDlg&) { EXPECT_TRUE(m.GridShown()); }},
        ButtonCase{"GridTwiceOff",
                   {kGridId, kGridId},
                   [](RecordingMain& m, ControlDlg&) { EXPECT_FALSE(m.GridShown()); }},
        // The main window's OK ends its dialog; made modeless here, that shows as hiding it.
        ButtonCase{"ExitEndsTheMainWindow",
                   {kExitId},
                   [](RecordingMain& m, ControlDlg& p) {
                     EXPECT_EQ(p.exitFlag, 1);
                     EXPECT_FALSE(m.Generating());
                     EXPECT_FALSE(m.IsVisible());
                   }},
        ButtonCase{"ExitWithGenerationStopped",
                   {kStopStartId, kExitId},
                   [](RecordingMain& m, ControlDlg& p) {
                     // Generation is already off when Exit is clicked, so this catches an Exit
                     // that merely toggles it, which would turn it on again.
                     EXPECT_EQ(p.exitFlag, 1);
                     EXPECT_FALSE(m.Generating());
                     EXPECT_FALSE(m.IsVisible());
                   }}),
    kolmira::test::CaseName());

TEST_F(PanelTest, CountReadOutFollowsTheMainWindowUntilExit) {
  main->Send(WM_APP_RECT_COUNT, 42, 0);
  EXPECT_EQ(Text(kRectCountTextId), "42");
  main->Send(WM_APP_RECT_COUNT, 1001, 0);
  EXPECT_EQ(Text(kRectCountTextId), "1001");

  Click(kExitId);
  // Two routes to the label are tried after Exit, a message to the main window and a direct call.
  // They carry different numbers, 7 and 8, so a failure shows which one got through.
  main->Send(WM_APP_RECT_COUNT, 7, 0);
  panel->ShowRectCount(8);
  EXPECT_EQ(Text(kRectCountTextId), "1001");
}

// Escape and the close box hide the panel as Hide does; Enter presses Exit.
TEST_F(PanelTest, EscapeAndCloseBoxHideEnterExits) {
  QTest::keyClick(Host(), Qt::Key_Escape);
  EXPECT_FALSE(panel->IsVisible());
  EXPECT_TRUE(panel->Exists());
  EXPECT_TRUE(main->IsVisible());

  // Escape has just hidden the panel; it must be showing again for the close to prove anything.
  panel->Show(platform::Show::Normal);
  Host()->close();
  EXPECT_FALSE(panel->IsVisible());
  EXPECT_TRUE(panel->Exists());
  // Covers both ways of hiding above: neither counts as an exit.
  EXPECT_EQ(panel->exitFlag, 0);

  panel->Show(platform::Show::Normal);
  QTest::keyClick(Host(), Qt::Key_Return);
  EXPECT_EQ(panel->exitFlag, 1);
  EXPECT_FALSE(main->IsVisible());
}

// Enter presses the push button that has the focus; only with the focus elsewhere the default
// one, Exit.
TEST_F(PanelTest, EnterPressesTheFocusedButton) {
  // Qt reports a focus widget only within the active window, so without this the focus check in
  // the loop would fail.
  QApplication::setActiveWindow(Host());
  ASSERT_EQ(QApplication::activeWindow(), Host());
  for (int id : {kGridId, kStopStartId}) {
    auto* b = Host()->findChild<QAbstractButton*>(QString::number(id));
    ASSERT_NE(b, nullptr);
    b->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), b) << "focus on " << id;
    QTest::keyClick(b, Qt::Key_Return);
  }
  EXPECT_TRUE(main->GridShown()) << "Enter on Grid";
  EXPECT_FALSE(main->Generating()) << "Enter on Stop Start";
  // Shows that the key did not also reach Exit, the default button.
  EXPECT_EQ(panel->exitFlag, 0) << "Enter on another button did not exit";
  EXPECT_TRUE(main->IsVisible());
}

}  // namespace
}  // namespace kolmira::test
