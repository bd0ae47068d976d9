#include "platform/buffer_repair.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using platform::BufferRepair;
using platform::Rect;

// Whether the pixel is in any of the rectangles.
bool Covers(const std::vector<Rect>& rects, int x, int y) {
  for (const Rect& r : rects) {
    if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return true;
  }
  return false;
}

// A small canvas on which every pixel's answer is checked: a buffer lacks exactly the pixels
// that changed in frames presented since it was itself presented (up to the folding into
// bounds, which may only add).
constexpr int kSize = 12;

struct Step {
  std::size_t buffer;
  std::vector<Rect> damage;
};

TEST(BufferRepair, ABufferLacksTheUnionOfTheFramesItMissed) {
  // Three buffers, presented in a round that skips one now and then, as a compositor that holds
  // a buffer makes a surface do.
  const std::vector<Step> steps = {
      {0, {{0, 0, 12, 12}}},
      {1, {{1, 1, 4, 4}}},
      {0, {{2, 2, 6, 3}, {8, 8, 10, 12}}},
      {2, {{5, 0, 7, 12}}},
      {0, {}},
      {1, {{0, 11, 12, 12}}},
      {1, {{3, 3, 4, 4}}},
      {2, {{9, 1, 11, 2}}},
      {0, {{4, 4, 8, 8}}},
  };
  BufferRepair repair(3);
  for (std::size_t b = 0; b < 3; ++b) repair.Unknown(b, Rect{0, 0, kSize, kSize});
  // lastShown[b]: the step at which buffer b was last presented (-1: never).
  std::vector<int> lastShown(3, -1);
  for (std::size_t s = 0; s < steps.size(); ++s) {
    SCOPED_TRACE("step " + std::to_string(s));
    repair.Presented(steps[s].buffer, steps[s].damage);
    lastShown[steps[s].buffer] = static_cast<int>(s);
    for (std::size_t b = 0; b < 3; ++b) {
      SCOPED_TRACE("buffer " + std::to_string(b));
      std::vector<Rect> missed;
      if (lastShown[b] < 0) missed.push_back(Rect{0, 0, kSize, kSize});
      for (std::size_t later = static_cast<std::size_t>(lastShown[b] + 1); later <= s; ++later) {
        if (lastShown[b] >= 0)
          missed.insert(missed.end(), steps[later].damage.begin(), steps[later].damage.end());
      }
      for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
          ASSERT_EQ(Covers(repair.Missing(b), x, y), Covers(missed, x, y)) << x << "," << y;
        }
      }
    }
  }
}

TEST(BufferRepair, RepairedOrPresentedLacksNothingAndNewLacksAll) {
  BufferRepair repair(2);
  repair.Unknown(0, Rect{0, 0, 8, 8});
  repair.Unknown(1, Rect{0, 0, 8, 8});
  const Rect changed{2, 2, 3, 3};
  repair.Presented(0, std::vector<Rect>{changed});
  EXPECT_TRUE(repair.Missing(0).empty());
  EXPECT_EQ(repair.Missing(1), (std::vector<Rect>{Rect{0, 0, 8, 8}}));  // inside: nothing added
  repair.Repaired(1);
  EXPECT_TRUE(repair.Missing(1).empty());
  repair.Presented(0, std::vector<Rect>{changed, Rect{4, 4, 4, 9}});  // an empty one adds nothing
  EXPECT_EQ(repair.Missing(1), (std::vector<Rect>{changed}));
  // A third buffer joins later: it lacks everything, the others are untouched.
  repair.Unknown(2, Rect{0, 0, 8, 8});
  EXPECT_EQ(repair.Missing(2), (std::vector<Rect>{Rect{0, 0, 8, 8}}));
  EXPECT_TRUE(repair.Missing(0).empty());
}

TEST(BufferRepair, ManyScatteredRectsFoldIntoTheirBounds) {
  BufferRepair repair(2);
  repair.Unknown(1, Rect{0, 0, 100, 100});
  repair.Repaired(1);
  std::vector<Rect> dots;
  for (int i = 0; i < static_cast<int>(BufferRepair::kMaxRects) + 1; ++i)
    dots.push_back(Rect{10 + 3 * i, 20 + i, 11 + 3 * i, 21 + i});
  repair.Presented(0, dots);
  ASSERT_EQ(repair.Missing(1).size(), 1u);
  EXPECT_EQ(repair.Missing(1).front(), (Rect{10, 20, 11 + 3 * 16, 21 + 16}));
}

}  // namespace
