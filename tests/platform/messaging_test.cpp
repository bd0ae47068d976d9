#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>
#include <atomic>
#include <chrono>
#include <optional>
#include <ostream>
#include <thread>

#include <gtest/gtest.h>

#include "platform/dialog.h"
#include "platform/event.h"
#include "platform/window.h"
#include "support/case_name.h"
#include "support/wait.h"

namespace platform {
namespace {

constexpr MessageId kPing = msg::App + 0x40;

const ControlTemplate kNoControls[] = {{7, ControlKind::PushButton, "Seven", 5, 5, 40, 14}};
const DialogTemplate kPlain{1,     "Plain", 0,          0, 100, 60, 8, DialogFrame::Captioned,
                            false, false,   kNoControls};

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

// The keys a dialog answers itself: Enter presses the default push button, or gives OK where
// there is none; Escape gives Cancel. The focus is on no button, which Enter would press.
const ControlTemplate kTextOnly[] = {{3, ControlKind::Label, "Text", 5, 5, 40, 8}};
const DialogTemplate kNoDefault{2, "No default",           0,     0,     100,      60,
                                8, DialogFrame::Captioned, false, false, kTextOnly};
const ControlTemplate kNineDefault[] = {{7, ControlKind::PushButton, "Seven", 5, 5, 40, 14},
                                        {9, ControlKind::DefPushButton, "Nine", 50, 5, 40, 14}};
const DialogTemplate kDefaulted{3,     "Defaulted", 0, 0, 100, 60, 8, DialogFrame::Captioned, false,
                                false, kNineDefault};

class CommandsSeen : public Dialog {
 public:
  explicit CommandsSeen(const DialogTemplate& t) : Dialog(t) {
    for (int id : {cmd::Ok, cmd::Cancel, 7, 9}) OnCommand(id, [this, id] { seen.push_back(id); });
  }
  std::vector<int> seen;
};

struct KeyCase {
  const char* name;
  const DialogTemplate* dialog;
  Qt::Key key;
  Qt::KeyboardModifiers modifiers;
  int command;
  friend void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }
};

class DialogKeys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(DialogKeys, GiveTheirCommand) {
  CommandsSeen d(*GetParam().dialog);
  ASSERT_TRUE(d.Create(nullptr));
  d.Show(Show::Normal);
  for (QWidget* w : d.NativeWidget()->findChildren<QWidget*>()) w->clearFocus();
  QKeyEvent press(QEvent::KeyPress, GetParam().key, GetParam().modifiers);
  QCoreApplication::sendEvent(d.NativeWidget(), &press);
  EXPECT_EQ(d.seen, std::vector<int>{GetParam().command});
}

INSTANTIATE_TEST_SUITE_P(
    Keys, DialogKeys,
    ::testing::Values(
        KeyCase{"EnterWithNoDefaultIsOk", &kNoDefault, Qt::Key_Return, Qt::NoModifier, cmd::Ok},
        KeyCase{"EnterPressesTheDefault", &kDefaulted, Qt::Key_Return, Qt::NoModifier, 9},
        KeyCase{"KeypadEnterPressesTheDefault", &kDefaulted, Qt::Key_Enter, Qt::KeypadModifier, 9},
        KeyCase{"EscapeIsCancel", &kDefaulted, Qt::Key_Escape, Qt::NoModifier, cmd::Cancel}),
    kolmira::test::CaseName());

TEST(WindowRequests, AtMostOnePendingUntilTaken) {
  Pinged w;
  ASSERT_TRUE(w.Create(nullptr));
  EXPECT_TRUE(w.Request(kPing, 1));
  EXPECT_FALSE(w.Request(kPing, 2)) << "dropped while one is pending";
  QCoreApplication::sendPostedEvents();
  EXPECT_EQ(w.seen, (std::vector<WParam>{1}));
  EXPECT_TRUE(w.Request(kPing, 3)) << "taken: the next one goes through";
  QCoreApplication::sendPostedEvents();
  EXPECT_EQ(w.seen, (std::vector<WParam>{1, 3}));
}

// A requester paced by the refresh ticks makes no more requests than the display refreshes,
// and never waits for the window's thread: here that thread takes nothing until it is done.
TEST(WindowRequests, PacedByTheRefreshWithoutWaitingForTheWindowsThread) {
  Pinged w;
  ASSERT_TRUE(w.Create(nullptr));
  const RequestLine line = w.Requests();
  constexpr int kPasses = 20;
  std::atomic<bool> done{false};
  const auto start = std::chrono::steady_clock::now();
  std::thread requester([&] {
    for (int i = 0; i < kPasses; ++i) {
      line.SleepUntilNextRefreshTick();
      line.Request(kPing, static_cast<WParam>(i));
    }
    done = true;
  });
  const auto deadline = start + std::chrono::seconds(10);
  while (!done && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  const auto took = std::chrono::steady_clock::now() - start;
  const bool finishedAlone = done;
  // Lets a requester that waits for us end; one that never does fails here instead of hanging.
  ASSERT_TRUE(kolmira::test::WaitUntil([&] { return done.load(); },
                                       [] { QCoreApplication::sendPostedEvents(); }))
      << "the requester never ended";
  requester.join();
  ASSERT_TRUE(finishedAlone) << "the requester waited for the window's thread";
  // Until the window's thread reads its screen, ticks are 60 Hz apart. The second pass waits
  // for the tick after the first request; each pass after it, for a whole period.
  EXPECT_GE(took, std::chrono::microseconds((kPasses - 2) * 16'666));
  QCoreApplication::sendPostedEvents();
  EXPECT_EQ(w.seen, (std::vector<WParam>{0}))
      << "the rest were dropped while the first was pending";
}

TEST(WindowRequests, ALineOutlivesItsWindow) {
  std::optional<RequestLine> line;
  {
    Pinged w;
    ASSERT_TRUE(w.Create(nullptr));
    line = w.Requests();
    EXPECT_TRUE(line->Request(kPing));
  }  // the window goes with its request still queued
  QCoreApplication::sendPostedEvents();
  EXPECT_FALSE(line->Request(kPing)) << "no window: dropped";
  line->SleepUntilNextRefreshTick();
}

// Another thread keeps requesting while the window's desktop window is destroyed and made
// again. The gap hook holds each request between finding the desktop window and posting to
// it, where a destruction that did not wait for it would leave it posting to freed memory.
TEST(WindowRequests, RequestsRacingDestructionNeverReachAFreedWindow) {
  Pinged w;
  SetRequestGapForTesting([] { std::this_thread::sleep_for(std::chrono::microseconds(300)); });
  std::atomic<bool> done{false};
  std::thread requester([&] {
    while (!done.load()) w.Request(kPing);
  });
  for (int i = 0; i < 200; ++i) {
    ASSERT_TRUE(w.Create(nullptr));
    std::this_thread::sleep_for(std::chrono::microseconds(200));
    QCoreApplication::sendPostedEvents();
    w.Destroy();
  }
  done = true;
  requester.join();
  SetRequestGapForTesting(nullptr);
  QCoreApplication::sendPostedEvents();
  EXPECT_FALSE(w.seen.empty()) << "requests got through between the destructions";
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
