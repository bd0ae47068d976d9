#include <QEventLoop>
#include <QLabel>
#include <QScrollBar>
#include <QTimer>
#include <chrono>
#include <thread>

#include "app_fixture.h"
#include "panel/control_dlg.h"
#include "render/window_target.h"
#include "res/resources.h"
#include "support/wait.h"

namespace kolmira::test {
namespace {

class FrameClockTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    dlg->StopFrameClock();
  }
  // Runs the loop until the window has taken `n` frame requests in all.
  void WaitForFrames(int n) {
    ASSERT_TRUE(WaitUntil([&] { return factory->targetsMade >= n; }, [] { ProcessEvents(); }))
        << "no frame " << n;
  }
  // Hands the main window exactly the messages queued for it so far.
  void DeliverQueued() { QCoreApplication::sendPostedEvents(dlg->NativeWidget(), 0); }
};

TEST_F(FrameClockTest, RequestsNeverPileUp) {
  dlg->StartFrameClock();
  WaitForFrames(1);
  const int before = factory->targetsMade;
  // The user-interface thread is busy for a while: at delay 0 the clock would have asked for
  // hundreds of frames by now.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  DeliverQueued();
  EXPECT_EQ(factory->targetsMade, before + 1) << "one pending request at most";
  dlg->StopFrameClock();
}

TEST_F(FrameClockTest, StopDuringASleepEndsTheThreadWithNoFurtherRequest) {
  dlg->SetFrameDelay(150);
  dlg->StartFrameClock();
  WaitForFrames(1);  // the thread now sleeps its 150 ms
  dlg->StopFrameClock();
  EXPECT_FALSE(dlg->FrameThreadRunning());
  DeliverQueued();
  ProcessEvents();
  EXPECT_EQ(factory->targetsMade, 1);
}

TEST_F(FrameClockTest, StopWhileARequestIsPendingLetsTheThreadEnd) {
  dlg->StartFrameClock();
  WaitForFrames(1);
  std::this_thread::sleep_for(std::chrono::milliseconds(50));  // a request now waits untaken
  dlg->StopFrameClock();                                       // must not wait for it to be taken
  EXPECT_FALSE(dlg->FrameThreadRunning());
  const int made = factory->targetsMade;
  ProcessEvents();
  EXPECT_EQ(factory->targetsMade, made) << "the request that got through composes nothing";
}

TEST_F(FrameClockTest, ThreadStartedWithTheClockOffEndsAtOnceWithoutARequest) {
  EXPECT_EQ(FrameThreadProc(dlg.get()), 0u);
  ProcessEvents();
  EXPECT_EQ(factory->targetsMade, 0);
}

// The program's own window target, counting the frames it is asked for.
class CountingFactory final : public platform::RenderFactory {
 public:
  std::unique_ptr<platform::RenderTarget> CreateWindowTarget(platform::Window& window, int w,
                                                             int h) override {
    ++made;
    return real_.CreateWindowTarget(window, w, h);
  }
  int made = 0;

 private:
  render::WindowRenderFactory real_;
};

// Runs the user-interface thread's loop, timers and frame requests and all, for a while.
double RunFor(std::chrono::milliseconds span) {
  const auto start = std::chrono::steady_clock::now();
  QEventLoop loop;
  QTimer::singleShot(span, &loop, &QEventLoop::quit);
  loop.exec();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Frames at the display's refresh share the user-interface thread with the panel's timers: at
// the shortest delay and the fastest cycle interval the cycle point still steps at the timer
// floor's 100 a second, while frames come at the 60 Hz refresh and no faster.
TEST(FramePacing, CountCyclingKeepsTheTimerFloorWhileFramesRun) {
#if defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "rates in real time: under the thread checker a frame outlasts a refresh";
#endif
  auto f = std::make_unique<CountingFactory>();
  CountingFactory& frames = *f;
  WalkingRandom random;
  CKolmiraDlg dlg(std::move(f), &random);
  ASSERT_TRUE(dlg.CreateForTesting());
  QWidget* panel = dlg.Panel()->NativeWidget();
  const auto drag = [panel](int id, int value) {
    auto* bar = panel->findChild<QScrollBar*>(QString::number(id));
    ASSERT_NE(bar, nullptr) << id;
    // From the other end, so that the drag moves wherever the thumb starts; the top is the
    // maximum.
    bar->setSliderDown(true);
    bar->setSliderPosition(value - bar->minimum() < bar->maximum() - value ? bar->minimum()
                                                                           : bar->maximum());
    bar->setSliderPosition(bar->minimum() + bar->maximum() - value);
    bar->setSliderDown(false);
  };
  const auto cyclePoint = [panel] {
    return panel->findChild<QLabel*>(QString::number(res::kCyclePointTextId))->text().toInt();
  };
  drag(res::kMaxCountSliderId, 1000);  // room to climb without turning
  drag(res::kDelaySliderId, 1);
  drag(res::kCycleSliderId, 2);
  ASSERT_EQ(dlg.FrameDelay(), 1);
  dlg.StartFrameClock();
  RunFor(std::chrono::milliseconds(300));  // frames and ticks under way

  const int pointBefore = cyclePoint();
  const int framesBefore = frames.made;
  const double took = RunFor(std::chrono::milliseconds(1500));
  const double steps = (cyclePoint() - pointBefore) / took;
  const double fps = (frames.made - framesBefore) / took;
  dlg.StopFrameClock();
  EXPECT_GE(steps, 70.0) << "cycle steps a second; frames a second: " << fps;
  EXPECT_LE(fps, 60.0 * 1.1) << "frames a second";
  EXPECT_GE(fps, 30.0) << "frames a second";
}

}  // namespace
}  // namespace kolmira::test
