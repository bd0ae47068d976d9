#pragma once

#include <cstdint>
#include <deque>

#include "model/rect_entry.h"

namespace kolmira {

// Oldest entry at the front. The bounded insert keeps it near maxRects entries and, once
// filled, never lets it become empty again while maxRects >= 1.
class RectStore {
 public:
  std::uint64_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  const RectEntry& at(std::uint64_t i) const { return entries_[i]; }
  const RectEntry& back() const { return entries_.back(); }

  // While the store holds more than maxRects, the new entry replaces the newest one and the
  // oldest goes; otherwise it is appended. So the size settles between maxRects and
  // maxRects + 1, and every second new entry lives only as the (unpainted) newest.
  void BoundedInsert(const RectEntry& entry, std::int32_t maxRects);

  auto begin() const { return entries_.begin(); }
  auto end() const { return entries_.end(); }

 private:
  std::deque<RectEntry> entries_;
};

// The one store of the process, made on first use.
RectStore& TheRectStore();

}  // namespace kolmira
