#pragma once

#include <atomic>

namespace platform {

// A manual-reset event: set and reset from any thread, tested without waiting.
class Event {
 public:
  explicit Event(bool initiallySet = false) : set_(initiallySet) {}
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;

  void Set();
  void Reset();
  // Reset if set, else set: a test and then one of the two, so only one thread may toggle.
  void Toggle();
  // The zero-wait test: is it signalled now?
  bool IsSet() const { return set_.load(std::memory_order_acquire); }

 private:
  std::atomic<bool> set_;
};

}  // namespace platform
