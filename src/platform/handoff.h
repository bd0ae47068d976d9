#pragma once

// ThreadSanitizer sees no lock inside Qt (its libraries are not instrumented), so an object
// handed to another thread through Qt's event queue looks to it like a race on that object.
// These tell it of the hand-off: what the sender wrote before Handed(p) happens before what the
// receiver reads after Taken(p). They do nothing in other builds.

#if defined(__SANITIZE_THREAD__)
#define KOLMIRA_TSAN 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define KOLMIRA_TSAN 1
#endif
#endif

#ifdef KOLMIRA_TSAN
extern "C" void __tsan_acquire(void* addr);
extern "C" void __tsan_release(void* addr);
#endif

namespace platform::detail {

inline void Handed([[maybe_unused]] const void* p) {
#ifdef KOLMIRA_TSAN
  __tsan_release(const_cast<void*>(p));
#endif
}

inline void Taken([[maybe_unused]] const void* p) {
#ifdef KOLMIRA_TSAN
  __tsan_acquire(const_cast<void*>(p));
#endif
}

}  // namespace platform::detail
