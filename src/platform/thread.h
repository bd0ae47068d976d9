#pragma once

#include <functional>
#include <memory>
#include <thread>

namespace platform {

// A worker thread at the lowest priority the desktop allows a user. Whoever owns it ends it:
// the body must return once told to (by whatever it tests), and Join, or the destructor, then
// waits for that. Join from any thread but the worker's own.
class Thread {
 public:
  // nullptr when the thread cannot be started.
  static std::unique_ptr<Thread> StartLowestPriority(std::function<unsigned()> body);
  ~Thread();  // joins
  void Join();

 private:
  Thread() = default;
  std::thread thread_;
};

void Sleep(unsigned milliseconds);

}  // namespace platform
