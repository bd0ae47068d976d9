// What each slider asks the panel to repaint: its own preview frame, and for a colour centre the
// sample too, now and again when the sample timer expires. Watched on the panel's real paints.
#include <QEvent>
#include <QImage>
#include <QLabel>
#include <QPaintEvent>
#include <QPointer>
#include <QRegion>
#include <algorithm>
#include <ostream>
#include <vector>

#include "panel/panel_fixture.h"
#include "support/case_name.h"

namespace kolmira::test {
namespace {

// Collects the regions of the paints a widget receives.
class PaintWatch : public QObject {
 public:
  explicit PaintWatch(QWidget* w) : w_(w) { w->installEventFilter(this); }
  ~PaintWatch() override {
    if (w_) w_->removeEventFilter(this);
  }
  QRegion painted;

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (o == w_ && e->type() == QEvent::Paint) painted += static_cast<QPaintEvent*>(e)->region();
    return false;
  }

 private:
  QPointer<QWidget> w_;
};

const int kPreviewAreas[] = {kRedFrameId, kGreenFrameId, kBlueFrameId, kAlphaFrameId, kSampleId};

struct RepaintCase {
  const char* name;
  int slider;
  int pos;                 // where the drag takes the thumb
  std::vector<int> areas;  // what it repaints of the preview: frames, the sample
  bool sampleLater;        // the sample timer repaints the sample again
  friend void PrintTo(const RepaintCase& c, std::ostream* os) { *os << c.name; }
};

class RepaintTest : public PanelTest, public ::testing::WithParamInterface<RepaintCase> {
 protected:
  QRect Area(int id) const {
    const platform::Rect r = panel->ItemRect(id);
    return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
  }
  // Every area the case names is painted whole, and no other preview area is touched.
  void ExpectPainted(const QRegion& painted, const std::vector<int>& areas, const char* when) {
    for (int id : kPreviewAreas) {
      const bool wanted = std::find(areas.begin(), areas.end(), id) != areas.end();
      if (wanted) {
        EXPECT_TRUE((QRegion(Area(id)) - painted).isEmpty())
            << when << ": area " << id << " not repainted";
      } else {
        EXPECT_FALSE(painted.intersects(Area(id))) << when << ": area " << id << " repainted";
      }
    }
  }
};

TEST_P(RepaintTest, DragRepaintsItsOwnPreview) {
  const RepaintCase& c = GetParam();
  Settle();
  PaintWatch watch(Host());
  Drag(c.slider, c.pos);
  Settle();
  ExpectPainted(watch.painted, c.areas, "after the drag");

  watch.painted = QRegion();
  ASSERT_EQ(Running(ControlDlg::SAMPLE_TIMER), c.sampleLater);
  if (c.sampleLater) Tick(ControlDlg::SAMPLE_TIMER);
  Settle();
  ExpectPainted(watch.painted, c.sampleLater ? std::vector<int>{kSampleId} : std::vector<int>{},
                "after the sample timer");
}

INSTANTIATE_TEST_SUITE_P(
    EachSlider, RepaintTest,
    ::testing::Values(
        RepaintCase{"MaxCount", kMaxCountSliderId, 900, {}, false},
        RepaintCase{"Delay", kDelaySliderId, 100, {}, false},
        RepaintCase{"CycleInterval", kCycleSliderId, 400, {}, false},
        RepaintCase{"RedCentre", kRedCentreSliderId, 40, {kRedFrameId, kSampleId}, true},
        RepaintCase{"RedWidth", kRedWidthSliderId, 200, {kRedFrameId}, false},
        RepaintCase{"GreenCentre", kGreenCentreSliderId, 40, {kGreenFrameId, kSampleId}, true},
        RepaintCase{"GreenWidth", kGreenWidthSliderId, 200, {kGreenFrameId}, false},
        RepaintCase{"BlueCentre", kBlueCentreSliderId, 40, {kBlueFrameId, kSampleId}, true},
        RepaintCase{"BlueWidth", kBlueWidthSliderId, 200, {kBlueFrameId}, false},
        // The alpha centre has no colour: it repaints only its frame, never the sample.
        RepaintCase{"AlphaCentre", kAlphaCentreSliderId, 40, {kAlphaFrameId}, false},
        RepaintCase{"AlphaWidth", kAlphaWidthSliderId, 200, {kAlphaFrameId}, false}),
    kolmira::test::CaseName());

// The count read-out changes at every frame, swinging between two counts. Each change repaints
// the read-out alone, never the panel beneath it, and what it paints is always the count it was
// last given, whichever of the two that is.
TEST_F(PanelTest, CountReadOutRepaintsItselfAloneAndShowsEachCount) {
  auto* readOut = Host()->findChild<QLabel*>(QString::number(kRectCountTextId));
  ASSERT_NE(readOut, nullptr);
  auto show = [&](std::uintptr_t count) {
    main->Send(WM_APP_RECT_COUNT, count, 0);
    return readOut->grab().toImage();
  };
  const QImage at500 = show(500);
  const QImage at501 = show(501);
  ASSERT_NE(at500, at501);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(show(500), at500) << "swing " << i;
    EXPECT_EQ(show(501), at501) << "swing " << i;
  }
  EXPECT_NE(show(1000), at500);

  Settle();
  PaintWatch watch(Host());
  for (std::uintptr_t count : {500u, 501u, 500u}) {
    main->Send(WM_APP_RECT_COUNT, count, 0);
    Settle();
  }
  EXPECT_TRUE(watch.painted.isEmpty()) << "the panel was repainted under the read-out";
}

}  // namespace
}  // namespace kolmira::test
