#pragma once

#include <cstddef>

namespace bench {

struct HeapSeen {
  std::size_t blocks;
  std::size_t largest;
};

// Counts the heap blocks asked for from Start to Stop (every thread), and the largest.
void StartHeapWatch();
HeapSeen StopHeapWatch();

}  // namespace bench
