// The panel as assistive tools see it, through the toolkit's accessibility interfaces.
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAccessibleValueInterface>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTest>
#include <map>

#include "panel/panel_fixture.h"
#include "support/case_name.h"

namespace kolmira::test {
namespace {

// Drives the control panel through Qt's accessibility interfaces and checks that it answers like
// the visible controls. Slider tests read name, role, value and actions, and then compare the
// interface's effects with what the panel shows and what the main window holds. The broadest
// comparison snapshots two panels, one set through the interface and one dragged, and expects
// equal results. Labels and thumbs are read straight after an action, while colour settings are
// read only after Settle. The last tests cover window roles, the pacing of count announcements and
// the default button.
QAccessibleInterface* Accessible(QObject* o) { return QAccessible::queryAccessibleInterface(o); }

// Everything a slider's handling can change, on the panel and on the main window.
struct Outcome {
  std::map<int, std::string> labels;
  std::map<int, int> positions;
  std::int32_t maxRects;
  std::int32_t frameDelay;
  std::int32_t userMax;
  std::map<std::uintptr_t, unsigned> timers;  // running ones, with their intervals
  ColourSettings handedOver;                  // the main window's, once the preview repainted

  // The defaulted comparison takes in every member, so a field added here joins the check by
  // itself. PrintTo has to be extended by hand, or a mismatch in the new field would not show in
  // the failure text.
  friend bool operator==(const Outcome&, const Outcome&) = default;
  friend void PrintTo(const Outcome& o, std::ostream* os) {
    for (auto [id, text] : o.labels) *os << id << "=" << text << " ";
    for (auto [id, pos] : o.positions) *os << id << "@" << pos << " ";
    *os << "max " << o.maxRects << " delay " << o.frameDelay << " user " << o.userMax;
    for (auto [id, ms] : o.timers) *os << " timer " << id << ":" << ms;
    *os << " handed over ";
    PrintTo(o.handedOver, os);
  }
};

// The read-outs compared between snapshots. The rectangle count is not among them, so a differing
// count cannot make two outcomes unequal.
const int kLabels[] = {kCyclePointTextId,    kMaxCountTextId,    kDelayTextId,
                       kCycleIntervalTextId, kCycleStatusTextId, kRedCentreTextId,
                       kRedWidthTextId,      kGreenCentreTextId, kGreenWidthTextId,
                       kBlueCentreTextId,    kBlueWidthTextId,   kAlphaCentreTextId,
                       kAlphaWidthTextId};

// Takes the snapshot in two stages: labels, thumbs, limits and timers as they stand on entry, then
// the colour settings after Settle. Calling it therefore also settles the panel, so a second call
// may start from a later state.
Outcome Observe(PanelTest& t) {
  Outcome o;
  for (int id : kLabels) o.labels[id] = t.Text(id);
  for (const ControlDlg::Slider& s : ControlDlg::Sliders())
    o.positions[s.Range().sliderId] = t.Bar(s.Range().sliderId)->value();
  o.maxRects = t.main->MaxRects();
  o.frameDelay = t.main->FrameDelay();
  o.userMax = t.panel->userMax;
  for (std::uintptr_t id :
       {ControlDlg::CYCLE_TIMER, ControlDlg::CYCLE_RESTART_TIMER, ControlDlg::SAMPLE_TIMER}) {
    // A stopped timer gets no entry, so stopped against running shows up as a difference just as
    // two unequal intervals do.
    if (t.Running(id)) o.timers[id] = t.panel->TimerInterval(id);
  }
  Settle();
  o.handedOver = t.main->Settings();
  return o;
}

// The sliders as a screen reader finds them after start-up.
struct Reading {
  const char* name;
  friend void PrintTo(const Reading& r, std::ostream* os) { *os << r.name; }
  int id;
  const char* caption;
  // These are on the slider's value scale, not thumb positions, which run the other way: a maximum
  // count of 300 on 1 to 1000 has its thumb at 701.
  int min, max, value;
  const char* description;
};

// WithParamInterface adds only GetParam(). TestWithParam would bring in a second ::testing::Test
// base beside the one from PanelTest.
class SliderReadingTest : public PanelTest, public ::testing::WithParamInterface<Reading> {};

TEST_P(SliderReadingTest, NamedByItsCaptionValuedOnItsScale) {
  const Reading& r = GetParam();
  QAccessibleInterface* a = Accessible(Bar(r.id));
  ASSERT_NE(a, nullptr);
  // The template kind of these controls is VScrollBar, yet they have to be announced as sliders.
  EXPECT_EQ(a->role(), QAccessible::Slider);
  EXPECT_EQ(a->text(QAccessible::Name).toStdString(), r.caption);
  EXPECT_EQ(a->text(QAccessible::Description).toStdString(), r.description);
  QAccessibleValueInterface* v = a->valueInterface();
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->currentValue().toInt(), r.value);
  EXPECT_EQ(v->minimumValue().toInt(), r.min);
  EXPECT_EQ(v->maximumValue().toInt(), r.max);
  EXPECT_EQ(v->minimumStepSize().toInt(), 1);
  EXPECT_FALSE(a->state().focusable);  // still no tab stop
}

// Delay and Cycle start at value 1 but are described as "0", because the description follows the
// read-out rather than the number. Alpha Width is the one width whose range begins at 0 instead of
// 1.
INSTANTIATE_TEST_SUITE_P(
    EachSlider, SliderReadingTest,
    ::testing::Values(
        Reading{"MaxCount", kMaxCountSliderId, "Max Rectangle Count", 1, 1000, 300, "300"},
        Reading{"Delay", kDelaySliderId, "Delay (ms)", 1, 200, 1, "0"},
        Reading{"Cycle", kCycleSliderId, "Cycle Int Timer (ms)", 1, 400, 1, "0"},
        Reading{"RedCentre", kRedCentreSliderId, "Red Centre", 0, 255, 127, "127"},
        Reading{"RedWidth", kRedWidthSliderId, "Red Width", 1, 255, 255, "255"},
        Reading{"GreenCentre", kGreenCentreSliderId, "Green Centre", 0, 255, 127, "127"},
        Reading{"GreenWidth", kGreenWidthSliderId, "Green Width", 1, 255, 255, "255"},
        Reading{"BlueCentre", kBlueCentreSliderId, "Blue Centre", 0, 255, 127, "127"},
        Reading{"BlueWidth", kBlueWidthSliderId, "Blue Width", 1, 255, 255, "255"},
        Reading{"AlphaCentre", kAlphaCentreSliderId, "Alpha Centre", 0, 255, 127, "127"},
        Reading{"AlphaWidth", kAlphaWidthSliderId, "Alpha Width", 0, 255, 255, "255"}),
    CaseName());

TEST_F(PanelTest, SliderNamesAreTheCaptionsOfTheirColumns) {
  // The caption is the fixed text of the template that stands at the slider's x, above it; on
  // the screen it labels the slider.
  for (const platform::ControlTemplate& bar : res::ControlTemplate().controls) {
    if (bar.kind != platform::ControlKind::VScrollBar) continue;
    std::string caption;
    for (const platform::ControlTemplate& c : res::ControlTemplate().controls) {
      // Fixed captions carry no id, which keeps the numbered read-outs out of the match. If
      // several texts qualified, the last in template order would win; if none did, the caption
      // would stay empty and be compared as such.
      if (c.id == platform::kNoId && c.x == bar.x && c.y < bar.y) caption = std::string(c.text);
    }
    QAccessibleInterface* a = Accessible(Bar(bar.id));
    EXPECT_EQ(a->text(QAccessible::Name).toStdString(), caption) << "slider " << bar.id;
    const auto labels = a->relations(QAccessible::Label);
    // Has to stop the test on a mismatch, since the lines below index the first relation.
    ASSERT_EQ(labels.size(), 1) << "slider " << bar.id;
    EXPECT_EQ(labels[0].first->text(QAccessible::Name).toStdString(), caption);
    // The related object is a plain QObject, so its geometry is read as a property and needs no
    // cast to a widget type.
    EXPECT_EQ(labels[0].first->object()->property("geometry").toRect().left(),
              Bar(bar.id)->geometry().left())
        << "the caption over the slider";
  }
}

// A value asked for through the interface, against a thumb drag to the same place on a panel
// of its own: both must leave everything alike.
struct AskCase {
  const char* name;
  friend void PrintTo(const AskCase& c, std::ostream* os) { *os << c.name; }
  int id;
  int value;
  // The thumb runs against the value: position = min + max - value. For a maximum count of 123 on
  // 1 to 1000 that is 1001 - 123 = 878; for a red width of 1 on 1 to 255 it is 256 - 1 = 255.
  int position;  // where a drag to that value ends
};

// A second panel with its main window, beside the test's own.
struct SecondPanel : PanelTest {
  // The empty body makes the fixture concrete, so that it can be created as a local object. The
  // framework does not run such an object, which is why the test calls SetUp itself.
  void TestBody() override {}
};

class AskedValueTest : public PanelTest, public ::testing::WithParamInterface<AskCase> {};

TEST_P(AskedValueTest, DoesAllThatADragDoes) {
  const AskCase& c = GetParam();
  SecondPanel dragged;
  dragged.SetUp();
  // Cycling on, so that the maximum count's pause and restart show too.
  for (PanelTest* t : {static_cast<PanelTest*>(this), static_cast<PanelTest*>(&dragged)})
    t->Drag(kCycleSliderId, 300);
  // Taken after cycling was switched on. The CycleOff case depends on that: its slider starts at
  // value 1, so asking for 1 on a fresh panel would change nothing.
  const Outcome start = Observe(*this);

  Accessible(Bar(c.id))->valueInterface()->setCurrentValue(c.value);
  dragged.Drag(c.id, c.position);

  const Outcome asked = Observe(*this);
  const Outcome drag = Observe(dragged);
  // Pins the thumb to the table's number, so that a mapping wrong in the same way on both panels
  // still fails.
  EXPECT_EQ(asked.positions.at(c.id), c.position);
  EXPECT_EQ(Accessible(Bar(c.id))->valueInterface()->currentValue().toInt(), c.value);
  EXPECT_NE(asked, start) << "the value changed nothing";
  EXPECT_EQ(asked, drag);
}

INSTANTIATE_TEST_SUITE_P(EachSlider, AskedValueTest,
                         ::testing::Values(AskCase{"MaxCount", kMaxCountSliderId, 123, 878},
                                           AskCase{"Delay", kDelaySliderId, 5, 196},
                                           AskCase{"CycleOff", kCycleSliderId, 1, 400},
                                           AskCase{"RedCentre", kRedCentreSliderId, 50, 205},
                                           AskCase{"RedWidth", kRedWidthSliderId, 1, 255},
                                           AskCase{"GreenCentre", kGreenCentreSliderId, 0, 255},
                                           AskCase{"GreenWidth", kGreenWidthSliderId, 30, 226},
                                           AskCase{"BlueCentre", kBlueCentreSliderId, 255, 0},
                                           AskCase{"BlueWidth", kBlueWidthSliderId, 200, 56},
                                           AskCase{"AlphaCentre", kAlphaCentreSliderId, 10, 245},
                                           AskCase{"AlphaWidth", kAlphaWidthSliderId, 0, 255}),
                         CaseName());

TEST_F(PanelTest, AskedRedCentreReachesLabelPreviewAndMainWindow) {
  Accessible(Bar(kRedCentreSliderId))->valueInterface()->setCurrentValue(50);
  EXPECT_EQ(Text(kRedCentreTextId), "50");
  EXPECT_EQ(Accessible(Bar(kRedCentreSliderId))->text(QAccessible::Description), "50");
  // The label and description above are checked without waiting; the main window's copy is looked
  // at only after settling.
  Settle();
  ASSERT_FALSE(main->received.empty());
  EXPECT_EQ(main->received.back().centreColour,
            0x7F7F32u);  // red 50 (the low byte), green and blue 127
  EXPECT_EQ(main->Settings().centreColour, 0x7F7F32u);
}

TEST_F(PanelTest, IncreaseAndDecreaseStepByOneWithinTheRange) {
  QAccessibleInterface* a = Accessible(Bar(kRedWidthSliderId));  // 1 to 255, at 255
  QAccessibleActionInterface* act = a->actionInterface();
  ASSERT_NE(act, nullptr);
  EXPECT_TRUE(act->actionNames().contains(QAccessibleActionInterface::increaseAction()));
  EXPECT_TRUE(act->actionNames().contains(QAccessibleActionInterface::decreaseAction()));

  act->doAction(QAccessibleActionInterface::increaseAction());  // already at the top
  EXPECT_EQ(Text(kRedWidthTextId), "255");
  // The thumb mirrors the value: 256 - 255 = 1 at the top of the range, and 256 - 253 = 3 after
  // two decreases.
  EXPECT_EQ(Bar(kRedWidthSliderId)->value(), 1);

  act->doAction(QAccessibleActionInterface::decreaseAction());
  act->doAction(QAccessibleActionInterface::decreaseAction());
  EXPECT_EQ(Text(kRedWidthTextId), "253");
  EXPECT_EQ(Bar(kRedWidthSliderId)->value(), 3);
  act->doAction(QAccessibleActionInterface::increaseAction());
  EXPECT_EQ(Text(kRedWidthTextId), "254");
  EXPECT_EQ(a->valueInterface()->currentValue().toInt(), 254);

  QAccessibleInterface* delay = Accessible(Bar(kDelaySliderId));  // 1 to 200, at 1
  delay->actionInterface()->doAction(QAccessibleActionInterface::decreaseAction());
  EXPECT_EQ(Text(kDelayTextId), "0");  // at the bottom: nothing happens
  EXPECT_EQ(main->FrameDelay(), 0);
  delay->actionInterface()->doAction(QAccessibleActionInterface::increaseAction());
  // A single step from value 1 to 2 takes the read-out from "0" to "2", because value 1 stands for
  // no delay and is never shown as "1".
  EXPECT_EQ(Text(kDelayTextId), "2");
  EXPECT_EQ(main->FrameDelay(), 2);
}

TEST_F(PanelTest, AskedValuesBeyondTheRangeStopAtItsEnds) {
  QAccessibleValueInterface* v = Accessible(Bar(kMaxCountSliderId))->valueInterface();
  // Out-of-range requests are clamped, not ignored: 5000 becomes 1000 and -3 becomes 1, and the
  // main window receives the clamped number too.
  v->setCurrentValue(5000);
  EXPECT_EQ(Text(kMaxCountTextId), "1000");
  EXPECT_EQ(main->MaxRects(), 1000);
  v->setCurrentValue(-3);
  EXPECT_EQ(Text(kMaxCountTextId), "1");
  EXPECT_EQ(main->MaxRects(), 1);
}

TEST_F(PanelTest, WindowsReadAsDialogAndNamedFrame) {
  QAccessibleInterface* panelA = Accessible(Host());
  EXPECT_EQ(panelA->role(), QAccessible::Dialog);
  QAccessibleInterface* mainA = Accessible(main->NativeWidget());
  EXPECT_EQ(mainA->role(), QAccessible::Window);
  EXPECT_EQ(mainA->text(QAccessible::Name), "Kolmira");
  // The title stays empty, so the accessible name cannot have come from it.
  EXPECT_EQ(main->NativeWidget()->windowTitle(), "");
}

TEST_F(PanelTest, CountReadOutIsPacedAndEndsOnTheLastCount) {
  QLabel* readOut = Host()->findChild<QLabel*>(QString::number(kRectCountTextId));
  ASSERT_NE(readOut, nullptr);
  QAccessibleInterface* a = Accessible(readOut);
  // What assistive tools are told is the name; every change of it is one announcement.
  std::vector<QString> told{a->text(QAccessible::Name)};
  // Records a name only when it differs from the last one, so repeated sampling adds no entries.
  // It runs both before and after each wait, to catch changes made by the call itself and those
  // made later from the event loop.
  auto listen = [&] {
    if (a->text(QAccessible::Name) != told.back()) told.push_back(a->text(QAccessible::Name));
  };
  // A second of frames at 60 a second, each count on the screen at once.
  QElapsedTimer clock;
  clock.start();
  int count = 0;
  while (clock.elapsed() < 1000) {
    panel->ShowRectCount(++count);
    // The visible text has to follow every count at once; only the accessible name may lag behind.
    EXPECT_EQ(readOut->text(), QString::number(count));
    listen();
    QTest::qWait(16);
    listen();
  }
  // The first entry is the name before any count was shown, so it is not a change.
  const std::size_t during = told.size() - 1;
  EXPECT_GE(during, 2u);
  EXPECT_LE(during, 5u) << "more than a few changes a second";
  // Quiet: the last count follows within half a second, and nothing after it.
  QTest::qWait(500);
  listen();
  EXPECT_EQ(told.back(), QString::number(count));
  const std::size_t settled = told.size();
  QTest::qWait(400);
  listen();
  EXPECT_EQ(told.size(), settled);
}

TEST_F(PanelTest, DefaultFrameFollowsTheFocusedButton) {
  Host()->activateWindow();
  auto* exit = Host()->findChild<QPushButton*>(QString::number(kExitId));
  auto* small = Host()->findChild<QPushButton*>(QString::number(kSmallWinId));
  auto* hide = Host()->findChild<QPushButton*>(QString::number(kHideId));
  // Gathers every default button, so comparing with a one-element list also proves that no second
  // button kept the default frame. Object names are the control ids written as numbers, which is
  // what toInt relies on.
  auto defaults = [&] {
    std::vector<int> ids;
    for (QPushButton* b : Host()->findChildren<QPushButton*>())
      if (b->isDefault()) ids.push_back(b->objectName().toInt());
    return ids;
  };
  small->setFocus();
  EXPECT_EQ(defaults(), std::vector<int>{kSmallWinId});
  hide->setFocus();
  EXPECT_EQ(defaults(), std::vector<int>{kHideId});
  // The focus leaves the buttons: Exit is the default again.
  hide->clearFocus();
  EXPECT_EQ(defaults(), std::vector<int>{kExitId});
  EXPECT_TRUE(exit->isDefault());
}

}  // namespace
}  // namespace kolmira::test
