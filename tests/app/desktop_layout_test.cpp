// Where the panel goes on the screen, and whether the dialog font lets every text fit.
#include <QAbstractButton>
#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <vector>

#include <gtest/gtest.h>

#include "app/about_dlg.h"
#include "app/kolmira_dlg.h"
#include "panel/control_dlg.h"
#include "platform/dialog.h"
#include "res/resources.h"
#include "support/case_name.h"

namespace kolmira::test {
namespace {

using platform::Point;
using platform::Rect;

struct PlaceCase {
  const char* name;
  friend void PrintTo(const PlaceCase& c, std::ostream* os) { *os << c.name; }
  Rect main;
  int width, height;  // the panel with its frame
  Rect area;
  Point expected;
};

// The panel with a window manager's frame (755 x 325 client) beside the 480 x 325 canvas.
const PlaceCase kPlaceCases[] = {
    {"RightOfTheCanvasWhereItFits", {0, 0, 480, 325}, 757, 346, {0, 0, 1366, 768}, {480, 0}},
    {"BelowWhenTheRightIsTooNarrow", {0, 0, 480, 325}, 757, 346, {0, 0, 1024, 768}, {0, 325}},
    {"LeftWhenTheCanvasStandsAtTheRight",
     {886, 0, 1366, 325},
     757,
     346,
     {0, 0, 1366, 768},
     {129, 0}},
    {"AboveWhenTheCanvasStandsAtTheBottom",
     {100, 400, 580, 725},
     757,
     346,
     {0, 0, 1024, 768},
     {100, 54}},
    {"OverTheCanvasButWhollyOnScreenWhereNothingFits",
     {0, 0, 480, 325},
     757,
     346,
     {0, 0, 800, 600},
     {43, 0}},
    {"InsideAnAreaThatDoesNotStartAtTheOrigin",
     {0, 32, 480, 357},
     757,
     346,
     {0, 32, 800, 600},
     {43, 32}},
    {"AtTheAreasCornerWhenLargerThanIt", {0, 0, 480, 325}, 900, 700, {0, 0, 800, 600}, {0, 0}},
    // One of two monitors side by side, narrower than the panel: below the canvas, from the
    // monitor's left edge.
    {"BelowFromTheEdgeWhenWiderThanTheArea",
     {0, 0, 480, 325},
     765,
     354,
     {0, 0, 683, 768},
     {0, 325}},
    {"RightFromTheTopWhenTallerThanTheArea",
     {0, 0, 480, 325},
     400,
     900,
     {0, 0, 1366, 768},
     {480, 0}},
};

class PanelPlace : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(PanelPlace, BesideTheCanvasElseWhollyOnTheScreen) {
  const PlaceCase& c = GetParam();
  const Point p = CKolmiraDlg::PanelPlace(c.main, c.width, c.height, c.area);
  EXPECT_EQ(p.x, c.expected.x);
  EXPECT_EQ(p.y, c.expected.y);
}

INSTANTIATE_TEST_SUITE_P(Cases, PanelPlace, ::testing::ValuesIn(kPlaceCases), CaseName());

struct PlacedCase {
  const char* name;
  friend void PrintTo(const PlacedCase& c, std::ostream* os) { *os << c.name; }
  Rect main;  // where the window manager put it
  Rect monitor, desktop;
  Point main_at, panel_at;
};

// The panel with i3's frame (759 x 345) and the 480 x 325 canvas that i3 has centred on the
// monitor in use.
const PlacedCase kPlacedCases[] = {
    {"ThePanelBesideTheCanvasWhereItIs",
     {720, 386, 1200, 711},
     {0, 0, 1920, 1080},
     {0, 0, 1920, 1080},
     {720, 386},
     {720, 711}},
    // The right of two monitors of 683: the panel, wider than the monitor, left of the canvas
    // on the other.
    {"OnAllMonitorsForAPanelWiderThanTheCanvassOne",
     {784, 230, 1264, 555},
     {683, 0, 1366, 768},
     {0, 0, 1366, 768},
     {784, 230},
     {25, 230}},
    // The right of two monitors of 512: no room beside the canvas in the middle; from the
    // monitor's corner the panel goes below it, clear of it.
    {"TheCanvasToItsMonitorsCornerWhereThatClearsIt",
     {528, 230, 1008, 555},
     {512, 0, 1024, 768},
     {0, 0, 1024, 768},
     {512, 0},
     {265, 325}},
    {"TheCanvasToTheCornerWhereThePanelCoversLessThere",
     {160, 137, 640, 462},
     {0, 0, 800, 600},
     {0, 0, 800, 600},
     {0, 0},
     {0, 255}},
    // The right of two monitors of 400, narrower than the canvas, which i3 centred on it past
    // the screen's edge: it comes wholly onto the screen, at the top, the panel below it.
    {"TheCanvasWiderThanItsMonitorWhollyOnTheScreen",
     {360, 137, 840, 462},
     {400, 0, 800, 600},
     {0, 0, 800, 600},
     {320, 0},
     {41, 255}},
    {"TheCanvasStaysWhereTheCornerHelpsNoFurther",
     {0, 275, 480, 600},
     {0, 0, 800, 600},
     {0, 0, 800, 600},
     {0, 275},
     {0, 0}},
};

class PlacesOnceShown : public ::testing::TestWithParam<PlacedCase> {};

TEST_P(PlacesOnceShown, ThePanelBesideTheCanvasWhereTheWindowManagerPutIt) {
  const PlacedCase& c = GetParam();
  const CKolmiraDlg::Places p =
      CKolmiraDlg::PlacesOnceShown(c.main, 759, 345, c.monitor, c.desktop);
  EXPECT_EQ(p.main.x, c.main_at.x);
  EXPECT_EQ(p.main.y, c.main_at.y);
  EXPECT_EQ(p.panel.x, c.panel_at.x);
  EXPECT_EQ(p.panel.y, c.panel_at.y);
}

INSTANTIATE_TEST_SUITE_P(Cases, PlacesOnceShown, ::testing::ValuesIn(kPlacedCases), CaseName());

struct StartCase {
  const char* name;
  friend void PrintTo(const StartCase& c, std::ostream* os) { *os << c.name; }
  Rect main;
  Rect area;
  Point expected;
};

const StartCase kStartCases[] = {
    {"WhereItIsOnAScreenWithNoPanels", {0, 0, 480, 325}, {0, 0, 1920, 1080}, {0, 0}},
    {"BelowATopBar", {0, 0, 480, 325}, {0, 32, 1920, 1080}, {0, 32}},
    {"RightOfALeftDock", {0, 0, 480, 325}, {70, 0, 1920, 1080}, {70, 0}},
    {"AboveABottomPanelItWouldReach", {0, 600, 480, 925}, {0, 0, 1366, 740}, {0, 415}},
    {"AlreadyInsideStaysPut", {100, 200, 580, 525}, {0, 32, 1920, 1080}, {100, 200}},
    {"AtTheAreasCornerWhenLargerThanIt", {0, 0, 480, 325}, {0, 32, 400, 300}, {0, 32}},
};

class StartPlace : public ::testing::TestWithParam<StartCase> {};

TEST_P(StartPlace, TheWindowsPlaceMovedIntoTheFreeArea) {
  const StartCase& c = GetParam();
  const Point p = CKolmiraDlg::StartPlace(c.main, c.area);
  EXPECT_EQ(p.x, c.expected.x);
  EXPECT_EQ(p.y, c.expected.y);
}

INSTANTIATE_TEST_SUITE_P(Cases, StartPlace, ::testing::ValuesIn(kStartCases), CaseName());

// How many dark pixels a label's text leaves when drawn into a widget of the given size.
int Ink(QLabel& label, QSize size) {
  const QSize kept = label.size();
  label.resize(size);
  QImage image(size, QImage::Format_RGB32);
  image.fill(Qt::white);
  label.render(&image);
  label.resize(kept);
  int n = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) n += qGray(image.pixel(x, y)) < 160;
  }
  return n;
}

void ExpectEveryTextFits(platform::Dialog& dialog) {
  QWidget* host = dialog.NativeWidget();
  ASSERT_NE(host, nullptr);
  const QFontMetrics fm(host->font());
  for (QLabel* label : host->findChildren<QLabel*>()) {
    if (label->text().isEmpty() || !label->isVisible()) continue;
    const QString text = label->text();
    // No word is wider than the label, and drawn twice as tall it shows no more of itself.
    const QRect needed =
        fm.boundingRect(QRect(0, 0, label->width(), 10000), Qt::TextWordWrap, text);
    EXPECT_LE(needed.width(), label->width()) << text.toStdString();
    EXPECT_EQ(Ink(*label, label->size()), Ink(*label, QSize(label->width(), label->height() * 2)))
        << text.toStdString() << " is cut off at the bottom";
  }
  for (QAbstractButton* button : host->findChildren<QAbstractButton*>()) {
    EXPECT_LT(fm.horizontalAdvance(button->text()) + 8, button->width())
        << button->text().toStdString();
  }
}

bool CarlitoInstalled() {
  return QFontInfo(platform::DialogFont(8)).family() == QStringLiteral("Carlito");
}

TEST(DialogFont, DialogUnitsConvertAsTheTemplatesExpect) {
  if (!CarlitoInstalled())
    GTEST_SKIP() << "the dialog font (fonts-crosextra-carlito) is not installed";
  const platform::DialogBaseUnits units = platform::DialogFontUnits(8);
  EXPECT_EQ(units.x, 6) << "pixels per 4 horizontal dialog units";
  EXPECT_EQ(units.y, 13) << "pixels per 8 vertical dialog units";
}

TEST(DialogFont, EveryTextOfThePanelAndTheAboutBoxFits) {
  if (!CarlitoInstalled())
    GTEST_SKIP() << "the dialog font (fonts-crosextra-carlito) is not installed";
  CKolmiraDlg main;
  ASSERT_TRUE(main.CreateForTesting());
  ExpectEveryTextFits(*main.Panel());
  CAboutDlg about;
  ASSERT_TRUE(about.Create(&main));
  ExpectEveryTextFits(about);
}

}  // namespace
}  // namespace kolmira::test
