/*
 * Runs a body on a std::thread that lowers its own priority first, and joins it when its owner is
 * destroyed, if not before.
 */
#include "platform/thread.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>

namespace platform {

std::unique_ptr<Thread> Thread::StartLowestPriority(std::function<unsigned()> body) {
  std::unique_ptr<Thread> t(new Thread);
  try {
    t->thread_ = std::thread([body = std::move(body)] {
      // Nice 19 is the lowest a user may give a thread on Linux.
      setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), 19);
      // The body's return value is dropped.
      body();
    });
  } catch (const std::system_error&) {
    return nullptr;
  }
  return t;
}

Thread::~Thread() { Join(); }

void Thread::Join() {
  // A repeated Join does nothing; joining from the worker itself would throw.
  if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
}

void Sleep(unsigned milliseconds) {
  if (milliseconds == 0) {
    // Zero gives up the turn without a timed wait.
    std::this_thread::yield();
  } else {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
  }
}

}  // namespace platform
