#pragma once

#include <random>

#include "model/random_source.h"

namespace kolmira::test {

// The generator's draws from a seed: the same rectangles on every run.
class SeededRandom final : public RandomSource {
 public:
  explicit SeededRandom(unsigned seed) : engine_(seed) {}
  int Draw() override { return static_cast<int>(engine_() & 0x7FFFFFFF); }

 private:
  std::minstd_rand engine_;
};

}  // namespace kolmira::test
