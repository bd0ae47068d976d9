// The panel as it stands on the screen, control by control, against its layout written out here
// in dialog units: kind, text, place, size, alignment, what shows.
#include <QAbstractButton>
#include <QLabel>
#include <QPushButton>
#include <QRect>
#include <QScrollBar>
#include <ostream>
#include <string>

#include "panel/panel_fixture.h"
#include "support/case_name.h"

namespace kolmira::test {
namespace {

// Checks the panel's geometry in two independent ways. LayoutTest takes one row per control in
// dialog units, finds the widget, converts the row's place with the panel's own
// DialogUnitsToPixels and then checks what its Kind calls for. That alone would miss an error in
// the conversion itself, so PixelLayoutTest compares a few controls with fixed pixel numbers,
// which hold for one set of font base units and are skipped otherwise. The last test checks the
// window around them and counts its children, so that a control without a row does not go
// unnoticed.
enum class Kind { Button, DefaultButton, Slider, Text, RightText, Hidden };

// One expected control. A row with kNoId must have a text, because Find has nothing else to search
// by; rows for sliders and hidden boxes leave it null, and their branches below never read it.
struct ControlCase {
  const char* name;
  int id;  // platform::kNoId for a fixed caption, found by its text
  Kind kind;
  const char* text;  // what it shows at start; nullptr for sliders and hidden boxes
  int x, y, width, height;
  friend void PrintTo(const ControlCase& c, std::ostream* os) { *os << c.name; }
};

constexpr int kNoId = platform::kNoId;

class LayoutTest : public PanelTest, public ::testing::WithParamInterface<ControlCase> {
 protected:
  // Looks a control up by id, or a fixed caption by its text. A null result is left for the test
  // to report, so that the row fails with its own name.
  QWidget* Find(const ControlCase& c) const {
    if (c.id != kNoId) return panel->Item(c.id);
    for (QLabel* l : Host()->findChildren<QLabel*>()) {
      // Labels that have an id carry it as their object name, so an empty name limits the search
      // to captions. A value label that happened to show the same words could not be taken for
      // one.
      if (l->objectName().isEmpty() && l->text().toStdString() == c.text) return l;
    }
    return nullptr;
  }
};

TEST_P(LayoutTest, StandsWhereTheLayoutPutsIt) {
  const ControlCase& c = GetParam();
  QWidget* w = Find(c);
  ASSERT_NE(w, nullptr) << "no such control on the panel";

  // The expected place goes through the panel's own conversion, so these rows hold whatever size
  // the dialog font has.
  const platform::Rect r = panel->DialogUnitsToPixels(c.x, c.y, c.width, c.height);
  // The QRect is built from width and height, not from the right and bottom edges: QRect's own
  // right() is left + width - 1, one less than an exclusive edge.
  EXPECT_EQ(w->geometry(), QRect(r.left, r.top, r.Width(), r.Height()));
  // Qt calls a child visible only while its parents are visible too, so this also needs the panel
  // itself to be on the screen.
  EXPECT_EQ(w->isVisible(), c.kind != Kind::Hidden);

  switch (c.kind) {
    case Kind::Button:
    case Kind::DefaultButton: {
      auto* b = qobject_cast<QPushButton*>(w);
      ASSERT_NE(b, nullptr) << "not a push button";
      EXPECT_EQ(b->text().toStdString(), c.text);
      // Compared both ways: a plain Button row fails if its button has become the default, which
      // Enter would then press.
      EXPECT_EQ(b->isDefault(), c.kind == Kind::DefaultButton);
      break;
    }
    case Kind::Slider: {
      auto* s = qobject_cast<QScrollBar*>(w);
      ASSERT_NE(s, nullptr) << "not a scroll bar";
      EXPECT_EQ(s->orientation(), Qt::Vertical);
      break;
    }
    case Kind::Text:
    case Kind::RightText: {
      auto* l = qobject_cast<QLabel*>(w);
      ASSERT_NE(l, nullptr) << "not a text";
      EXPECT_EQ(l->text().toStdString(), c.text);
      // The alignment value also carries vertical flags, so it is masked to its horizontal part
      // before comparing. A Text row accepts any horizontal alignment except right.
      const bool right = (l->alignment() & Qt::AlignHorizontal_Mask) == Qt::AlignRight;
      EXPECT_EQ(right, c.kind == Kind::RightText)
          << (right ? "right-aligned" : "not right-aligned");
      break;
    }
    // Nothing more to check: place and invisibility were compared above, and the widget's class
    // does not matter here.
    case Kind::Hidden:
      break;
  }
}

using K = Kind;
// Each row reads name, id, kind, text, then x, y, width and height in dialog units. Ids are
// literal numbers, so a row does not follow a renumbered resource constant by itself. There are 49
// rows, the number of child widgets that the last test expects; adding or removing a control means
// changing both.
INSTANTIATE_TEST_SUITE_P(
    Panel, LayoutTest,
    ::testing::Values(
        ControlCase{"Exit", 1021, K::DefaultButton, "Exit", 22, 119, 50, 14},
        ControlCase{"Hide", 1, K::Button, "Hide", 22, 99, 50, 14},
        ControlCase{"MaxWin", 1005, K::Button, "Max Win", 22, 19, 50, 14},
        ControlCase{"SmallWin", 1006, K::Button, "Small Win", 22, 39, 50, 14},
        ControlCase{"Grid", 1007, K::Button, "Grid", 22, 59, 50, 14},
        ControlCase{"StopStart", 1000, K::Button, "Stop Start", 22, 79, 50, 14},
        ControlCase{"DelaySlider", 1011, K::Slider, nullptr, 129, 49, 8, 91},
        ControlCase{"CycleSlider", 1012, K::Slider, nullptr, 163, 49, 8, 91},
        ControlCase{"MaxCountSlider", 1013, K::Slider, nullptr, 95, 49, 8, 91},
        ControlCase{"MaxCountCaption", kNoId, K::Text, "Max Rectangle Count", 95, 16, 31, 27},
        ControlCase{"DelayCaption", kNoId, K::Text, "Delay (ms)", 129, 16, 31, 27},
        ControlCase{"CycleCaption", kNoId, K::Text, "Cycle Int Timer (ms)", 163, 16, 31, 27},
        ControlCase{"CyclePoint", 1014, K::Text, "0", 163, 159, 29, 8},
        ControlCase{"RedCentreSlider", 1015, K::Slider, nullptr, 218, 49, 8, 91},
        ControlCase{"RedWidthSlider", 1016, K::Slider, nullptr, 252, 49, 8, 91},
        ControlCase{"BlueWidthSlider", 1017, K::Slider, nullptr, 388, 49, 8, 91},
        ControlCase{"GreenCentreSlider", 1018, K::Slider, nullptr, 286, 49, 8, 91},
        ControlCase{"GreenWidthSlider", 1019, K::Slider, nullptr, 320, 49, 8, 91},
        ControlCase{"BlueCentreSlider", 1020, K::Slider, nullptr, 354, 49, 8, 91},
        ControlCase{"GreenWidthCaption", kNoId, K::Text, "Green Width", 320, 16, 31, 27},
        ControlCase{"RedCentreCaption", kNoId, K::Text, "Red Centre", 218, 16, 31, 27},
        ControlCase{"RedWidthCaption", kNoId, K::Text, "Red Width", 252, 16, 31, 27},
        ControlCase{"GreenCentreCaption", kNoId, K::Text, "Green Centre", 286, 16, 31, 27},
        ControlCase{"BlueCentreCaption", kNoId, K::Text, "Blue Centre", 354, 16, 31, 27},
        ControlCase{"BlueWidthCaption", kNoId, K::Text, "Blue Width", 388, 16, 31, 27},
        ControlCase{"RectCount", 1022, K::Text, "o/p RID", 163, 171, 29, 8},
        ControlCase{"MaxCount", 1023, K::Text, "300", 95, 147, 28, 8},
        ControlCase{"AlphaCentreSlider", 1024, K::Slider, nullptr, 422, 49, 8, 91},
        ControlCase{"AlphaWidthSlider", 1025, K::Slider, nullptr, 456, 49, 8, 91},
        ControlCase{"AlphaCentreCaption", kNoId, K::Text, "Alpha Centre", 422, 16, 31, 27},
        ControlCase{"AlphaWidthCaption", kNoId, K::Text, "Alpha Width", 456, 16, 31, 27},
        ControlCase{"MaxRectsCaption", 1026, K::Text, "Max Rects:", 43, 147, 39, 8},
        ControlCase{"CycleStatus", 1027, K::RightText, "Cycle OFF. Scroll Cycle Interval to start.",
                    24, 160, 130, 8},
        ControlCase{"RectCountCaption", 1028, K::RightText, "Rects in Deque:", 24, 171, 130, 8},
        ControlCase{"Delay", 1029, K::Text, "0", 129, 147, 26, 8},
        ControlCase{"RedCentre", 1030, K::Text, "127", 218, 147, 23, 8},
        ControlCase{"RedWidth", 1031, K::Text, "255", 252, 147, 25, 8},
        ControlCase{"GreenCentre", 1032, K::Text, "127", 286, 147, 22, 8},
        ControlCase{"GreenWidth", 1033, K::Text, "255", 320, 147, 24, 8},
        ControlCase{"BlueCentre", 1034, K::Text, "127", 354, 147, 23, 8},
        ControlCase{"BlueWidth", 1035, K::Text, "255", 388, 147, 25, 8},
        ControlCase{"AlphaCentre", 1036, K::Text, "127", 422, 147, 23, 8},
        ControlCase{"AlphaWidth", 1038, K::Text, "255", 456, 147, 25, 8},
        ControlCase{"CycleInterval", 1039, K::Text, "0", 163, 147, 25, 8},
        ControlCase{"Sample", 1037, K::Hidden, nullptr, 219, 169, 262, 18},
        ControlCase{"RedFrame", 1040, K::Hidden, nullptr, 229, 49, 20, 91},
        ControlCase{"GreenFrame", 1041, K::Hidden, nullptr, 297, 49, 20, 91},
        ControlCase{"BlueFrame", 1042, K::Hidden, nullptr, 365, 49, 20, 91},
        ControlCase{"AlphaFrame", 1043, K::Hidden, nullptr, 433, 49, 20, 91}),
    kolmira::test::CaseName());

// A few of the same places in pixels, worked out by hand at the panel font's base units (6 x 13
// pixels: a dialog unit is 1.5 pixels across and 1.625 down), where the rows above take their
// pixels from the panel's own conversion. Each position and each size rounds to the nearest
// pixel, a half upwards.
struct PixelCase {
  const char* name;
  int id;
  // Left, top, width and height within the panel's client area, not on the screen.
  QRect pixels;
  friend void PrintTo(const PixelCase& c, std::ostream* os) { *os << c.name; }
};

class PixelLayoutTest : public PanelTest, public ::testing::WithParamInterface<PixelCase> {};

TEST_P(PixelLayoutTest, StandsAtTheseClientPixels) {
  // A dialog unit is a quarter of the horizontal base unit and an eighth of the vertical one: x =
  // 22 gives 22 * 6 / 4 = 33, and y = 119 gives 119 * 13 / 8 = 193.375.
  const platform::DialogBaseUnits units = platform::DialogFontUnits(8);
  // Another font gives other base units and so other correct pixels; the test is skipped then,
  // since a failure would say nothing about the layout.
  if (units.x != 6 || units.y != 13)
    GTEST_SKIP() << "the panel font's base units are " << units.x << " x " << units.y
                 << ", not 6 x 13 (is fonts-crosextra-carlito installed?)";
  QWidget* w = panel->Item(GetParam().id);
  ASSERT_NE(w, nullptr) << "no such control on the panel";
  EXPECT_EQ(w->geometry(), GetParam().pixels);
}

// The rows cover the ways a fraction can go: 193.375 falls to 193, 22.75 rises to 23, and the
// exact half 193.5 rises to 194. Sample is never shown at start, but its geometry can still be
// read.
INSTANTIATE_TEST_SUITE_P(Panel, PixelLayoutTest,
                         ::testing::Values(
                             // 22, 119, 50, 14: 33, 193.375, 75, 22.75
                             PixelCase{"Exit", 1021, QRect(33, 193, 75, 23)},
                             // 129, 49, 8, 91: 193.5, 79.625, 12, 147.875
                             PixelCase{"DelaySlider", 1011, QRect(194, 80, 12, 148)},
                             // 219, 169, 262, 18: 328.5, 274.625, 393, 29.25
                             PixelCase{"Sample", 1037, QRect(329, 275, 393, 29)}),
                         kolmira::test::CaseName());

// The width ends in a half and goes up to 755; the height comes out whole. This pins the window's
// own size, which no row above covers.
TEST_F(PanelTest, PanelIsTheseClientPixelsAtSixByThirteenBaseUnits) {
  const platform::DialogBaseUnits units = platform::DialogFontUnits(8);
  if (units.x != 6 || units.y != 13) GTEST_SKIP() << "the panel font's base units are not 6 x 13";
  // 503 x 200 dialog units: 754.5 x 325 pixels.
  EXPECT_EQ(Host()->size(), QSize(755, 325));
}

// The window around them: its caption, its client size, and nothing else on it.
TEST_F(PanelTest, PanelHasItsCaptionSizeAndFortyNineControls) {
  EXPECT_EQ(Host()->windowTitle().toStdString(),
            "Kolmira Control Dialog - Left Mouse button to move graphics. Right Mouse click to "
            "toggle Dialog.");
  // Converted from the origin, so the rectangle's width and height are the client size at whatever
  // base units are in use.
  const platform::Rect r = panel->DialogUnitsToPixels(0, 0, 503, 200);
  EXPECT_EQ(Host()->size(), QSize(r.Width(), r.Height()));
  // The null name matches every child, and only direct children count, so widgets nested inside a
  // control do not add to the total. A control put on the panel without a row in the table above
  // is caught here.
  EXPECT_EQ(Host()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly).size(), 49);
}

}  // namespace
}  // namespace kolmira::test
