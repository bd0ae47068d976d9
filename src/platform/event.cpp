#include "platform/event.h"

#include "platform/wake.h"

namespace platform {

void Event::Set() {
  set_.store(true, std::memory_order_release);
  detail::WakeAll();
}

void Event::Reset() {
  set_.store(false, std::memory_order_release);
  detail::WakeAll();
}

void Event::Toggle() {
  if (IsSet()) {
    Reset();
  } else {
    Set();
  }
}

namespace detail {

std::mutex& WakeMutex() {
  static std::mutex m;
  return m;
}

std::condition_variable& WakeCondition() {
  static std::condition_variable cv;
  return cv;
}

void WakeAll() {
  // Taking the mutex orders the change before any waiter's next test of its predicate.
  { std::lock_guard<std::mutex> lock(WakeMutex()); }
  WakeCondition().notify_all();
}

}  // namespace detail
}  // namespace platform
