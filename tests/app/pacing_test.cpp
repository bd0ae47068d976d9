// How the frame clock paces the frames: it sleeps the delay the panel set between requests, and
// the window counts a request as taken when it starts the frame, not when the frame is done.
#include <chrono>
#include <thread>

#include "app_fixture.h"
#include "support/wait.h"

namespace kolmira::test {
namespace {

class PacingTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    dlg->StopFrameClock();
  }
  // The frames the window composes while the loop runs for `span`.
  int FramesIn(std::chrono::milliseconds span) {
    const int before = factory->targetsMade;
    WaitUntil([] { return false; }, [] { ProcessEvents(); }, span);
    return factory->targetsMade - before;
  }
};

// A delay of 100 ms allows about ten frames a second; sleeping 0 instead would make it the
// display's rate or more. The bounds are a factor off either way.
TEST_F(PacingTest, TheClockSleepsTheDelayBetweenFrames) {
  dlg->SetFrameDelay(100);
  dlg->StartFrameClock();
  ASSERT_TRUE(WaitUntil([&] { return factory->targetsMade > 0; }, [] { ProcessEvents(); }));
  const int frames = FramesIn(std::chrono::seconds(1));
  dlg->StopFrameClock();
  EXPECT_GE(frames, 3) << "frames go on";
  EXPECT_LE(frames, 20) << "in one second at a delay of 100 ms";
}

// While a frame runs, the request that started it is already taken: the clock may queue the
// next one, so the period is the longer of frame and delay, not their sum.
TEST_F(PacingTest, ARequestCountsAsTakenWhenItsFrameStarts) {
  std::vector<bool> accepted;
  factory->onTarget = [&](platform::Window& w) { accepted.push_back(w.Request(WM_APP_FRAME)); };
  dlg->RunFramesWithoutClockForTesting();
  ASSERT_TRUE(dlg->Request(WM_APP_FRAME));
  ASSERT_TRUE(WaitUntil([&] { return !accepted.empty(); }, [] { ProcessEvents(); }));
  EXPECT_TRUE(accepted[0]) << "a request made during the frame was refused: its own still counted";
  if (accepted[0]) {
    EXPECT_TRUE(WaitUntil([&] { return accepted.size() >= 2; }, [] { ProcessEvents(); }))
        << "the request made during the frame starts the next one";
  }
  factory->onTarget = nullptr;
  dlg->StopFrameClock();
  ProcessEvents();
}

}  // namespace
}  // namespace kolmira::test
