#pragma once

namespace kolmira {

// Where the generator's draws come from: each Draw is one non-negative integer.
class RandomSource {
 public:
  virtual ~RandomSource() = default;
  virtual int Draw() = 0;
};

// The program's source: the C library's rand, seeded once on the user-interface thread.
class CRandomSource final : public RandomSource {
 public:
  int Draw() override;
  static void SeedFromTime();
};

}  // namespace kolmira
