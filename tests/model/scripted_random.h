#pragma once

#include <cstddef>
#include <initializer_list>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "model/random_source.h"

namespace kolmira::test {

// Hands out a fixed list of draws in order. Every request is counted, including any past the
// end of the script, so a test that checks consumed() also catches a generator that draws too
// much even if the failure below were missed.
class ScriptedRandom final : public RandomSource {
 public:
  ScriptedRandom() = default;
  ScriptedRandom(std::initializer_list<int> draws) : draws_(draws) {}
  explicit ScriptedRandom(std::vector<int> draws) : draws_(std::move(draws)) {}

  int Draw() override {
    const std::size_t index = requested_++;
    if (index >= draws_.size()) {
      ADD_FAILURE() << "draw " << index + 1 << " requested, only " << draws_.size() << " scripted";
      return 0;
    }
    return draws_[index];
  }

  void Append(const std::vector<int>& more) {
    draws_.insert(draws_.end(), more.begin(), more.end());
  }

  std::size_t consumed() const { return requested_; }
  std::size_t remaining() const {
    return requested_ >= draws_.size() ? 0 : draws_.size() - requested_;
  }

 private:
  std::vector<int> draws_;
  std::size_t requested_ = 0;
};

}  // namespace kolmira::test
