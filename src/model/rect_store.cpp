/*
 * Inserts entries under a bound and holds the process's one store.
 */
#include "model/rect_store.h"

namespace kolmira {

void RectStore::BoundedInsert(const RectEntry& entry, std::int32_t maxRects) {
  const auto bound = static_cast<std::uint64_t>(maxRects < 0 ? 0 : maxRects);
  if (entries_.size() > bound) {
    // With bound 2, inserting D into A B C leaves B D.
    entries_.back() = entry;
    entries_.pop_front();
  } else {
    entries_.push_back(entry);
  }
}

RectStore& TheRectStore() {
  static RectStore store;
  return store;
}

}  // namespace kolmira
