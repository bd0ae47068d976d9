// One full frame drawn several ways, side by side in one interleaved run: clear to black, then
// the 999 painted entries of a store of 1000 rectangles from the real generator, on both colour
// settings, every thread of the process on one core.
//   cairo     the canvas target with every fill through cairo's path (how frames were drawn
//             before rectangles on whole pixels went straight into the bands)
//   ours      the canvas target as the program draws
//   pixman    the floor through pixman: the same bands, each rectangle pixman_fill when opaque,
//             else pixman_image_composite32 OVER from a solid source made once a frame
//   vector    the floor through a plain loop: the same bands, each rectangle filled when opaque
//             and blended otherwise, 8 pixels a step with the kernel picked for the processor
//   qpainter  QPainter on a QImage, antialiased, the same float rectangles and colours; its
//             raster engine hands large fills to a thread pool, which here shares the one core
//             (its processor time is printed beside its wall time)
// The floors draw whole pixels only: they run only where every rectangle falls on whole device
// pixels, and each is checked to draw our picture to the byte; a way whose picture differs is
// not compared. After the run it prints each way's median time and spread, and the ratios taken
// round by round.

#include <pixman.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QRectF>

#include <benchmark/benchmark.h>

#include "bench_support.h"
#include "heap_watch.h"
#include "model/generator.h"
#include "model/rect_store.h"
#include "render/cairo_canvas.h"
#include "render/composition.h"
#include "render/frame.h"
#include "render/pixel_fill.h"

namespace {

using bench::CollectingReporter;
using bench::Pixels;
using bench::Settings;
using bench::Size;
using kolmira::RectStore;

constexpr unsigned kSeed = 20240611;
constexpr int kStoreSize = 1000;

const Size kSizes[] = {
    {1920, 1080}, {3840, 2160}, {7680, 4320}, {3840, 2160, 1.5}, {3840, 2160, 2.0}};

enum class Way { Cairo, Ours, Pixman, Vector, QPainter };
const Way kWays[] = {Way::Cairo, Way::Ours, Way::Pixman, Way::Vector, Way::QPainter};
const char* Name(Way w) {
  switch (w) {
    case Way::Cairo:
      return "cairo";
    case Way::Ours:
      return "ours";
    case Way::Pixman:
      return "pixman";
    case Way::Vector:
      return "vector";
    case Way::QPainter:
      return "qpainter";
  }
  return "";
}

std::string Key(Way way, Size s, const Settings& settings) {
  return std::string(Name(way)) + "/" + s.Name() + "/" + settings.name;
}

// A store drawn by the real generator for the canvas (in units), the same on every run.
RectStore& StoreFor(Size size, const Settings& settings) {
  static std::map<std::string, RectStore> stores;
  RectStore& store = stores[size.Name() + settings.name];
  if (store.empty()) {
    std::srand(kSeed);
    kolmira::CRandomSource random;
    while (store.size() < kStoreSize) {
      if (const auto entry = kolmira::DrawRect(size.Canvas(), settings.values, random)) {
        store.BoundedInsert(*entry, kStoreSize);
      }
    }
  }
  return store;
}

// --- Ours --------------------------------------------------------------------------------------

void TargetFrame(const platform::CanvasBuffer& buffer, RectStore& store,
                 kolmira::render::WholePixelFills fills) {
  // A fresh target each frame, as the program makes one; the store painted as it stands.
  kolmira::render::CairoCanvasTarget target(buffer, 0, nullptr, fills);
  kolmira::CRandomSource random;
  kolmira::render::FrameModel model{.store = store, .random = random, .generate = false};
  kolmira::render::ComposeFrame(target, model);
}

// --- QPainter ----------------------------------------------------------------------------------

// The image carries the display scale as its device pixel ratio; QPainter maps units by it.
void QPainterFrame(QImage& image, const RectStore& store) {
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  painter.fillRect(
      QRectF(0, 0, image.deviceIndependentSize().width(), image.deviceIndependentSize().height()),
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

// --- The floors --------------------------------------------------------------------------------

// The bands of our playback, so that every way keeps the same rows in cache.
int BandRows(int width) { return kolmira::render::CacheBandRows(width); }

// A painted entry in device pixels, clipped to the canvas, with its premultiplied pixel.
struct DeviceBox {
  int x0, y0, x1, y1;
  std::uint32_t pixel;
};

// Whole device pixels: v * scale exactly an integer, or nothing when it is not.
std::optional<int> Whole(float v, double scale, int limit) {
  const double d = static_cast<double>(v) * scale;
  if (d != std::floor(d)) return std::nullopt;
  return static_cast<int>(std::clamp(d, 0.0, static_cast<double>(limit)));
}

// The boxes of the painted entries, or nothing when one of them has an edge off whole pixels.
std::optional<std::vector<DeviceBox>> BoxesOf(const RectStore& store, Size size) {
  std::vector<DeviceBox> boxes;
  const std::uint64_t n = kolmira::render::PaintCount(store);
  boxes.reserve(n);
  for (std::uint64_t i = 0; i < n; ++i) {
    const kolmira::RectEntry& e = store.at(i);
    const auto x0 = Whole(e.rect.left, size.scale, size.width);
    const auto x1 = Whole(e.rect.right, size.scale, size.width);
    const auto y0 = Whole(e.rect.top, size.scale, size.height);
    const auto y1 = Whole(e.rect.bottom, size.scale, size.height);
    if (!x0 || !x1 || !y0 || !y1) return std::nullopt;
    if (*x0 >= *x1 || *y0 >= *y1) continue;
    const platform::ColorF c = kolmira::render::ScreenColour(e);
    boxes.push_back({*x0, *y0, *x1, *y1, kolmira::render::PremultipliedPixel(c.r, c.g, c.b, c.a)});
  }
  return boxes;
}

void VectorFrame(Pixels& px, const RectStore& store) {
  const int w = px.size.width;
  const int h = px.size.height;
  const std::ptrdiff_t stride = static_cast<std::ptrdiff_t>(w) * 4;
  const std::vector<DeviceBox> boxes = *BoxesOf(store, px.size);
  const int rows = BandRows(w);
  for (int top = 0; top < h; top += rows) {
    const int bottom = std::min(h, top + rows);
    kolmira::render::FillBox(px.Bytes(), stride, 0, top, w, bottom, 0xFF000000u);
    for (const DeviceBox& b : boxes) {
      kolmira::render::FillBox(px.Bytes(), stride, b.x0, std::max(b.y0, top), b.x1,
                               std::min(b.y1, bottom), b.pixel);
    }
  }
}

void PixmanFrame(Pixels& px, const RectStore& store) {
  const int w = px.size.width;
  const int h = px.size.height;
  auto* bits = reinterpret_cast<std::uint32_t*>(px.Bytes());
  pixman_image_t* dst = pixman_image_create_bits(PIXMAN_a8r8g8b8, w, h, bits, w * 4);
  const std::vector<DeviceBox> boxes = *BoxesOf(store, px.size);
  // One solid source a translucent rectangle, made once a frame.
  std::vector<pixman_image_t*> solids(boxes.size(), nullptr);
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    const std::uint32_t a = boxes[i].pixel >> 24;
    if (a == 0 || a == 255) continue;
    const std::uint32_t p = boxes[i].pixel;
    // The pixel's own bytes, widened: pixman keeps the top 8 bits of each component.
    const pixman_color_t colour{static_cast<std::uint16_t>((p >> 16 & 0xFFu) << 8),
                                static_cast<std::uint16_t>((p >> 8 & 0xFFu) << 8),
                                static_cast<std::uint16_t>((p & 0xFFu) << 8),
                                static_cast<std::uint16_t>(a << 8)};
    solids[i] = pixman_image_create_solid_fill(&colour);
  }
  const int rows = BandRows(w);
  for (int top = 0; top < h; top += rows) {
    const int bottom = std::min(h, top + rows);
    pixman_fill(bits, w, 32, 0, top, w, bottom - top, 0xFF000000u);
    for (std::size_t i = 0; i < boxes.size(); ++i) {
      const DeviceBox& b = boxes[i];
      const int y0 = std::max(b.y0, top);
      const int y1 = std::min(b.y1, bottom);
      if (y0 >= y1) continue;
      const std::uint32_t a = b.pixel >> 24;
      if (a == 255) {
        pixman_fill(bits, w, 32, b.x0, y0, b.x1 - b.x0, y1 - y0, b.pixel);
      } else if (a != 0) {
        pixman_image_composite32(PIXMAN_OP_OVER, solids[i], nullptr, dst, 0, 0, 0, 0, b.x0, y0,
                                 b.x1 - b.x0, y1 - y0);
      }
    }
  }
  for (pixman_image_t* s : solids) {
    if (s) pixman_image_unref(s);
  }
  pixman_image_unref(dst);
}

// --- Benchmarks --------------------------------------------------------------------------------

void DrawWay(Way way, Pixels& px, QImage* image, RectStore& store) {
  switch (way) {
    case Way::Cairo:
      TargetFrame(px.Buffer(), store, kolmira::render::WholePixelFills::ThroughCairo);
      break;
    case Way::Ours:
      TargetFrame(px.Buffer(), store, kolmira::render::WholePixelFills::Direct);
      break;
    case Way::Pixman:
      PixmanFrame(px, store);
      break;
    case Way::Vector:
      VectorFrame(px, store);
      break;
    case Way::QPainter:
      QPainterFrame(*image, store);
      break;
  }
}

void BM_Frame(benchmark::State& state, Way way, Size size, Settings settings) {
  RectStore& store = StoreFor(size, settings);
  Pixels px(size);
  QImage image;
  if (way == Way::QPainter) {
    image = QImage(size.width, size.height, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(size.scale);
  }
  const bench::ProcessCpu cpu;
  for (auto _ : state) {
    DrawWay(way, px, &image, store);
    benchmark::DoNotOptimize(px.data.data());
    benchmark::DoNotOptimize(image.constBits());
    benchmark::ClobberMemory();
  }
  cpu.Report(state);
}

struct Difference {
  int largest = 0;     // largest difference of one component
  double share = 0.0;  // share of pixels that differ at all
};

Difference Compare(const std::uint32_t* a, const std::uint32_t* b, std::size_t count) {
  Difference d;
  std::size_t off = 0;
  for (std::size_t i = 0; i < count; ++i) {
    if (a[i] == b[i]) continue;
    ++off;
    for (int shift = 0; shift < 32; shift += 8) {
      const int pa = static_cast<int>((a[i] >> shift) & 0xFFu);
      const int pb = static_cast<int>((b[i] >> shift) & 0xFFu);
      d.largest = std::max(d.largest, std::abs(pa - pb));
    }
  }
  d.share = static_cast<double>(off) / static_cast<double>(count);
  return d;
}

// What each way draws at a size, against cairo's picture: the ways that draw it to the byte are
// compared; qpainter, which rounds its own way, is compared while it stays within a level or
// two of it.
constexpr int kQPainterLevels = 4;
struct Fairness {
  bool floors = false;  // every rectangle on whole pixels: the floors can draw this picture
  std::map<Way, Difference> diff;
  bool Fair(Way w) const {
    if (w == Way::Cairo) return true;
    if ((w == Way::Pixman || w == Way::Vector) && !floors) return false;
    const auto it = diff.find(w);
    if (it == diff.end()) return false;
    return w == Way::QPainter ? it->second.largest <= kQPainterLevels : it->second.largest == 0;
  }
};
std::map<std::string, Fairness> g_fair;

void CheckPictures(Size size, const Settings& settings) {
  RectStore& store = StoreFor(size, settings);
  Fairness f;
  f.floors = BoxesOf(store, size).has_value();
  Pixels cairo(size);
  DrawWay(Way::Cairo, cairo, nullptr, store);
  for (const Way way : kWays) {
    if (way == Way::Cairo) continue;
    if ((way == Way::Pixman || way == Way::Vector) && !f.floors) continue;
    Pixels px(size);
    QImage image(size.width, size.height, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(size.scale);
    DrawWay(way, px, &image, store);
    const auto* got = way == Way::QPainter
                          ? reinterpret_cast<const std::uint32_t*>(image.constBits())
                          : px.data.data();
    f.diff[way] = Compare(cairo.data.data(), got, cairo.data.size());
  }
  std::printf("%-15s %-8s %4llu painted; vs cairo's picture:", size.Name().c_str(), settings.name,
              static_cast<unsigned long long>(kolmira::render::PaintCount(store)));
  for (const Way way : kWays) {
    if (way == Way::Cairo) continue;
    const auto it = f.diff.find(way);
    if (it == f.diff.end()) {
      std::printf("  %s: not whole pixels", Name(way));
    } else if (it->second.largest == 0) {
      std::printf("  %s: same bytes", Name(way));
    } else {
      std::printf("  %s: %.3f%% differ, by up to %d", Name(way), 100 * it->second.share,
                  it->second.largest);
    }
  }
  std::printf("\n");
  g_fair[size.Name() + settings.name] = f;
}

void WatchHeap(Size size, const Settings& settings) {
  RectStore& store = StoreFor(size, settings);
  Pixels px(size);
  TargetFrame(px.Buffer(), store, kolmira::render::WholePixelFills::Direct);  // warm
  bench::StartHeapWatch();
  TargetFrame(px.Buffer(), store, kolmira::render::WholePixelFills::Direct);
  const bench::HeapSeen seen = bench::StopHeapWatch();
  std::printf(
      "%-15s %-8s a frame of ours made %zu heap blocks, the largest %zu bytes (canvas %zu)\n",
      size.Name().c_str(), settings.name, seen.blocks, seen.largest, px.data.size() * 4);
}

void PrintTables(const CollectingReporter& r) {
  std::printf(
      "\nwall time per frame, ms (median ±half the interquartile range, over the rounds);"
      " '-' where a way\ncannot draw the same picture\n");
  std::printf("%-15s %-8s", "size", "settings");
  for (const Way way : kWays) std::printf(" %14s", Name(way));
  std::printf(" %14s\n", "qpainter cpu");
  for (const Size size : kSizes) {
    for (const Settings& s : bench::kBothSettings) {
      const Fairness& f = g_fair[size.Name() + s.name];
      std::printf("%-15s %-8s", size.Name().c_str(), s.name);
      for (const Way way : kWays) {
        std::printf(" %14s", f.Fair(way) ? bench::Show(r.Time(Key(way, size, s))).c_str() : "-");
      }
      std::printf(" %14s\n", f.Fair(Way::QPainter)
                                 ? bench::Show(r.Cpu(Key(Way::QPainter, size, s))).c_str()
                                 : "-");
    }
  }
  std::printf("\nratios of the pairs run side by side in each round (median ±half the IQR)\n");
  const std::pair<Way, Way> pairs[] = {{Way::Ours, Way::Vector},   {Way::Ours, Way::Pixman},
                                       {Way::Pixman, Way::Vector}, {Way::Cairo, Way::Ours},
                                       {Way::QPainter, Way::Ours}, {Way::QPainter, Way::Cairo}};
  std::printf("%-15s %-8s", "size", "settings");
  for (const auto& [a, b] : pairs) {
    std::printf(" %15s", (std::string(Name(a)) + "/" + Name(b)).c_str());
  }
  std::printf("\n");
  for (const Size size : kSizes) {
    for (const Settings& s : bench::kBothSettings) {
      const Fairness& f = g_fair[size.Name() + s.name];
      std::printf("%-15s %-8s", size.Name().c_str(), s.name);
      for (const auto& [a, b] : pairs) {
        const bool fair = f.Fair(a) && f.Fair(b);
        std::printf(
            " %15s",
            fair ? bench::Show(r.Ratio(Key(a, size, s), Key(b, size, s)), "%.2f").c_str() : "-");
      }
      std::printf("\n");
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  const int core = bench::PinToOneCore();
  std::vector<char*> args = bench::WithDefaults(argc, argv, 12, 0.2);
  int n = static_cast<int>(args.size()) - 1;

  std::printf("every thread on core %d; fill kernel %s\n", core,
              kolmira::render::FillIsaName(kolmira::render::BestFillIsa()));
  for (const Size size : kSizes) {
    for (const Settings& s : bench::kBothSettings) CheckPictures(size, s);
  }
  for (const Size size : kSizes) {
    for (const Settings& s : bench::kBothSettings) {
      const Fairness& f = g_fair[size.Name() + s.name];
      for (const Way way : kWays) {
        // A way that cannot draw this picture is not timed.
        if (way != Way::Cairo && !f.diff.count(way)) continue;
        benchmark::RegisterBenchmark(Key(way, size, s).c_str(), BM_Frame, way, size, s)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
      }
    }
  }
  benchmark::Initialize(&n, args.data());
  if (benchmark::ReportUnrecognizedArguments(n, args.data())) return 1;

  for (const Settings& s : bench::kBothSettings) WatchHeap(kSizes[0], s);
  std::printf("\n");

  CollectingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  PrintTables(reporter);
  return 0;
}
