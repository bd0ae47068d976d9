#include <thread>

#include "app_fixture.h"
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
  dlg->StopFrameClock();  // must not wait for it to be taken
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

}  // namespace
}  // namespace kolmira::test
