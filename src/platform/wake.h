#pragma once

#include <condition_variable>
#include <mutex>

// One process-wide condition that cross-thread waits sleep on: anything a waiter may be waiting
// for (an event changing, a request being taken) wakes it.
namespace platform::detail {
std::mutex& WakeMutex();
std::condition_variable& WakeCondition();
void WakeAll();
}  // namespace platform::detail
