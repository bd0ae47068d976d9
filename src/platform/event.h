#pragma once

#include <atomic>

namespace platform {

// A manual-reset event: set, reset and tested without waiting, from any thread, while it lives.
// Nothing waits on it: a thread that must notice a reset tests it between its own bounded sleeps.
class Event {
 public:
  explicit Event(bool initiallySet = false) : set_(initiallySet) {}
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;

  void Set() { set_.store(true, std::memory_order_release); }
  void Reset() { set_.store(false, std::memory_order_release); }
  // Reset if set, else set: a test and then one of the two, so only one thread may toggle.
  void Toggle() {
    if (IsSet()) {
      Reset();
    } else {
      Set();
    }
  }
  // The zero-wait test: is it signalled now?
  bool IsSet() const { return set_.load(std::memory_order_acquire); }

 private:
  std::atomic<bool> set_;
};

}  // namespace platform
