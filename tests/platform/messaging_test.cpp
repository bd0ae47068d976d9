#include <QCoreApplication>
#include <atomic>
#include <thread>

#include <gtest/gtest.h>

#include "platform/dialog.h"
#include "platform/event.h"
#include "platform/window.h"
#include "support/wait.h"

namespace platform {
namespace {

constexpr MessageId kPing = msg::App + 0x40;

const ControlTemplate kNoControls[] = {{7, ControlKind::PushButton, "Seven", 5, 5, 40, 14}};
const DialogTemplate kPlain{1, "Plain", 0, 0, 100, 60, 8, DialogFrame::Captioned, false, false, kNoControls};

// A window that counts its pings and remembers their parameters in order.
class Pinged : public Dialog {
 public:
  Pinged() : Dialog(kPlain) {
    On(kPing, [this](WParam w, LParam) {
      seen.push_back(w);
      return LResult{0};
    });
  }
  std::vector<WParam> seen;
};

int freed = 0;
void CountFree(WParam, LParam) { ++freed; }

TEST(WindowMessages, PostIsQueuedInOrderAndSendIsDirect) {
  Pinged w;
  ASSERT_TRUE(w.Create(nullptr));
  w.Post(kPing, 1);
  w.Post(kPing, 2);
  w.Send(kPing, 3);
  EXPECT_EQ(w.seen, (std::vector<WParam>{3}));
  QCoreApplication::sendPostedEvents();
  EXPECT_EQ(w.seen, (std::vector<WParam>{3, 1, 2}));
}

TEST(WindowMessages, UndeliveredPostsAreFreed) {
  freed = 0;
  {
    Pinged w;
    EXPECT_FALSE(w.Post(kPing, 1, 0, &CountFree)) << "no window yet";
    EXPECT_EQ(freed, 1);
    ASSERT_TRUE(w.Create(nullptr));
    EXPECT_TRUE(w.Post(kPing, 2, 0, &CountFree));
    EXPECT_TRUE(w.Post(kPing, 3, 0, &CountFree));
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(freed, 1) << "a delivered message belongs to its handler";
    EXPECT_TRUE(w.Post(kPing, 4, 0, &CountFree));
  }  // destroyed with one still queued
  QCoreApplication::sendPostedEvents();
  EXPECT_EQ(freed, 2);
}

TEST(WindowMessages, SendToAWindowThatIsGoneDoesNothing) {
  Pinged w;
  ASSERT_TRUE(w.Create(nullptr));
  w.Destroy();
  EXPECT_EQ(w.Send(kPing, 1), 0);
  EXPECT_TRUE(w.seen.empty());
}

TEST(WindowMessages, CommandsGoToTheirRowElseTheDefault) {
  Pinged w;
  ASSERT_TRUE(w.Create(nullptr));
  w.Show(Show::Normal);
  ASSERT_TRUE(w.IsVisible());
  w.Send(msg::Command, 7);  // no row: the default ignores it
  EXPECT_TRUE(w.IsVisible());
  w.Send(msg::Close);  // the close box: Cancel, which hides a modeless dialog
  EXPECT_FALSE(w.IsVisible());
  EXPECT_TRUE(w.Exists());
}

TEST(WindowRequests, AtMostOnePendingAndWaitersWakeWhenTakenOrStopped) {
  Pinged w;
  ASSERT_TRUE(w.Create(nullptr));
  Event run(true);
  EXPECT_TRUE(w.Request(kPing, 1));
  EXPECT_FALSE(w.Request(kPing, 2)) << "dropped while one is pending";

  std::atomic<bool> woke{false};
  std::thread waiter([&] {
    w.WaitWhileRequestPending(run);
    woke = true;
  });
  if (!kolmira::test::WaitUntil([&] { return !w.seen.empty(); },
                                [] { QCoreApplication::sendPostedEvents(); })) {
    ADD_FAILURE() << "the request never arrived";
    run.Reset();  // stops the waiter
  }
  waiter.join();  // taken: the waiter returns
  EXPECT_TRUE(woke);
  EXPECT_EQ(w.seen, (std::vector<WParam>{1}));

  EXPECT_TRUE(w.Request(kPing, 3));
  std::thread stopped([&] { w.WaitWhileRequestPending(run); });
  run.Reset();  // the stop: the waiter returns though the request is still pending
  stopped.join();
  QCoreApplication::sendPostedEvents();
  EXPECT_EQ(w.seen, (std::vector<WParam>{1, 3}));
}

TEST(WindowTimers, RestartAndFloor) {
  Pinged w;
  ASSERT_TRUE(w.Create(nullptr));
  w.SetTimer(5, 2);
  EXPECT_TRUE(w.TimerRunning(5));
  EXPECT_EQ(w.TimerInterval(5), 10u) << "intervals below 10 ms become 10 ms";
  w.SetTimer(5, 400);
  EXPECT_EQ(w.TimerInterval(5), 400u);
  w.KillTimer(5);
  w.KillTimer(5);  // harmless
  EXPECT_FALSE(w.TimerRunning(5));
}

TEST(Events, ManualResetStaysUntilReset) {
  Event e;
  EXPECT_FALSE(e.IsSet());
  e.Set();
  EXPECT_TRUE(e.IsSet());
  EXPECT_TRUE(e.IsSet()) << "a test does not reset it";
  e.Reset();
  EXPECT_FALSE(e.IsSet());
}

}  // namespace
}  // namespace platform
