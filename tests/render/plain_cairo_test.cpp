// The canvas target records a frame and plays it back in bands, partly straight into the rows
// and partly through cairo, and with a history only where the frame changed: every frame must
// still hold exactly the bytes that plain cairo gives when each call is drawn at once over the
// whole canvas.

#include <cairo.h>

#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "model/colour_settings.h"
#include "model/generator.h"
#include "model/random_source.h"
#include "model/rect_store.h"
#include "render/cairo_canvas.h"
#include "render/damage/canvas_history.h"
#include "render/frame.h"
#include "support/seeded_random.h"

namespace kolmira::test {
namespace {

using platform::ColorF;
using platform::PointF;
using platform::RectF;
using platform::SizeF;
using platform::SolidBrush;

// Each call drawn by cairo the moment it is made, on one surface over the whole canvas.
class PlainCairoTarget final : public platform::RenderTarget {
 public:
  PlainCairoTarget(std::vector<std::uint32_t>& pixels, int width, int height, double scale)
      : width_(width), height_(height), scale_(scale) {
    surface_ = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(pixels.data()),
                                                   CAIRO_FORMAT_ARGB32, width, height, width * 4);
    cr_ = cairo_create(surface_);
    cairo_scale(cr_, scale, scale);
    cairo_set_line_cap(cr_, CAIRO_LINE_CAP_BUTT);
  }
  ~PlainCairoTarget() override {
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
  }
  PlainCairoTarget(const PlainCairoTarget&) = delete;
  PlainCairoTarget& operator=(const PlainCairoTarget&) = delete;

  void BeginDraw() override {}
  void Clear(ColorF c) override {
    cairo_set_operator(cr_, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_rgba(cr_, c.r, c.g, c.b, c.a);
    cairo_paint(cr_);
    cairo_set_operator(cr_, CAIRO_OPERATOR_OVER);
  }
  void SetTransformIdentity() override {}
  SizeF GetSize() const override {
    return {static_cast<float>(width_ / scale_), static_cast<float>(height_ / scale_)};
  }
  SolidBrush CreateSolidColorBrush(ColorF c) override { return SolidBrush{c}; }
  void FillRectangle(const RectF& r, const SolidBrush& b) override {
    cairo_set_source_rgba(cr_, b.colour.r, b.colour.g, b.colour.b, b.colour.a);
    cairo_rectangle(cr_, r.left, r.top, r.right - r.left, r.bottom - r.top);
    cairo_fill(cr_);
  }
  void DrawLine(PointF from, PointF to, const SolidBrush& b, float width) override {
    cairo_set_source_rgba(cr_, b.colour.r, b.colour.g, b.colour.b, b.colour.a);
    cairo_set_line_width(cr_, width);
    cairo_move_to(cr_, from.x, from.y);
    cairo_line_to(cr_, to.x, to.y);
    cairo_stroke(cr_);
  }
  void EndDraw() override { cairo_surface_flush(surface_); }

 private:
  int width_;
  int height_;
  double scale_;
  cairo_surface_t* surface_;
  cairo_t* cr_;
};

// The frame path with the store as it stands: clear, the grid when on, the painted entries.
void Frame(platform::RenderTarget& target, RectStore& store, RandomSource& random, bool grid) {
  render::FrameModel model{.store = store, .random = random, .generate = false, .grid = grid};
  render::ComposeFrame(target, model);
}

std::string FirstDifference(const std::vector<std::uint32_t>& got,
                            const std::vector<std::uint32_t>& want, int width) {
  for (std::size_t i = 0; i < want.size(); ++i) {
    if (got[i] != want[i]) {
      std::ostringstream out;
      out << "pixel (" << i % width << ", " << i / width << "): ours " << std::hex << got[i]
          << ", plain cairo " << want[i];
      return out.str();
    }
  }
  return {};
}

struct Settings {
  const char* name;
  ColourSettings values;
};
// The record's defaults (half the rectangles opaque) and what the panel hands over from its
// first paint (none opaque).
void PrintTo(const Settings& s, std::ostream* out) { *out << s.name; }
const Settings kSettings[] = {{"Default", ColourSettings{}},
                              {"Panel", ColourSettings{0x7F7F7F, 127, 255, 255, 255, 255}}};
// At 1 and 2 every rectangle falls on whole device pixels; at 1.5 only those with even edges.
const double kScales[] = {1.0, 1.5, 2.0};
// The bands that fit the cache, and bands of 5 rows, whose seams cut most rectangles.
const int kBands[] = {0, 5};

class PlainCairoTest : public ::testing::TestWithParam<std::tuple<Settings, double, int>> {};

// A full store of 1000, then frames that each add one rectangle (the oldest going every second
// frame), the grid switched on half way: every frame, tracked and recomposed whole, against plain
// cairo.
TEST_P(PlainCairoTest, EveryFrameHoldsPlainCairosBytes) {
  const auto& [settings, scale, bands] = GetParam();
  constexpr int kWidth = 721;
  constexpr int kHeight = 405;
  constexpr std::int32_t kMax = 1000;
  const SizeF canvas{static_cast<float>(kWidth / scale), static_cast<float>(kHeight / scale)};
  SeededRandom random(7);
  RectStore store;
  while (store.size() < static_cast<std::uint64_t>(kMax)) {
    GenerateRect(canvas, settings.values, kMax, store, random);
  }
  const std::size_t n = static_cast<std::size_t>(kWidth) * kHeight;
  std::vector<std::uint32_t> tracked(n, 0x5A3C9E21u);
  std::vector<std::uint32_t> whole(n, 0x5A3C9E21u);
  std::vector<std::uint32_t> plain(n, 0x5A3C9E21u);
  const platform::CanvasBuffer trackedBuffer{reinterpret_cast<std::uint8_t*>(tracked.data()),
                                             kWidth, kHeight, kWidth * 4, scale};
  const platform::CanvasBuffer wholeBuffer{reinterpret_cast<std::uint8_t*>(whole.data()), kWidth,
                                           kHeight, kWidth * 4, scale};
  render::CanvasHistory history;
  for (int frame = 0; frame < 24; ++frame) {
    SCOPED_TRACE("frame " + std::to_string(frame));
    GenerateRect(canvas, settings.values, kMax, store, random);
    const bool grid = frame >= 12;
    {
      render::CairoCanvasTarget target(trackedBuffer, bands, &history);
      Frame(target, store, random, grid);
    }
    {
      render::CairoCanvasTarget target(wholeBuffer, bands);
      Frame(target, store, random, grid);
    }
    {
      PlainCairoTarget target(plain, kWidth, kHeight, scale);
      Frame(target, store, random, grid);
    }
    ASSERT_EQ(FirstDifference(whole, plain, kWidth), "") << "recomposed whole";
    ASSERT_EQ(FirstDifference(tracked, plain, kWidth), "") << "damage-tracked";
  }
}

INSTANTIATE_TEST_SUITE_P(ScalesAndSettings, PlainCairoTest,
                         ::testing::Combine(::testing::ValuesIn(kSettings),
                                            ::testing::ValuesIn(kScales),
                                            ::testing::ValuesIn(kBands)),
                         [](const ::testing::TestParamInfo<std::tuple<Settings, double, int>>& p) {
                           const double scale = std::get<1>(p.param);
                           const int bands = std::get<2>(p.param);
                           std::string name = std::string(std::get<0>(p.param).name) + "_Scale" +
                                              std::to_string(static_cast<int>(scale * 10));
                           if (bands > 0) name += "_InBandsOf" + std::to_string(bands);
                           return name;
                         });

}  // namespace
}  // namespace kolmira::test
