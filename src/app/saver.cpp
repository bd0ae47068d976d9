#include "app/saver.h"

#include <poll.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>

#include "model/count_cycle.h"
#include "model/rect_store.h"
#include "platform/application.h"
#include "platform/thread.h"
#include "platform/window.h"
#include "platform/x11_surface.h"
#include "render/frame.h"
#include "render/window_target.h"

namespace kolmira {

namespace {

using Clock = std::chrono::steady_clock;
using res::Setting;

// A descriptor closed with its owner.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

// The frame clock of a run without the main window, on a thread of its own as the main
// window's is: at the display's refresh, then the delay, it makes a frame due, and the drawing
// thread hears of it through a descriptor. A frame still due is not made due again. Stopping
// wakes the thread from either wait, so it ends at once.
class SaverClock {
 public:
  explicit SaverClock(const std::atomic<std::int32_t>& delay)
      : delay_(delay), due_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
    if (due_.get() >= 0) thread_ = platform::Thread::StartLowestPriority([this] { return Run(); });
  }
  ~SaverClock() { Stop(); }
  SaverClock(const SaverClock&) = delete;
  SaverClock& operator=(const SaverClock&) = delete;

  bool Running() const { return thread_ != nullptr; }
  int FileDescriptor() const { return due_.get(); }
  // The drawing thread takes the due frame.
  void Take() {
    std::uint64_t count = 0;
    (void)!read(due_.get(), &count, sizeof count);
    pending_.store(false, std::memory_order_release);
  }
  void Stop() {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;
    }
    wake_.notify_all();
    if (thread_) {
      thread_->Join();
      thread_.reset();
    }
  }

 private:
  // Frames come no faster than a 60 Hz display refreshes, on its ticks.
  static constexpr Clock::duration kRefresh = std::chrono::microseconds(16667);

  // False once told to stop.
  bool WaitUntil(Clock::time_point t) {
    std::unique_lock<std::mutex> lock(mutex_);
    return !wake_.wait_until(lock, t, [this] { return stop_; });
  }

  unsigned Run() {
    const Clock::time_point epoch = Clock::now();
    Clock::time_point tick = epoch;
    for (;;) {
      if (!WaitUntil(tick)) return 0;
      if (!pending_.exchange(true, std::memory_order_acq_rel)) {
        const std::uint64_t one = 1;
        (void)!write(due_.get(), &one, sizeof one);
      }
      const auto delay = std::chrono::milliseconds(delay_.load(std::memory_order_relaxed));
      if (!WaitUntil(Clock::now() + delay)) return 0;
      tick = epoch + ((Clock::now() - epoch) / kRefresh + 1) * kRefresh;
    }
  }

  const std::atomic<std::int32_t>& delay_;
  Descriptor due_;
  std::atomic<bool> pending_{false};
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stop_ = false;
  std::unique_ptr<platform::Thread> thread_;
};

std::string Hex(std::uint32_t id) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%x", id);
  return text;
}

}  // namespace

int RunSaver(const StartOptions& start, const std::string& name) {
  auto fail = [&](const std::string& why) {
    std::fprintf(stderr, "%s: %s\n", name.c_str(), why.c_str());
    return 1;
  };

  std::uint32_t window = platform::X11Surface::kRootWindow;
  std::string place = "on the root window";
  const char* saverWindow = std::getenv("XSCREENSAVER_WINDOW");
  if (start.where == StartOptions::Where::HandedWindow) {
    window = start.windowId;
    place = "in window " + Hex(window);
  } else if (saverWindow && *saverWindow) {
    window = ParseWindowId(saverWindow);
    if (window == 0)
      return fail(std::string("XSCREENSAVER_WINDOW names no window: '") + saverWindow + "'.");
    place = "in the screen saver's window " + Hex(window);
  }
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  const std::string noRoot =
      "--root draws on the root window of an X11 desktop; under Wayland the desktop shows none.";
  if (window == platform::X11Surface::kRootWindow && wayland && *wayland) return fail(noRoot);

  // A display that goes away is found by the connection, not ended by the signal of a write.
  platform::IgnoreBrokenPipes();
  // SIGTERM and SIGINT are read from a descriptor, by the drawing thread between frames; they
  // are blocked before the frame clock's thread starts, so that it inherits the block.
  sigset_t ending;
  sigemptyset(&ending);
  sigaddset(&ending, SIGTERM);
  sigaddset(&ending, SIGINT);
  pthread_sigmask(SIG_BLOCK, &ending, nullptr);
  const Descriptor endings(signalfd(-1, &ending, SFD_CLOEXEC | SFD_NONBLOCK));

  std::string error;
  std::unique_ptr<platform::X11Surface> surface =
      platform::X11Surface::Open(start.display, window, &error);
  if (!surface) return fail("cannot draw " + place + ": " + error + ".");
  if (surface->IsRoot() && surface->OnXWayland()) return fail(noRoot);

  const res::StartValues& values = start.values;
  CRandomSource random;
  CRandomSource::SeedFromTime();
  render::FrameModel model{TheRectStore(), random};
  model.settings = ColourSettingsOf(values);
  model.maxRects = values.Value(Setting::MaxCount);
  model.grid = values.grid;
  model.generate = true;

  // Count cycling as the panel's cycle timer ticks it: the count between 1 and the chosen
  // maximum, held to the slider's range.
  const int cycleMs = values.Value(Setting::Cycle);
  const bool cycling = cycleMs > 1;
  const auto cycleInterval = std::chrono::milliseconds(
      std::max<unsigned>(static_cast<unsigned>(cycleMs), platform::kShortestTimerMs));
  const res::SliderSetting& count = res::SliderOf(Setting::MaxCount);
  CountCycle cycle;
  Clock::time_point nextCycle = Clock::now() + cycleInterval;

  const std::atomic<std::int32_t> delay{values.Value(Setting::Delay)};
  SaverClock clock(delay);
  if (!clock.Running() || endings.get() < 0) return fail("cannot start the frame clock.");
  render::WindowRenderFactory factory;

  for (;;) {
    int timeout = -1;
    if (cycling) {
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(nextCycle - Clock::now());
      timeout = static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0));
    }
    pollfd watched[] = {{endings.get(), POLLIN, 0},
                        {surface->FileDescriptor(), POLLIN, 0},
                        {clock.FileDescriptor(), POLLIN, 0}};
    if (poll(watched, 3, timeout) < 0) continue;  // EINTR: a signal of another kind
    if (watched[0].revents) break;
    surface->Dispatch();
    if (surface->Gone()) break;
    if (cycling && Clock::now() >= nextCycle) {
      model.maxRects =
          std::clamp(cycle.Step(values.Value(Setting::MaxCount)), count.min, count.max);
      nextCycle += cycleInterval;
      if (nextCycle < Clock::now()) nextCycle = Clock::now() + cycleInterval;
    }
    if (watched[2].revents) {
      clock.Take();
      std::unique_ptr<platform::RenderTarget> target =
          factory.CreateSurfaceTarget(*surface, surface->Width(), surface->Height());
      if (target) render::ComposeFrame(*target, model);
      target.reset();
      // The frame's wait for the server may have read X's events.
      surface->Dispatch();
      if (surface->Gone()) break;
    }
  }
  clock.Stop();
  // As the main window's run reports it (platform::RunApplication).
  if (surface->DisplayLost()) return fail("the display was lost");
  return 0;
}

}  // namespace kolmira
