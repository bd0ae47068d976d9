#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/rect_entry.h"
#include "model/rect_store.h"
#include "support/case_name.h"

namespace kolmira {
namespace {

// Entries are told apart by a one-letter label kept in the colour field.
RectEntry Labelled(char label) {
  RectEntry entry{};
  entry.colour = static_cast<std::uint32_t>(static_cast<unsigned char>(label));
  entry.alpha = 1.0f;
  entry.rect = RectF{0.0f, 0.0f, 0.0f, 0.0f};
  return entry;
}

std::string Labels(const RectStore& store) {
  std::string labels;
  for (const RectEntry& entry : store) labels.push_back(static_cast<char>(entry.colour));
  return labels;
}

struct InsertStep {
  std::int32_t maxRects;
  char label;
  const char* expected;  // front (oldest) first
};

struct InsertSequence {
  const char* name;
  friend void PrintTo(const InsertSequence& c, std::ostream* os) { *os << c.name; }
  std::vector<InsertStep> steps;
};

class BoundedInsertSequence : public ::testing::TestWithParam<InsertSequence> {};

TEST_P(BoundedInsertSequence, LeavesExpectedEntriesAfterEachInsert) {
  RectStore store;
  for (const InsertStep& step : GetParam().steps) {
    SCOPED_TRACE(std::string("insert ") + step.label + " with maxRects " +
                 std::to_string(step.maxRects));
    store.BoundedInsert(Labelled(step.label), step.maxRects);
    EXPECT_EQ(Labels(store), step.expected);
    ASSERT_EQ(store.size(), std::string(step.expected).size());
    // Position access must agree with iteration, front first.
    for (std::uint64_t i = 0; i < store.size(); ++i) {
      EXPECT_EQ(static_cast<char>(store.at(i).colour), step.expected[i]) << "position " << i;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, BoundedInsertSequence,
    ::testing::Values(
        // Fills to M + 1, then every second entry overwrites the one before it.
        InsertSequence{"Max3FromEmpty",
                       {{3, '1', "1"},
                        {3, '2', "12"},
                        {3, '3', "123"},
                        {3, '4', "1234"},
                        {3, '5', "235"},
                        {3, '6', "2356"},
                        {3, '7', "357"},
                        {3, '8', "3578"},
                        {3, '9', "579"}}},
        // Lowering the bound shrinks the store one entry per insert, showing nothing new.
        InsertSequence{"LoweredFrom5To2",
                       {{5, 'A', "A"},
                        {5, 'B', "AB"},
                        {5, 'C', "ABC"},
                        {5, 'D', "ABCD"},
                        {5, 'E', "ABCDE"},
                        {5, 'F', "ABCDEF"},
                        {2, 'G', "BCDEG"},
                        {2, 'H', "CDEH"},
                        {2, 'I', "DEI"},
                        {2, 'J', "EJ"},
                        {2, 'K', "EJK"}}},
        // The smallest bound alternates between two entries and one, never none.
        InsertSequence{"Max1Alternates",
                       {{1, 'a', "a"},
                        {1, 'b', "ab"},
                        {1, 'c', "c"},
                        {1, 'd', "cd"},
                        {1, 'e', "e"},
                        {1, 'f', "ef"},
                        {1, 'g', "g"}}},
        // Raising the bound lets the store grow again up to the new M + 1.
        InsertSequence{
            "RaisedFrom1To3",
            {{1, 'a', "a"}, {1, 'b', "ab"}, {3, 'c', "abc"}, {3, 'd', "abcd"}, {3, 'e', "bce"}}}),
    kolmira::test::CaseName());

// The painter reads position 0 of any non-empty store, so once filled it must never empty
// again while the bound is at least 1, however the bound jumps around.
TEST(RectStoreTest, NeverEmptiesOnceFilledAndStaysBounded) {
  RectStore store;
  std::mt19937 generator(20240611u);  // mt19937's output is fixed by the standard
  bool shrankToOne = false;
  std::uint64_t largest = 0;
  std::uint32_t serial = 0;
  for (int phase = 0; phase < 120; ++phase) {
    // Every third phase uses a tiny bound, so the store is driven down to its floor often.
    const auto maxRects =
        static_cast<std::int32_t>(phase % 3 == 0 ? 1 + generator() % 3 : 1 + generator() % 1000);
    const auto inserts = 1 + generator() % 2500;
    for (std::uint32_t i = 0; i < inserts; ++i) {
      RectEntry entry{};
      entry.colour = ++serial;
      entry.rect = RectF{0.0f, 0.0f, 0.0f, 0.0f};
      store.BoundedInsert(entry, maxRects);
      ASSERT_FALSE(store.empty()) << "phase " << phase << ", maxRects " << maxRects;
      ASSERT_LE(store.size(), 1001u);
      ASSERT_EQ(store.back().colour, serial) << "the new entry must stand at the back";
      if (store.size() == 1 && serial > 1) shrankToOne = true;
      if (store.size() > largest) largest = store.size();
    }
  }
  // The run must have reached both ends, or it proves little.
  EXPECT_TRUE(shrankToOne);
  EXPECT_GE(largest, 900u);
}

}  // namespace
}  // namespace kolmira
