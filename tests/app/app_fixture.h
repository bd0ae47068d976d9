#pragma once

#include <QCoreApplication>
#include <memory>

#include <gtest/gtest.h>

#include "app/app_messages.h"
#include "app/kolmira_dlg.h"
#include "model/rect_store.h"
#include "support/recording_target.h"

namespace kolmira::test {

// Draws that walk through every value: the generator makes rectangles of all sorts.
class WalkingRandom final : public RandomSource {
 public:
  // Unsigned, so that the step wraps instead of overflowing.
  int Draw() override {
    next_ = (next_ * 1103515245u + 12345u) & 0x7FFFu;
    return static_cast<int>(next_);
  }

 private:
  unsigned next_ = 1;
};

inline void ProcessEvents() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

// A main window made as a run makes it, on a recording factory, with no frame clock: a test
// hands it frames. Its panel is the real one.
class MainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto f = std::make_unique<RecordingFactory>();
    factory = f.get();
    factory->SetCanvasSize({400.0f, 300.0f});
    dlg = std::make_unique<CKolmiraDlg>(std::move(f), &random);
    ASSERT_TRUE(dlg->CreateForTesting());
    ProcessEvents();  // the panel's first paint hands its settings over
    dlg->RunFramesWithoutClockForTesting();
    factory->log->clear();
  }
  void TearDown() override {
    if (dlg) dlg->StopFrameClock();
    dlg.reset();
    ProcessEvents();
  }

  void Frame() { dlg->Send(WM_APP_FRAME); }
  std::uint64_t StoreSize() const { return TheRectStore().size(); }

  WalkingRandom random;
  RecordingFactory* factory = nullptr;
  std::unique_ptr<CKolmiraDlg> dlg;
};

}  // namespace kolmira::test
