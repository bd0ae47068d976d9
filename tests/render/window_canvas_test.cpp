// The window's render factory: it keeps its window's last frame, and a frame repaints only what
// changed on it.

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QPaintEvent>
#include <QRegion>
#include <QWidget>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "platform/dialog.h"
#include "platform/dialog_template.h"
#include "platform/render_target.h"
#include "render/cairo_canvas.h"
#include "render/window_target.h"

namespace kolmira::test {
namespace {

using platform::ColorF;

const platform::DialogTemplate kCanvasWindow{
    1, "", 0, 0, 120, 80, 8, platform::DialogFrame::BorderlessPopup, true, false, {}};

class CanvasWindow : public platform::Dialog {
 public:
  CanvasWindow() : Dialog(kCanvasWindow) {}
};

// Collects the regions a widget is painted in.
class PaintWatch : public QObject {
 public:
  explicit PaintWatch(QWidget* w) { w->installEventFilter(this); }
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) painted += static_cast<QPaintEvent*>(e)->region();
    return false;
  }
  QRegion Take() {
    const QRegion r = painted;
    painted = QRegion();
    return r;
  }
  QRegion painted;
};

struct Fill {
  platform::RectF rect;
  ColorF colour;
};

void Draw(platform::RenderTarget& t, const std::vector<Fill>& fills) {
  t.BeginDraw();
  t.Clear({0, 0, 0, 1});
  for (const Fill& f : fills) t.FillRectangle(f.rect, t.CreateSolidColorBrush(f.colour));
  t.EndDraw();
}

// One frame through the factory, as the main window makes one; then the window's canvas must
// hold what a fresh full recomposition gives.
void Frame(platform::RenderFactory& factory, platform::Window& w, const std::vector<Fill>& fills) {
  const platform::Rect client = w.ClientRect();
  const double s = w.DevicePixelRatio();
  const int width = static_cast<int>(client.Width() * s + 0.5);
  const int height = static_cast<int>(client.Height() * s + 0.5);
  std::unique_ptr<platform::RenderTarget> target = factory.CreateWindowTarget(w, width, height);
  ASSERT_TRUE(target);
  Draw(*target, fills);
  target.reset();

  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) *
                                    static_cast<std::size_t>(height));
  render::CairoCanvasTarget reference(
      {reinterpret_cast<std::uint8_t*>(pixels.data()), width, height, width * 4, s});
  Draw(reference, fills);
  const platform::CanvasBuffer& shown = w.Canvas(width, height);
  ASSERT_EQ(shown.stride, width * 4);
  EXPECT_EQ(std::memcmp(shown.data, pixels.data(), pixels.size() * 4), 0);
}

// Two windows drawn in turn, each through its own factory as each main window has one: each
// frame is compared with that window's own last one, so a small change repaints a small region
// of it, and an unchanged frame none.
TEST(WindowCanvasTest, EachWindowRepaintsOnlyWhatChangedOnIt) {
  CanvasWindow a;
  CanvasWindow b;
  ASSERT_TRUE(a.Create(nullptr));
  ASSERT_TRUE(b.Create(nullptr));
  ASSERT_TRUE(a.IsVisible() && b.IsVisible());
  QCoreApplication::processEvents();  // the windows' first exposure
  PaintWatch paintsOfA(a.NativeWidget());
  PaintWatch paintsOfB(b.NativeWidget());
  render::WindowRenderFactory factoryOfA;
  render::WindowRenderFactory factoryOfB;
  const QRect wholeA(0, 0, a.ClientRect().Width(), a.ClientRect().Height());
  const QRect wholeB(0, 0, b.ClientRect().Width(), b.ClientRect().Height());

  std::vector<Fill> pictureA = {{{5, 5, 60, 40}, {0.8f, 0.1f, 0.2f, 0.7f}}};
  std::vector<Fill> pictureB = {{{20, 10, 90, 70}, {0.1f, 0.7f, 0.2f, 0.5f}}};
  Frame(factoryOfA, a, pictureA);
  Frame(factoryOfB, b, pictureB);
  EXPECT_EQ(paintsOfA.Take(), QRegion(wholeA)) << "a first frame shows the whole canvas";
  EXPECT_EQ(paintsOfB.Take(), QRegion(wholeB));

  pictureA.push_back({{70, 50, 80, 60}, {1, 1, 1, 1}});
  Frame(factoryOfA, a, pictureA);
  Frame(factoryOfB, b, pictureB);
  const QRegion changed = paintsOfA.Take();
  EXPECT_FALSE(changed.isEmpty());
  EXPECT_TRUE(QRect(69, 49, 12, 12).contains(changed.boundingRect()))
      << "repainted " << changed.boundingRect().x() << "," << changed.boundingRect().y() << " "
      << changed.boundingRect().width() << "x" << changed.boundingRect().height();
  EXPECT_TRUE(paintsOfB.Take().isEmpty()) << "an unchanged frame repaints nothing";
}

}  // namespace
}  // namespace kolmira::test
