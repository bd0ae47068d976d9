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
