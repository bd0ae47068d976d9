#pragma once

#include <chrono>
#include <thread>

namespace kolmira::test {

// Runs `step` (the event loop, say) until `done` holds or `limit` has passed, and tells which.
// Every wait in a test goes through here, so that a wait for something that never comes fails
// the test instead of hanging it.
template <class Done, class Step>
bool WaitUntil(Done done, Step step, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    step();
    std::this_thread::yield();
  }
  return true;
}

}  // namespace kolmira::test
