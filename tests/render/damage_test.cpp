// Damage tracking: a canvas that a history keeps from frame to frame, recomposed only where the
// frame's commands changed, must hold exactly the bytes of a full recomposition every frame.

#include <algorithm>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/random_source.h"
#include "model/rect_store.h"
#include "render/cairo_canvas.h"
#include "render/damage/canvas_history.h"
#include "render/frame.h"
#include "render/pixel_canvas.h"
#include "support/seeded_random.h"

namespace kolmira::test {
namespace {

using platform::ColorF;
using platform::Rect;
using render::CairoCanvasTarget;
using render::CanvasHistory;

constexpr ColorF kBlack{0.0f, 0.0f, 0.0f, 1.0f};

double Area(const std::vector<Rect>& rects) {
  double a = 0;
  for (const Rect& r : rects) a += static_cast<double>(r.Width()) * r.Height();
  return a;
}

// ---- A generated session ---------------------------------------------------------------------

// What changes at a frame of the session; the rest holds.
struct Step {
  int frame = 0;
  std::optional<std::int32_t> maxRects = std::nullopt;
  std::optional<bool> generate = std::nullopt;
  bool toggleGrid = false;
  // A new canvas: device pixels and scale.
  int width = 0;
  int height = 0;
  double scale = 0.0;
};

// The store filled to 1000 and steady, the grid on and off, the maximum lowered to 3 and
// raised again, generation off and on (also with a grid toggle while off), a resize, and runs
// at display scales of 1.5 and 0.25. Canvases are small so that 10 000 frames stay quick; the
// generator draws for each canvas's size in units, as a frame does. On a few hundred pixels
// a rectangle is large and the thousand stack deep, so the oldest one's going rarely shows: the
// quarter-scale run paints a 1920 x 1080 canvas on 480 x 270 pixels, as sparse as a real one.
const Step kSession[] = {
    {.frame = 0, .maxRects = 1000, .generate = true, .width = 320, .height = 200, .scale = 1.0},
    {.frame = 1500, .toggleGrid = true},
    {.frame = 1900, .toggleGrid = true},
    {.frame = 2300, .maxRects = 3},
    {.frame = 3500, .maxRects = 1000},
    {.frame = 4200, .generate = false},
    {.frame = 4300, .toggleGrid = true},
    {.frame = 4400, .generate = true},
    {.frame = 5000, .width = 300, .height = 180, .scale = 1.0},
    {.frame = 5400, .toggleGrid = true},
    {.frame = 5600, .width = 480, .height = 270, .scale = 0.25},
    {.frame = 6900, .generate = false},
    {.frame = 7000, .generate = true},
    {.frame = 7300, .toggleGrid = true},
    {.frame = 7500, .toggleGrid = true},
    {.frame = 8000, .width = 450, .height = 270, .scale = 1.5},
    {.frame = 8900, .toggleGrid = true},
    {.frame = 9300, .generate = false},
    {.frame = 9400, .generate = true},
    {.frame = 9700, .maxRects = 3},
};
constexpr int kSessionFrames = 10000;

class SessionTest : public ::testing::TestWithParam<double> {};

// Both a history that recomposes any share of the canvas in part (the strictest) and the
// program's own threshold.
TEST_P(SessionTest, TrackedCanvasEqualsAFullRecompositionEveryFrame) {
  CanvasHistory history(GetParam());
  const bool alwaysInPart = GetParam() >= 1.0;
  RectStore store;
  SeededRandom random(20240611);
  std::int32_t maxRects = 0;
  bool generate = false;
  bool grid = false;
  std::optional<PixelCanvas> tracked;
  std::optional<PixelCanvas> full;
  int partial = 0;
  int unchanged = 0;
  const Step* next = std::begin(kSession);

  for (int frame = 0; frame < kSessionFrames; ++frame) {
    bool pictureChanges = frame == 0;
    bool canvasChanges = false;
    if (next != std::end(kSession) && next->frame == frame) {
      if (next->maxRects) maxRects = *next->maxRects;
      if (next->generate) generate = *next->generate;
      if (next->toggleGrid) grid = !grid;
      if (next->width > 0) {
        tracked.emplace(next->width, next->height, next->scale);
        full.emplace(next->width, next->height, next->scale);
        canvasChanges = true;
      }
      pictureChanges = pictureChanges || next->toggleGrid || canvasChanges;
      ++next;
    }
    // A frame as the program makes one, then the same picture composed whole without a history.
    render::FrameModel model{
        .store = store, .random = random, .maxRects = maxRects, .generate = generate, .grid = grid};
    CairoCanvasTarget target(tracked->buffer(), 0, &history);
    render::ComposeFrame(target, model);
    model.generate = false;
    CairoCanvasTarget reference(full->buffer());
    render::ComposeFrame(reference, model);

    const std::string diff = Difference(*tracked, *full);
    ASSERT_EQ(diff, "") << "frame " << frame << ", store of " << store.size();
    if (canvasChanges) {
      EXPECT_TRUE(history.recomposedAll()) << "frame " << frame;
    }
    if (pictureChanges) {
      EXPECT_EQ(Area(history.damage()), static_cast<double>(tracked->width()) * tracked->height())
          << "a new canvas or a toggled grid changes it all, frame " << frame;
    }
    if (!generate && !pictureChanges) {
      EXPECT_TRUE(history.damage().empty()) << "an unchanged frame, frame " << frame;
    }
    if (alwaysInPart && !pictureChanges) {
      EXPECT_FALSE(history.recomposedAll()) << "frame " << frame;
    }
    if (!history.recomposedAll()) ++partial;
    if (history.damage().empty()) ++unchanged;
  }
  // Most of the session is the steady state: recomposed in part, or not at all.
  EXPECT_GT(partial, kSessionFrames * 8 / 10);
  EXPECT_GT(unchanged, 300);
}

INSTANTIATE_TEST_SUITE_P(Thresholds, SessionTest,
                         ::testing::Values(1.0, CanvasHistory::kDefaultFullShare),
                         [](const ::testing::TestParamInfo<double>& p) {
                           return std::string(p.param >= 1.0 ? "AnyShareInPart"
                                                             : "ProgramThreshold");
                         });

// ---- Any edit of any picture -----------------------------------------------------------------

// One drawing call of a test picture: a rectangle, or a line of any direction and width.
struct Shape {
  bool line;
  ColorF colour;
  float x0, y0, x1, y1;
  float width;
};

void Draw(CairoCanvasTarget& target, const std::vector<Shape>& shapes, ColorF clear) {
  target.BeginDraw();
  target.Clear(clear);
  for (const Shape& s : shapes) {
    const platform::SolidBrush brush = target.CreateSolidColorBrush(s.colour);
    if (s.line) {
      target.DrawLine({s.x0, s.y0}, {s.x1, s.y1}, brush, s.width);
    } else {
      target.FillRectangle({s.x0, s.y0, s.x1, s.y1}, brush);
    }
  }
  target.EndDraw();
}

// Insertions, removals, replacements, swaps and moves anywhere in the list, diagonal and thick
// lines, edges at every fraction, shapes off the canvas and across its edges, at a fractional
// scale: whatever the diff pairs up, the canvas must come out as a full recomposition.
TEST(DamageTest, AnyEditOfAnyPictureGivesTheFullRecompositionsBytes) {
  std::mt19937 rng(7);
  auto uniform = [&rng](float lo, float hi) {
    return std::uniform_real_distribution<float>(lo, hi)(rng);
  };
  auto shape = [&]() {
    const float x = uniform(-10, 85);
    const float y = uniform(-10, 55);
    const ColorF c{uniform(0, 1), uniform(0, 1), uniform(0, 1), uniform(0.05f, 1)};
    if (uniform(0, 1) < 0.35f) {
      return Shape{true, c, x, y, x + uniform(-40, 40), y + uniform(-40, 40), uniform(0.1f, 4)};
    }
    return Shape{false, c, x, y, x + uniform(0, 30), y + uniform(0, 20), 0};
  };
  std::vector<Shape> shapes(60);
  for (Shape& s : shapes) s = shape();

  CanvasHistory history(1.0);
  PixelCanvas tracked(97, 61, 1.25);
  int partial = 0;
  for (int frame = 0; frame < 3000; ++frame) {
    const int edits = static_cast<int>(rng() % 4);  // none at times
    for (int e = 0; e < edits; ++e) {
      const std::size_t at = rng() % (shapes.size() + 1);
      switch (rng() % 5) {
        case 0:
          shapes.insert(shapes.begin() + static_cast<std::ptrdiff_t>(at), shape());
          break;
        case 1:
          if (at < shapes.size()) shapes.erase(shapes.begin() + static_cast<std::ptrdiff_t>(at));
          break;
        case 2:
          if (at < shapes.size()) shapes[at] = shape();
          break;
        case 3:
          if (at + 1 < shapes.size()) std::swap(shapes[at], shapes[at + 1]);
          break;
        case 4:
          if (at < shapes.size()) {
            const Shape s = shapes[at];
            shapes.erase(shapes.begin() + static_cast<std::ptrdiff_t>(at));
            shapes.insert(shapes.begin() + static_cast<std::ptrdiff_t>(rng() % (shapes.size() + 1)),
                          s);
          }
          break;
      }
    }
    CairoCanvasTarget target(tracked.buffer(), 0, &history);
    Draw(target, shapes, kBlack);
    PixelCanvas full(97, 61, 1.25);
    CairoCanvasTarget reference(full.buffer());
    Draw(reference, shapes, kBlack);
    ASSERT_EQ(Difference(tracked, full), "") << "frame " << frame;
    if (!history.recomposedAll()) ++partial;
  }
  EXPECT_GT(partial, 2900) << "the edits were recomposed in part";
}

// ---- What a frame reports as changed ---------------------------------------------------------

constexpr ColorF kWhite{1, 1, 1, 1};
const std::vector<Shape> kPicture = {
    {false, {0.9f, 0.2f, 0.1f, 0.6f}, 5, 5, 60, 40, 0},
    {true, {0.2f, 0.8f, 0.3f, 1.0f}, 10, 50, 90, 50, 0.5f},
    {false, {0.1f, 0.3f, 0.9f, 0.4f}, 30, 20, 80, 55, 0},
};

const std::vector<Shape> kNoShapes;

enum class Expect { Nothing, WholeCanvas, Around };

struct ReportCase {
  const char* name;
  std::vector<Shape> next;  // the second frame's picture
  ColorF nextClear;
  double nextScale;  // of the same device pixels
  Expect expect;
  Rect around;  // device pixels the change touches, for Expect::Around
};

void PrintTo(const ReportCase& c, std::ostream* os) { *os << c.name; }

class DamageReportTest : public ::testing::TestWithParam<ReportCase> {};

std::vector<Shape> With(std::vector<Shape> picture, std::size_t drop, std::optional<Shape> add) {
  if (drop < picture.size()) picture.erase(picture.begin() + static_cast<std::ptrdiff_t>(drop));
  if (add) picture.push_back(*add);
  return picture;
}

// After a first frame (always whole), the second reports no more than it changed: the pixels
// that the change can touch, at most one pixel beyond them on each side.
TEST_P(DamageReportTest, ReportsWhatTheFrameChanged) {
  const ReportCase& c = GetParam();
  CanvasHistory history(1.0);
  PixelCanvas canvas(100, 60, 1.0);
  {
    CairoCanvasTarget first(canvas.buffer(), 0, &history);
    Draw(first, kPicture, kBlack);
    EXPECT_TRUE(history.recomposedAll());
    EXPECT_EQ(history.damage(), (std::vector<Rect>{{0, 0, 100, 60}}));
  }
  canvas.SetScale(c.nextScale);
  CairoCanvasTarget second(canvas.buffer(), 0, &history);
  Draw(second, c.next, c.nextClear);

  switch (c.expect) {
    case Expect::Nothing:
      EXPECT_TRUE(history.damage().empty());
      break;
    case Expect::WholeCanvas:
      EXPECT_TRUE(history.recomposedAll());
      EXPECT_EQ(history.damage(), (std::vector<Rect>{{0, 0, 100, 60}}));
      break;
    case Expect::Around: {
      ASSERT_FALSE(history.damage().empty());
      EXPECT_FALSE(history.recomposedAll());
      Rect box = history.damage().front();
      for (const Rect& r : history.damage()) {
        box = {std::min(box.left, r.left), std::min(box.top, r.top), std::max(box.right, r.right),
               std::max(box.bottom, r.bottom)};
      }
      const Rect& a = c.around;
      EXPECT_TRUE(box.left <= a.left && box.top <= a.top && box.right >= a.right &&
                  box.bottom >= a.bottom)
          << "damage " << box.left << "," << box.top << "," << box.right << "," << box.bottom;
      EXPECT_TRUE(box.left >= a.left - 1 && box.top >= a.top - 1 && box.right <= a.right + 1 &&
                  box.bottom <= a.bottom + 1)
          << "damage " << box.left << "," << box.top << "," << box.right << "," << box.bottom;
      break;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DamageReportTest,
    ::testing::Values(
        ReportCase{"SamePicture", kPicture, kBlack, 1.0, Expect::Nothing, {}},
        ReportCase{
            "OldestGone", With(kPicture, 0, {}), kBlack, 1.0, Expect::Around, {5, 5, 60, 40}},
        ReportCase{"FractionalRectangleAdded",
                   With(kPicture, 99, Shape{false, kWhite, 10.5f, 20.25f, 30.75f, 33, 0}),
                   kBlack,
                   1.0,
                   Expect::Around,
                   {10, 20, 31, 33}},
        // Half the 0.5 width either side of y = 50.
        ReportCase{
            "LineGone", With(kPicture, 1, {}), kBlack, 1.0, Expect::Around, {10, 49, 90, 51}},
        ReportCase{"OneGoneOneCome",
                   With(kPicture, 0, Shape{false, kWhite, 70, 2, 95, 12, 0}),
                   kBlack,
                   1.0,
                   Expect::Around,
                   {5, 2, 95, 40}},
        ReportCase{"OtherClear", kPicture, kWhite, 1.0, Expect::WholeCanvas, {}},
        ReportCase{"OtherScale", kPicture, kBlack, 1.5, Expect::WholeCanvas, {}}),
    [](const ::testing::TestParamInfo<ReportCase>& p) { return std::string(p.param.name); });

// Cairo takes a rectangle's far edge as its near edge plus a width, each rounded to 1/256 of a
// pixel: here the edge lands a 1/256 past device column 2310, where the floats put it, and
// blends a trace into that column. Taking the rectangle away must clear the trace too.
TEST(DamageTest, AnEdgeRoundedPastItsPixelIsClearedWithTheRectangle) {
  const std::vector<Shape> withIt = {{false, kWhite, -0.300756693f, 0, 1540, 2, 0}};
  CanvasHistory history(1.0);
  PixelCanvas tracked(2320, 3, 1.5);
  for (const std::vector<Shape>* picture : {&withIt, &withIt, &kNoShapes}) {
    CairoCanvasTarget target(tracked.buffer(), 0, &history);
    Draw(target, *picture, kBlack);
  }
  EXPECT_FALSE(history.recomposedAll());
  PixelCanvas full(2320, 3, 1.5);
  CairoCanvasTarget reference(full.buffer());
  Draw(reference, {}, kBlack);
  EXPECT_EQ(Difference(tracked, full), "");
}

// A history follows one buffer: drawn into another, even of the same size, or told that
// someone else drew into its own, it starts over with the whole canvas.
TEST(DamageTest, AnotherBufferOrAForgottenOneIsRecomposedWhole) {
  CanvasHistory history;
  PixelCanvas a(100, 60, 1.0);
  PixelCanvas b(100, 60, 1.0);
  for (PixelCanvas* canvas : {&a, &a, &b}) {
    CairoCanvasTarget target(canvas->buffer(), 0, &history);
    Draw(target, kPicture, kBlack);
  }
  EXPECT_TRUE(history.recomposedAll());
  PixelCanvas full(100, 60, 1.0);
  CairoCanvasTarget reference(full.buffer());
  Draw(reference, kPicture, kBlack);
  EXPECT_EQ(Difference(b, full), "");

  history.Forget();
  b.Fill(0u);
  CairoCanvasTarget again(b.buffer(), 0, &history);
  Draw(again, kPicture, kBlack);
  EXPECT_TRUE(history.recomposedAll());
  EXPECT_EQ(Difference(b, full), "");
}

}  // namespace
}  // namespace kolmira::test
