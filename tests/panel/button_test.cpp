// The panel's buttons and keys, and the count read-out.
#include <QtTest/QTest>
#include <functional>

#include "panel/panel_fixture.h"
#include "support/case_name.h"

namespace kolmira::testing {
namespace {

struct ButtonCase {
  const char* name;
  std::vector<int> clicks;
  std::function<void(RecordingMain&, ControlDlg&)> check;
};

class ButtonTest : public PanelTest, public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(ButtonTest, Acts) {
  ASSERT_TRUE(main->IsVisible());
  ASSERT_TRUE(main->generateEvent->IsSet());
  ASSERT_FALSE(main->gridEvent->IsSet());
  for (int id : GetParam().clicks) Click(id);
  GetParam().check(*main, *panel);
}

INSTANTIATE_TEST_SUITE_P(
    EachButton, ButtonTest,
    ::testing::Values(
        ButtonCase{"HideHidesWithoutDestroying", {1},
                   [](RecordingMain& m, ControlDlg& p) {
                     EXPECT_FALSE(p.IsVisible());
                     EXPECT_TRUE(p.Exists());
                     EXPECT_TRUE(m.IsVisible());
                   }},
        ButtonCase{"StopStartStops", {1000},
                   [](RecordingMain& m, ControlDlg&) { EXPECT_FALSE(m.generateEvent->IsSet()); }},
        ButtonCase{"StopStartTwiceRestarts", {1000, 1000},
                   [](RecordingMain& m, ControlDlg&) { EXPECT_TRUE(m.generateEvent->IsSet()); }},
        ButtonCase{"MaxWin", {1005}, [](RecordingMain& m, ControlDlg&) { EXPECT_TRUE(m.IsMaximized()); }},
        ButtonCase{"SmallWinRestores", {1005, 1006},
                   [](RecordingMain& m, ControlDlg&) {
                     EXPECT_FALSE(m.IsMaximized());
                     EXPECT_TRUE(m.IsVisible());
                   }},
        ButtonCase{"GridOn", {1007}, [](RecordingMain& m, ControlDlg&) { EXPECT_TRUE(m.gridEvent->IsSet()); }},
        ButtonCase{"GridTwiceOff", {1007, 1007},
                   [](RecordingMain& m, ControlDlg&) { EXPECT_FALSE(m.gridEvent->IsSet()); }},
        // The main window's OK ends its dialog; made modeless here, that shows as hiding it.
        ButtonCase{"ExitEndsTheMainWindow", {1021},
                   [](RecordingMain& m, ControlDlg& p) {
                     EXPECT_EQ(p.exitFlag, 1);
                     EXPECT_FALSE(m.generateEvent->IsSet());
                     EXPECT_FALSE(m.IsVisible());
                   }},
        ButtonCase{"ExitWithGenerationStopped", {1000, 1021},
                   [](RecordingMain& m, ControlDlg& p) {
                     EXPECT_EQ(p.exitFlag, 1);
                     EXPECT_FALSE(m.generateEvent->IsSet());
                     EXPECT_FALSE(m.IsVisible());
                   }}),
    kolmira::test::CaseName());

TEST_F(PanelTest, CountReadOutFollowsTheMainWindowUntilExit) {
  main->Send(WM_APP_RECT_COUNT, 42, 0);
  EXPECT_EQ(Text(1022), "42");
  main->Send(WM_APP_RECT_COUNT, 1001, 0);
  EXPECT_EQ(Text(1022), "1001");

  Click(1021);
  main->Send(WM_APP_RECT_COUNT, 7, 0);
  panel->ShowRectCount(8);
  EXPECT_EQ(Text(1022), "1001");
}

// Escape and the close box hide the panel as Hide does; Enter presses Exit.
TEST_F(PanelTest, EscapeAndCloseBoxHideEnterExits) {
  QTest::keyClick(Host(), Qt::Key_Escape);
  EXPECT_FALSE(panel->IsVisible());
  EXPECT_TRUE(panel->Exists());
  EXPECT_TRUE(main->IsVisible());

  panel->Show(platform::Show::Normal);
  Host()->close();
  EXPECT_FALSE(panel->IsVisible());
  EXPECT_TRUE(panel->Exists());
  EXPECT_EQ(panel->exitFlag, 0);

  panel->Show(platform::Show::Normal);
  QTest::keyClick(Host(), Qt::Key_Return);
  EXPECT_EQ(panel->exitFlag, 1);
  EXPECT_FALSE(main->IsVisible());
}

}  // namespace
}  // namespace kolmira::testing
