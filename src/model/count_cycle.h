#pragma once

#include <cstdint>
#include <optional>

namespace kolmira {

// Count cycling: the rectangle count swung between 1 and the user's maximum, one step a tick.
// The panel ticks it from its cycle timer; a run without the panel from its own clock. One
// cycle lives for the whole run, so cycling switched off and on again goes on where it was.
class CountCycle {
 public:
  // One tick under the maximum the user has chosen: the new cycled count. A maximum changed
  // since the last tick restarts the swing from it, so the count can lie one beyond 1 to
  // userMax for a tick.
  std::int32_t Step(std::int32_t userMax) {
    if (!lastUserMax_) lastUserMax_ = userMax;
    const std::int32_t base = *lastUserMax_ == userMax ? point_ : userMax;
    point_ = base + step_;
    // The test against 1 is the stronger when both hold.
    if (point_ <= 1) {
      step_ = 1;
    } else if (point_ >= userMax) {
      step_ = -1;
    }
    lastUserMax_ = userMax;
    return point_;
  }

 private:
  std::int32_t point_ = 1;
  std::int32_t step_ = 1;
  std::optional<std::int32_t> lastUserMax_;  // empty until the first tick
};

}  // namespace kolmira
