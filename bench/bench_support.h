#pragma once

// What the benchmarks share: canvas sizes, the two colour settings, a pixel buffer, one core for
// every thread, the run's defaults (repetitions, random interleaving), and a reporter that keeps
// each repetition's time so that ratios come from pairs run side by side.
//
// With random interleaving every benchmark runs once in each round, in a fresh random order, so
// repetition k of one benchmark ran within the same round as repetition k of any other: the
// machine's load drifts between rounds far more than within one. A ratio is taken in each round
// and the rounds' ratios are summarised, never medians of separate runs divided.

#include <benchmark/benchmark.h>
#include <sched.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <map>
#include <string>
#include <vector>

#include "model/colour_settings.h"
#include "model/rect_entry.h"
#include "platform/window.h"

namespace bench {

// Device pixels, and device pixels per canvas unit. At scales 1 and 2 the generator's whole-unit
// rectangles fall on pixel edges; at 1.5 most edges are fractional and take antialiasing.
struct Size {
  int width;
  int height;
  double scale = 1.0;
  std::string Name() const {
    char name[40];
    if (scale == 1.0) {
      std::snprintf(name, sizeof name, "%dx%d", width, height);
    } else {
      std::snprintf(name, sizeof name, "%dx%d@%g", width, height, scale);
    }
    return name;
  }
  kolmira::SizeF Canvas() const {
    return {static_cast<float>(width / scale), static_cast<float>(height / scale)};
  }
};

// The two stores worth measuring: the record's defaults (alpha 0.5 to 1, about half the
// rectangles opaque), and what the panel hands the program from its first paint (every centre
// 127, every width 255: alpha 0 to 0.998, none opaque), which is what the program shows.
struct Settings {
  const char* name;
  kolmira::ColourSettings values;
};
inline const Settings kDefaultSettings{"default", kolmira::ColourSettings{}};
inline const Settings kProgramSettings{"program",
                                       kolmira::ColourSettings{0x7F7F7F, 127, 255, 255, 255, 255}};
inline const Settings kBothSettings[] = {kDefaultSettings, kProgramSettings};

struct Pixels {
  explicit Pixels(Size s)
      : size(s), data(static_cast<std::size_t>(s.width) * static_cast<std::size_t>(s.height)) {}
  platform::CanvasBuffer Buffer() {
    return {reinterpret_cast<std::uint8_t*>(data.data()), size.width, size.height, size.width * 4,
            size.scale};
  }
  std::uint8_t* Bytes() { return reinterpret_cast<std::uint8_t*>(data.data()); }
  Size size;
  std::vector<std::uint32_t> data;
};

// Every thread of the process on one core, the first one it may use, before any thread is made
// (threads inherit the mask): a library that spreads work over a pool of its own then shares
// that core, so each way is timed doing its work on one core. Returns the core, or -1.
inline int PinToOneCore() {
  cpu_set_t allowed;
  if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return -1;
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
    if (!CPU_ISSET(cpu, &allowed)) continue;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(cpu, &one);
    return sched_setaffinity(0, sizeof one, &one) == 0 ? cpu : -1;
  }
  return -1;
}

// The run's defaults, ahead of the command line so that its flags win.
inline std::vector<char*> WithDefaults(int argc, char** argv, int repetitions, double minSeconds) {
  static std::string reps;
  static std::string minTime;
  reps = "--benchmark_repetitions=" + std::to_string(repetitions);
  minTime = "--benchmark_min_time=" + std::to_string(minSeconds);
  static char interleave[] = "--benchmark_enable_random_interleaving=true";
  std::vector<char*> args{argv[0], interleave, reps.data(), minTime.data()};
  for (int i = 1; i < argc; ++i) args.push_back(argv[i]);
  args.push_back(nullptr);
  return args;
}

// The process's processor time per iteration, every thread's, beside a benchmark's wall time.
class ProcessCpu {
 public:
  ProcessCpu() { start_ = Now(); }
  void Report(benchmark::State& state) const {
    state.counters["cpu_ms"] =
        benchmark::Counter((Now() - start_) * 1e3, benchmark::Counter::kAvgIterations);
  }

 private:
  static double Now() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
  }
  double start_;
};

// A median and the spread around it: the quartiles.
struct Summary {
  double median = NAN;
  double low = NAN;   // 25th percentile
  double high = NAN;  // 75th percentile
  bool valid() const { return !std::isnan(median); }
  // The interquartile range as a share of the median.
  double Spread() const { return (high - low) / median; }
};

inline Summary Summarise(std::vector<double> v) {
  Summary s;
  if (v.empty()) return s;
  std::sort(v.begin(), v.end());
  auto at = [&v](double q) {
    const double pos = q * static_cast<double>(v.size() - 1);
    const auto i = static_cast<std::size_t>(pos);
    const double f = pos - static_cast<double>(i);
    return i + 1 < v.size() ? v[i] * (1 - f) + v[i + 1] * f : v[i];
  };
  s.median = at(0.5);
  s.low = at(0.25);
  s.high = at(0.75);
  return s;
}

// Shows the aggregates on the console (the repetitions go to --benchmark_out), and keeps each
// benchmark's repetitions, by repetition, for the tables.
class CollectingReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    std::vector<Run> aggregates;
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      if (run.run_type == Run::RT_Aggregate) {
        aggregates.push_back(run);
        continue;
      }
      Kept& k = kept_[run.run_name.function_name];
      const auto i = static_cast<std::size_t>(std::max<std::int64_t>(run.repetition_index, 0));
      if (k.time.size() <= i) {
        k.time.resize(i + 1, NAN);
        k.cpu.resize(i + 1, NAN);
      }
      k.time[i] = run.GetAdjustedRealTime();
      if (const auto c = run.counters.find("cpu_ms"); c != run.counters.end()) k.cpu[i] = c->second;
    }
    if (!aggregates.empty()) ConsoleReporter::ReportRuns(aggregates);
  }

  bool Has(const std::string& key) const { return kept_.count(key) != 0; }
  // Wall time per iteration, in the benchmark's unit.
  Summary Time(const std::string& key) const { return Summarise(Valid(Get(key).time)); }
  // The process's processor time per iteration, milliseconds.
  Summary Cpu(const std::string& key) const { return Summarise(Valid(Get(key).cpu)); }
  // a / b in each round where both ran.
  Summary Ratio(const std::string& a, const std::string& b) const {
    const Kept& ka = Get(a);
    const Kept& kb = Get(b);
    std::vector<double> r;
    for (std::size_t i = 0; i < std::min(ka.time.size(), kb.time.size()); ++i) {
      if (!std::isnan(ka.time[i]) && !std::isnan(kb.time[i])) r.push_back(ka.time[i] / kb.time[i]);
    }
    return Summarise(r);
  }

 private:
  struct Kept {
    std::vector<double> time;
    std::vector<double> cpu;
  };
  const Kept& Get(const std::string& key) const {
    static const Kept none;
    const auto it = kept_.find(key);
    return it == kept_.end() ? none : it->second;
  }
  static std::vector<double> Valid(std::vector<double> v) {
    v.erase(std::remove_if(v.begin(), v.end(), [](double x) { return std::isnan(x); }), v.end());
    return v;
  }
  std::map<std::string, Kept> kept_;
};

// "4.12 ±3%": a median and its interquartile range as a share of it.
inline std::string Show(const Summary& s, const char* format = "%.3f") {
  if (!s.valid()) return "-";
  char value[32];
  std::snprintf(value, sizeof value, format, s.median);
  char out[48];
  std::snprintf(out, sizeof out, "%s ±%.0f%%", value, 50.0 * s.Spread());
  return out;
}

}  // namespace bench
