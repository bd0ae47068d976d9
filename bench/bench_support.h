#pragma once

// What the benchmarks share: canvas sizes, a pixel buffer, and a reporter that keeps each
// benchmark's times so that a run can print ratios side by side.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "platform/window.h"

namespace bench {

// Device pixels, and device pixels per canvas unit. At scale 1 the generator's whole-unit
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
      std::snprintf(name, sizeof name, "%dx%d@%.1f", width, height, scale);
    }
    return name;
  }
};
struct Pixels {
  explicit Pixels(Size s)
      : size(s), data(static_cast<std::size_t>(s.width) * static_cast<std::size_t>(s.height)) {}
  platform::CanvasBuffer Buffer() {
    return {reinterpret_cast<std::uint8_t*>(data.data()), size.width, size.height, size.width * 4,
            size.scale};
  }
  Size size;
  std::vector<std::uint32_t> data;
};

// The console report as usual, and each benchmark's real time per frame kept for the ratios.
class CollectingReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      if (run.run_type == Run::RT_Iteration) {
        times[run.run_name.function_name].push_back(run.GetAdjustedRealTime());
      } else if (run.aggregate_name == "median") {
        medians[run.run_name.function_name] = run.GetAdjustedRealTime();
      }
    }
  }
  // Median over repetitions, in the benchmarks' unit.
  double Median(const std::string& key) const {
    if (const auto m = medians.find(key); m != medians.end()) return m->second;
    const auto it = times.find(key);
    if (it == times.end() || it->second.empty()) return NAN;
    std::vector<double> v = it->second;
    std::sort(v.begin(), v.end());
    const std::size_t m = v.size() / 2;
    return v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2.0;
  }

 private:
  std::map<std::string, std::vector<double>> times;
  std::map<std::string, double> medians;
};

}  // namespace bench
