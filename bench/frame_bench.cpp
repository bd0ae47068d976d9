// One frame composed three ways, side by side: clear to black, then the 999 painted entries of
// a store of 1000 rectangles from the real generator.
//   ours      the cairo canvas target over a reused buffer, through PaintStore
//   qpainter  QPainter on a QImage, antialiased, the same float rectangles and colours
//   floor     a plain vectorisable loop: clear, then blend the rectangles' rounded pixel spans,
//             in the same bands of rows as ours; no antialiasing, no per-call overhead: what
//             compiled code needs for the same pixel work (pixman's hand-written SIMD, under
//             ours, can beat it). At a fractional scale it rounds the edges that the other
//             two antialias, so its picture differs there
// After the run it prints ours/floor and qpainter/ours per size, how far the pictures differ,
// and the largest heap block a frame of ours asks for.

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QRectF>

#include <benchmark/benchmark.h>

#include "model/colour_settings.h"
#include "bench_support.h"
#include "heap_watch.h"
#include "model/generator.h"
#include "model/rect_store.h"
#include "render/cairo_canvas.h"
#include "render/composition.h"
#include "render/frame.h"

namespace {

using bench::CollectingReporter;
using bench::Pixels;
using bench::Size;
using kolmira::RectStore;

constexpr unsigned kSeed = 20240611;
constexpr int kStoreSize = 1000;

const Size kSizes[] = {{1920, 1080, 1.0}, {3840, 2160, 1.0}, {3840, 2160, 1.5}};

// A store drawn by the real generator for the canvas (in units), the same on every run.
RectStore& StoreFor(Size size) {
  static std::map<std::string, RectStore> stores;
  RectStore& store = stores[size.Name()];
  if (store.empty()) {
    std::srand(kSeed);
    kolmira::CRandomSource random;
    const kolmira::ColourSettings settings;
    const kolmira::SizeF canvas{static_cast<float>(size.width / size.scale),
                                static_cast<float>(size.height / size.scale)};
    while (store.size() < kStoreSize) {
      if (const auto entry = kolmira::DrawRect(canvas, settings, random)) {
        store.BoundedInsert(*entry, kStoreSize);
      }
    }
  }
  return store;
}

// --- The three frames --------------------------------------------------------------------------

void OursFrame(const platform::CanvasBuffer& buffer, RectStore& store) {
  // A fresh target each frame, as the program makes one; the store painted as it stands.
  kolmira::render::CairoCanvasTarget target(buffer);
  kolmira::CRandomSource random;
  kolmira::render::FrameModel model{.store = store, .random = random, .generate = false};
  kolmira::render::ComposeFrame(target, model);
}

// The image carries the display scale as its device pixel ratio; QPainter maps units by it.
void QPainterFrame(QImage& image, const RectStore& store) {
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  painter.fillRect(QRectF(0, 0, image.deviceIndependentSize().width(),
                          image.deviceIndependentSize().height()),
                   Qt::black);
  painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
  const std::uint64_t n = kolmira::render::PaintCount(store);
  for (std::uint64_t i = 0; i < n; ++i) {
    const kolmira::RectEntry& e = store.at(i);
    const platform::ColorF c = kolmira::render::ScreenColour(e);
    painter.fillRect(QRectF(QPointF(e.rect.left, e.rect.top), QPointF(e.rect.right, e.rect.bottom)),
                     QColor::fromRgbF(c.r, c.g, c.b, c.a));
  }
}

// d * f / 255 for the four bytes of a pixel at once, rounded; for the few pixels at span ends.
inline std::uint32_t ScaleBytes(std::uint32_t d, std::uint32_t f) {
  std::uint32_t rb = (d & 0x00FF00FFu) * f + 0x00800080u;
  rb = ((rb + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
  std::uint32_t ag = ((d >> 8) & 0x00FF00FFu) * f + 0x00800080u;
  ag = (ag + ((ag >> 8) & 0x00FF00FFu)) & 0xFF00FF00u;
  return rb | ag;
}

int RoundClamped(float v, int hi) {
  const long r = std::lround(std::clamp(v, -1.0f, static_cast<float>(hi)));
  return static_cast<int>(std::clamp(r, 0L, static_cast<long>(hi)));
}

std::uint32_t Byte(float v) { return static_cast<std::uint32_t>(std::lround(v * 255.0f)); }

// The floor works in the same bands of rows as ours, so both keep the pixels in cache.
constexpr int kFloorBandBytes = 2048 * 1024;

void FloorFrame(Pixels& px, const RectStore& store) {
  const int w = px.size.width;
  const int h = px.size.height;
  const auto scale = static_cast<float>(px.size.scale);
  std::uint32_t* const data = px.data.data();
  const int bandRows = std::max(1, kFloorBandBytes / (w * 4));
  const std::uint64_t n = kolmira::render::PaintCount(store);
  for (int top = 0; top < h; top += bandRows) {
    const int bottom = std::min(h, top + bandRows);
    std::fill(data + static_cast<std::ptrdiff_t>(top) * w, data + static_cast<std::ptrdiff_t>(bottom) * w,
              0xFF000000u);
    for (std::uint64_t i = 0; i < n; ++i) {
      const kolmira::RectEntry& e = store.at(i);
      const int x0 = RoundClamped(e.rect.left * scale, w);
      const int x1 = RoundClamped(e.rect.right * scale, w);
      const int y0 = std::max(top, RoundClamped(e.rect.top * scale, h));
      const int y1 = std::min(bottom, RoundClamped(e.rect.bottom * scale, h));
      if (x0 >= x1 || y0 >= y1) continue;
      const platform::ColorF c = kolmira::render::ScreenColour(e);
      // Premultiplied source; each byte becomes src + dst * keep / 255.
      const std::uint32_t src = Byte(c.a) << 24 | Byte(c.r * c.a) << 16 | Byte(c.g * c.a) << 8 |
                                Byte(c.b * c.a);
      const std::uint32_t keep = 255u - Byte(c.a);
      std::uint8_t pattern[16];
      for (int j = 0; j < 16; j += 4) std::memcpy(pattern + j, &src, 4);
      const int span = x1 - x0;
      const int blocked = span / 4 * 4;
      for (int y = y0; y < y1; ++y) {
        std::uint32_t* const row = data + static_cast<std::ptrdiff_t>(y) * w + x0;
        // Four pixels a step: the fixed inner loop becomes 16-bit SIMD lanes whole, and
        // (t * 257) >> 16 is t / 255 rounded for these t, as a multiply-high.
        for (int x = 0; x < blocked; x += 4) {
          auto* p = reinterpret_cast<std::uint8_t*>(row + x);
          for (int j = 0; j < 16; ++j) {
            const auto t = static_cast<std::uint16_t>(p[j] * keep + 128u);
            p[j] = static_cast<std::uint8_t>(pattern[j] + ((static_cast<std::uint32_t>(t) * 257u) >> 16));
          }
        }
        for (int x = blocked; x < span; ++x) row[x] = src + ScaleBytes(row[x], keep);
      }
    }
  }
}

// --- Benchmarks --------------------------------------------------------------------------------

void BM_Ours(benchmark::State& state, Size size) {
  RectStore& store = StoreFor(size);
  Pixels px(size);
  const platform::CanvasBuffer buffer = px.Buffer();
  for (auto _ : state) {
    OursFrame(buffer, store);
    benchmark::DoNotOptimize(px.data.data());
    benchmark::ClobberMemory();
  }
}

void BM_QPainter(benchmark::State& state, Size size) {
  const RectStore& store = StoreFor(size);
  QImage image(size.width, size.height, QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(size.scale);
  for (auto _ : state) {
    QPainterFrame(image, store);
    benchmark::DoNotOptimize(image.constBits());
    benchmark::ClobberMemory();
  }
}

void BM_Floor(benchmark::State& state, Size size) {
  const RectStore& store = StoreFor(size);
  Pixels px(size);
  for (auto _ : state) {
    FloorFrame(px, store);
    benchmark::DoNotOptimize(px.data.data());
    benchmark::ClobberMemory();
  }
}

std::string Key(const char* way, Size s) {
  return std::string(way) + "/" + s.Name();
}

struct Difference {
  int largest = 0;     // largest difference of one component
  double over2 = 0.0;  // share of pixels with a component more than 2 apart
};

Difference Compare(const std::uint32_t* a, const std::uint32_t* b, std::size_t count) {
  Difference d;
  std::size_t off = 0;
  for (std::size_t i = 0; i < count; ++i) {
    int worst = 0;
    for (int shift = 0; shift < 32; shift += 8) {
      const int pa = static_cast<int>((a[i] >> shift) & 0xFFu);
      const int pb = static_cast<int>((b[i] >> shift) & 0xFFu);
      worst = std::max(worst, std::abs(pa - pb));
    }
    d.largest = std::max(d.largest, worst);
    if (worst > 2) ++off;
  }
  d.over2 = static_cast<double>(off) / static_cast<double>(count);
  return d;
}

// One frame each way into its own pixels: the three must show the same picture for the times
// to compare like with like. Also watches the heap through a frame of ours.
void CheckPictures(Size size) {
  RectStore& store = StoreFor(size);
  Pixels ours(size);
  Pixels floor(size);
  const platform::CanvasBuffer buffer = ours.Buffer();
  OursFrame(buffer, store);  // warm: cairo's first use sets up caches of its own

  bench::StartHeapWatch();
  OursFrame(buffer, store);
  const bench::HeapSeen seen = bench::StopHeapWatch();
  const std::size_t largest = seen.largest;
  const std::size_t blocks = seen.blocks;

  FloorFrame(floor, store);
  QImage image(size.width, size.height, QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(size.scale);
  QPainterFrame(image, store);

  const std::size_t count = ours.data.size();
  const Difference vsFloor = Compare(ours.data.data(), floor.data.data(), count);
  const Difference vsQt =
      Compare(ours.data.data(), reinterpret_cast<const std::uint32_t*>(image.constBits()), count);
  const std::string name = size.Name();
  std::printf(
      "%s: %llu rectangles painted; ours vs floor: largest component difference %d, %.3f%% of "
      "pixels beyond 2; ours vs qpainter: %d, %.3f%%\n",
      name.c_str(), static_cast<unsigned long long>(kolmira::render::PaintCount(store)), vsFloor.largest,
      100.0 * vsFloor.over2, vsQt.largest, 100.0 * vsQt.over2);
  std::printf("%s: a frame of ours made %zu heap blocks, the largest %zu bytes (canvas %zu bytes)\n",
              name.c_str(), blocks, largest, count * 4);
}

}  // namespace

int main(int argc, char** argv) {
  for (const Size size : kSizes) {
    benchmark::RegisterBenchmark(Key("floor", size).c_str(), BM_Floor, size)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark(Key("ours", size).c_str(), BM_Ours, size)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark(Key("qpainter", size).c_str(), BM_QPainter, size)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

  for (const Size size : kSizes) CheckPictures(size);
  std::printf("\n");

  CollectingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  std::printf("\n%-14s %10s %10s %12s %12s %15s\n", "size", "floor ms", "ours ms", "qpainter ms",
              "ours/floor", "qpainter/ours");
  for (const Size size : kSizes) {
    const double fl = reporter.Median(Key("floor", size));
    const double ours = reporter.Median(Key("ours", size));
    const double qt = reporter.Median(Key("qpainter", size));
    const std::string tag = size.Name();
    if (std::isnan(fl) || std::isnan(ours) || std::isnan(qt)) {
      std::printf("%-14s (not all three ran)\n", tag.c_str());
      continue;
    }
    std::printf("%-14s %10.3f %10.3f %12.3f %12.2f %15.2f\n", tag.c_str(), fl, ours, qt, ours / fl,
                qt / ours);
  }
  return 0;
}
