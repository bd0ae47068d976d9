// Counts the heap blocks a stretch of code asks for, and the largest. This file replaces the C
// allocator's entry points (forwarding to glibc's own), so it sees what cairo and pixman ask
// for too, which no C++ operator new hook would.
#include "heap_watch.h"

#include <atomic>
#include <cstddef>

extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void* __libc_memalign(std::size_t, std::size_t);
}

namespace {
std::atomic<bool> g_watching{false};
std::atomic<std::size_t> g_largest{0};
std::atomic<std::size_t> g_blocks{0};

void Note(std::size_t bytes) {
  if (!g_watching.load(std::memory_order_relaxed)) return;
  g_blocks.fetch_add(1, std::memory_order_relaxed);
  std::size_t seen = g_largest.load(std::memory_order_relaxed);
  while (bytes > seen && !g_largest.compare_exchange_weak(seen, bytes)) {
  }
}
}  // namespace

extern "C" {
void* malloc(std::size_t n) {
  Note(n);
  return __libc_malloc(n);
}
void* calloc(std::size_t count, std::size_t n) {
  Note(count * n);
  return __libc_calloc(count, n);
}
void* realloc(void* p, std::size_t n) {
  Note(n);
  return __libc_realloc(p, n);
}
void* memalign(std::size_t alignment, std::size_t n) {
  Note(n);
  return __libc_memalign(alignment, n);
}
void* aligned_alloc(std::size_t alignment, std::size_t n) {
  Note(n);
  return __libc_memalign(alignment, n);
}
int posix_memalign(void** out, std::size_t alignment, std::size_t n) {
  Note(n);
  void* p = __libc_memalign(alignment, n);
  if (p == nullptr) return 12;  // ENOMEM
  *out = p;
  return 0;
}
}

namespace bench {

void StartHeapWatch() {
  g_largest = 0;
  g_blocks = 0;
  g_watching = true;
}

HeapSeen StopHeapWatch() {
  g_watching = false;
  return HeapSeen{g_blocks.load(), g_largest.load()};
}

}  // namespace bench
