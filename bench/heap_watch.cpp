// Counts the heap blocks a stretch of code asks for, and the largest. This file replaces the C
// allocator's entry points (forwarding to glibc's own), so it sees what cairo and pixman ask
// for too, which no C++ operator new hook would.
//
// A sanitizer build has an allocator of its own, which the program's first allocations (the
// dynamic loader's, before main) must reach: replacing malloc there hands them to glibc before
// the sanitizer has started, and the program crashes before main. There the sanitizer's own
// allocation hook does the counting.
#include "heap_watch.h"

#include <atomic>
#include <cstddef>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define KOLMIRA_SANITIZER_ALLOCATOR 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define KOLMIRA_SANITIZER_ALLOCATOR 1
#endif
#endif

#ifdef KOLMIRA_SANITIZER_ALLOCATOR
#include <mutex>

// From the sanitizers' allocator interface (GCC ships the runtime but not its header).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*,
                                                                             std::size_t),
                                                         void (*free_hook)(const volatile void*));
#else
extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void* __libc_memalign(std::size_t, std::size_t);
}
#endif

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

#ifdef KOLMIRA_SANITIZER_ALLOCATOR

namespace {
void OnAllocation(const volatile void*, std::size_t bytes) { Note(bytes); }
void OnFree(const volatile void*) {}
void Hook() {
  static std::once_flag once;
  std::call_once(once, [] { __sanitizer_install_malloc_and_free_hooks(OnAllocation, OnFree); });
}
}  // namespace

#else

namespace {
void Hook() {}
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

#endif

namespace bench {

void StartHeapWatch() {
  Hook();
  g_largest = 0;
  g_blocks = 0;
  g_watching = true;
}

HeapSeen StopHeapWatch() {
  g_watching = false;
  return HeapSeen{g_blocks.load(), g_largest.load()};
}

}  // namespace bench
