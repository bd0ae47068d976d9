// Damage tracking against full recomposition, side by side in one interleaved run, on both
// colour settings, every thread of the process on one core.
//
//   steady      the store's steady state at 1000 rectangles: each frame one generated rectangle
//               goes into the store by its bounded insert (which drops the oldest every second
//               frame), then the frame is composed, either whole into a reused buffer (full) or
//               through a history kept from frame to frame (damage)
//   crossover   the same 999 painted rectangles, and on top rectangles covering a given share
//               of the canvas, there on every second frame: one in the middle, or eight spread
//               over it. A damage-tracked frame that recomposes that share (never the whole,
//               whatever its size) against a full recomposition of the same frames. Where the
//               two meet is the crossover; the program recomposes the whole canvas past
//               CanvasHistory::kDefaultFullShare
// After the run it prints damage/full for the steady state per size, the crossover table (each
// ratio taken round by round from the pair run side by side), and the heap blocks a
// damage-tracked frame asks for.

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench_support.h"
#include "heap_watch.h"
#include "model/colour_settings.h"
#include "model/generator.h"
#include "model/random_source.h"
#include "model/rect_store.h"
#include "render/cairo_canvas.h"
#include "render/composition.h"
#include "render/damage/canvas_history.h"
#include "render/frame.h"

namespace {

using bench::CollectingReporter;
using bench::Pixels;
using bench::Settings;
using bench::Size;
using kolmira::RectStore;
using kolmira::render::CairoCanvasTarget;
using kolmira::render::CanvasHistory;
using kolmira::render::ComposeFrame;
using kolmira::render::FrameModel;

constexpr std::int32_t kMaxRects = 1000;

const Size kSizes[] = {{1920, 1080}, {3840, 2160}, {7680, 4320}};
// The crossover is measured where it decides most: the sizes of most screens.
const Size kCrossSizes[] = {{1920, 1080}, {3840, 2160}};
const double kShares[] = {0.05, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 1.0};

// The same draws on every run and for each way.
class Lcg final : public kolmira::RandomSource {
 public:
  int Draw() override {
    return static_cast<int>((state_ = state_ * 1103515245u + 12345u) >> 1 & 0x7FFFFFFF);
  }

 private:
  std::uint32_t state_ = 20240611u;
};

// The store in its steady state, its random source with it.
struct Session {
  Session(Size size, const Settings& s) : canvas(size.Canvas()), settings(s.values) {
    while (store.size() <= static_cast<std::uint64_t>(kMaxRects)) Generate();
  }
  void Generate() { kolmira::GenerateRect(canvas, settings, kMaxRects, store, random); }
  // Frames of the session as the main window composes them, generating or not.
  FrameModel Frames(bool generate) {
    return {.store = store,
            .random = random,
            .settings = settings,
            .maxRects = kMaxRects,
            .generate = generate};
  }
  kolmira::SizeF canvas;
  kolmira::ColourSettings settings;
  Lcg random;
  RectStore store;
};

using Extras = std::vector<platform::RectF>;

// The store's painted entries with the extras on top, white at half opacity, then the store's
// newest (which stays unpainted): a frame of it paints the store and then the extras.
RectStore WithExtras(const RectStore& store, const Extras& extras) {
  constexpr std::int32_t kNoBound = 1 << 30;
  RectStore out;
  const std::uint64_t painted = kolmira::render::PaintCount(store);
  for (std::uint64_t i = 0; i < painted; ++i) out.BoundedInsert(store.at(i), kNoBound);
  for (const platform::RectF& r : extras) out.BoundedInsert({0xFFFFFFu, 0.5f, r}, kNoBound);
  if (!store.empty()) out.BoundedInsert(store.back(), kNoBound);
  return out;
}

// --- Steady state ------------------------------------------------------------------------------

struct SteadyFigures {
  double damagedShare = 0;  // mean share of the canvas recomposed a frame
  double wholeFrames = 0;   // share of frames recomposed whole
};
std::map<std::string, SteadyFigures> g_steady;

void BM_SteadyFull(benchmark::State& state, Size size, Settings settings) {
  Session session(size, settings);
  Pixels px(size);
  const platform::CanvasBuffer buffer = px.Buffer();
  FrameModel model = session.Frames(true);
  for (auto _ : state) {
    CairoCanvasTarget target(buffer);
    ComposeFrame(target, model);
    benchmark::DoNotOptimize(px.data.data());
    benchmark::ClobberMemory();
  }
}

void BM_SteadyDamage(benchmark::State& state, Size size, Settings settings) {
  Session session(size, settings);
  Pixels px(size);
  const platform::CanvasBuffer buffer = px.Buffer();
  CanvasHistory history;
  FrameModel model = session.Frames(true);
  for (int i = 0; i < 2; ++i) {  // the first frame is whole, as in the program
    CairoCanvasTarget target(buffer, 0, &history);
    ComposeFrame(target, model);
  }
  double damaged = 0;
  double whole = 0;
  double frames = 0;
  const double area = static_cast<double>(size.width) * size.height;
  for (auto _ : state) {
    CairoCanvasTarget target(buffer, 0, &history);
    ComposeFrame(target, model);
    benchmark::DoNotOptimize(px.data.data());
    benchmark::ClobberMemory();
    for (const platform::Rect& r : history.damage())
      damaged += r.Width() * static_cast<double>(r.Height());
    whole += history.recomposedAll() ? 1 : 0;
    frames += 1;
  }
  g_steady[size.Name() + settings.name] = {damaged / area / frames, whole / frames};
}

// --- Crossover ---------------------------------------------------------------------------------

// Rectangles covering `share` of the canvas: one of the canvas's shape in its middle, or, for
// `pieces` 8, one in the middle of each cell of a 4 x 2 grid, so that the damage is scattered.
Extras ShareRects(Size size, double share, int pieces) {
  const int columns = pieces == 8 ? 4 : 1;
  const int rows = pieces == 8 ? 2 : 1;
  const double cw = static_cast<double>(size.width) / columns;
  const double ch = static_cast<double>(size.height) / rows;
  const double k = std::sqrt(share);
  Extras out;
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) {
      const double x = cw * c + cw * (1 - k) / 2;
      const double y = ch * r + ch * (1 - k) / 2;
      // Whole units, as the generator's.
      out.push_back({std::round(static_cast<float>(x)), std::round(static_cast<float>(y)),
                     std::round(static_cast<float>(x + cw * k)),
                     std::round(static_cast<float>(y + ch * k))});
    }
  }
  return out;
}

void BM_CrossFull(benchmark::State& state, Size size, Settings settings, double share, int pieces) {
  Session session(size, settings);
  Pixels px(size);
  const platform::CanvasBuffer buffer = px.Buffer();
  RectStore withExtras = WithExtras(session.store, ShareRects(size, share, pieces));
  FrameModel plain = session.Frames(false);
  FrameModel extra{.store = withExtras, .random = session.random, .generate = false};
  bool on = false;
  for (auto _ : state) {
    on = !on;
    CairoCanvasTarget target(buffer);
    ComposeFrame(target, on ? extra : plain);
    benchmark::DoNotOptimize(px.data.data());
    benchmark::ClobberMemory();
  }
}

void BM_CrossDamage(benchmark::State& state, Size size, Settings settings, double share,
                    int pieces) {
  Session session(size, settings);
  Pixels px(size);
  const platform::CanvasBuffer buffer = px.Buffer();
  RectStore withExtras = WithExtras(session.store, ShareRects(size, share, pieces));
  FrameModel plain = session.Frames(false);
  FrameModel extra{.store = withExtras, .random = session.random, .generate = false};
  CanvasHistory history(1.0);  // never whole by share: the partial path at every size
  bool on = false;
  {
    CairoCanvasTarget target(buffer, 0, &history);
    ComposeFrame(target, plain);
  }
  for (auto _ : state) {
    on = !on;
    CairoCanvasTarget target(buffer, 0, &history);
    ComposeFrame(target, on ? extra : plain);
    benchmark::DoNotOptimize(px.data.data());
    benchmark::ClobberMemory();
  }
}

// --- Report ------------------------------------------------------------------------------------

std::string Key(const char* way, Size s, const Settings& settings, double share = -1,
                int pieces = 1) {
  std::string k = std::string(way) + "/" + s.Name() + "/" + settings.name;
  if (share >= 0) k += "/" + std::to_string(static_cast<int>(std::lround(share * 100))) + "%";
  if (pieces > 1) k += "/in" + std::to_string(pieces);
  return k;
}
const int kPieces[] = {1, 8};

// The heap blocks of one damage-tracked steady-state frame, after the history has settled.
void WatchHeap(Size size, const Settings& settings) {
  Session session(size, settings);
  Pixels px(size);
  const platform::CanvasBuffer buffer = px.Buffer();
  CanvasHistory history;
  FrameModel model = session.Frames(false);  // generated outside the watch
  std::size_t largest = 0;
  std::size_t blocks = 0;
  const int frames = 200;
  for (int i = 0; i < 50 + frames; ++i) {
    session.Generate();
    if (i >= 50) bench::StartHeapWatch();
    {
      CairoCanvasTarget target(buffer, 0, &history);
      ComposeFrame(target, model);
    }
    const bench::HeapSeen seen = bench::StopHeapWatch();
    if (i >= 50) {
      largest = std::max(largest, seen.largest);
      blocks += seen.blocks;
    }
  }
  std::printf(
      "%-10s %-8s a damage-tracked frame made %.1f heap blocks on average, the largest "
      "%zu bytes (canvas %zu bytes)\n",
      size.Name().c_str(), settings.name, static_cast<double>(blocks) / frames, largest,
      px.data.size() * 4);
}

}  // namespace

int main(int argc, char** argv) {
  const int core = bench::PinToOneCore();
  std::vector<char*> args = bench::WithDefaults(argc, argv, 12, 0.1);
  int n = static_cast<int>(args.size()) - 1;
  for (const Size size : kSizes) {
    for (const Settings& s : bench::kBothSettings) {
      benchmark::RegisterBenchmark(Key("steady_full", size, s).c_str(), BM_SteadyFull, size, s)
          ->Unit(benchmark::kMicrosecond)
          ->UseRealTime();
      benchmark::RegisterBenchmark(Key("steady_damage", size, s).c_str(), BM_SteadyDamage, size, s)
          ->Unit(benchmark::kMicrosecond)
          ->UseRealTime();
    }
  }
  for (const int pieces : kPieces) {
    for (const Size size : kCrossSizes) {
      for (const Settings& s : bench::kBothSettings) {
        for (const double share : kShares) {
          benchmark::RegisterBenchmark(Key("cross_full", size, s, share, pieces).c_str(),
                                       BM_CrossFull, size, s, share, pieces)
              ->Unit(benchmark::kMicrosecond)
              ->UseRealTime();
          benchmark::RegisterBenchmark(Key("cross_damage", size, s, share, pieces).c_str(),
                                       BM_CrossDamage, size, s, share, pieces)
              ->Unit(benchmark::kMicrosecond)
              ->UseRealTime();
        }
      }
    }
  }
  benchmark::Initialize(&n, args.data());
  if (benchmark::ReportUnrecognizedArguments(n, args.data())) return 1;

  std::printf("every thread on core %d\n", core);
  for (const Settings& s : bench::kBothSettings) WatchHeap(kSizes[0], s);
  std::printf("\n");

  CollectingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  std::printf(
      "\nsteady state, 1000 rectangles (times: median ±half the interquartile range over "
      "the rounds;\ndamage/full: the same of the ratios taken round by round)\n");
  std::printf("%-10s %-8s %14s %14s %14s %14s %13s\n", "size", "settings", "full us", "damage us",
              "damage/full", "share damaged", "frames whole");
  for (const Size size : kSizes) {
    for (const Settings& s : bench::kBothSettings) {
      const std::string full = Key("steady_full", size, s);
      const std::string damage = Key("steady_damage", size, s);
      if (!reporter.Has(full) || !reporter.Has(damage)) continue;
      const SteadyFigures f = g_steady[size.Name() + s.name];
      std::printf("%-10s %-8s %14s %14s %14s %13.2f%% %12.2f%%\n", size.Name().c_str(), s.name,
                  bench::Show(reporter.Time(full), "%.1f").c_str(),
                  bench::Show(reporter.Time(damage), "%.1f").c_str(),
                  bench::Show(reporter.Ratio(damage, full), "%.4f").c_str(), 100 * f.damagedShare,
                  100 * f.wholeFrames);
    }
  }
  std::printf(
      "\ncrossover: a damage-tracked frame recomposing a share of the canvas / a full one,"
      "\nround by round (median ±half the IQR)\n");
  std::printf("%-6s", "share");
  for (const int pieces : kPieces) {
    for (const Size size : kCrossSizes) {
      for (const Settings& s : bench::kBothSettings) {
        std::printf(" %20s",
                    (size.Name() + " " + s.name + (pieces > 1 ? " in 8" : " in 1")).c_str());
      }
    }
  }
  std::printf("\n");
  for (const double share : kShares) {
    std::printf("%5.0f%%", share * 100);
    for (const int pieces : kPieces) {
      for (const Size size : kCrossSizes) {
        for (const Settings& s : bench::kBothSettings) {
          std::printf(" %20s",
                      bench::Show(reporter.Ratio(Key("cross_damage", size, s, share, pieces),
                                                 Key("cross_full", size, s, share, pieces)),
                                  "%.2f")
                          .c_str());
        }
      }
    }
    std::printf("\n");
  }
  std::printf("(the program recomposes whole past %.0f%%)\n",
              100 * CanvasHistory::kDefaultFullShare);
  return 0;
}
