#pragma once

#include <functional>
#include <memory>
#include <thread>

namespace platform {

// A joinable worker thread at the lowest priority the desktop allows a user.
class Thread {
 public:
  // nullptr when the thread cannot be started.
  static std::unique_ptr<Thread> StartLowestPriority(std::function<unsigned()> body);
  ~Thread();  // joins
  void Join();
  bool Joinable() const { return thread_.joinable(); }
  unsigned ExitCode() const { return exitCode_; }

 private:
  Thread() = default;
  std::thread thread_;
  unsigned exitCode_ = 0;
};

void Sleep(unsigned milliseconds);

}  // namespace platform
