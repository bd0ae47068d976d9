// A panel that cannot be made is reported, and the program goes on without it.
#include <string>
#include <vector>

#include "panel/panel_fixture.h"
#include "platform/message_box.h"

namespace kolmira::test {
namespace {

// Fails the panel's creation, which comes after the main window's own.
class MainWithoutPanel : public RecordingMain {
 protected:
  bool OnInitDialog() override {
    platform::Dialog::FailNextCreateForTesting();
    return RecordingMain::OnInitDialog();
  }
};

// Message boxes recorded instead of shown, for the life of the scope.
struct MessageBoxRecorder {
  MessageBoxRecorder() {
    platform::SetMessageBoxHook([this](const std::string& text) { texts.push_back(text); });
  }
  ~MessageBoxRecorder() { platform::SetMessageBoxHook(nullptr); }
  std::vector<std::string> texts;
};

TEST(PanelCreation, FailureIsReportedAndTheProgramGoesOn) {
  MessageBoxRecorder boxes;
  {
    MainWithoutPanel main;
    ASSERT_TRUE(main.CreateForTesting(/*startFrameClock=*/true));
    EXPECT_EQ(boxes.texts, std::vector<std::string>{"Error creating Dialog"});

    // Start-up went on to its last step.
    EXPECT_TRUE(main.FrameThreadRunning());
    EXPECT_TRUE(main.FramesRunning());
    ASSERT_NE(main.Panel(), nullptr);
    EXPECT_FALSE(main.Panel()->Exists());
    EXPECT_EQ(main.MaxRects(), 500);

    // What reaches for the panel does nothing; nothing was handed over.
    main.Send(WM_APP_RECT_COUNT, 12, 0);
    main.Send(platform::msg::RButtonUp, 0, 0);
    Settle();
    EXPECT_EQ(main.Settings(), ColourSettings{});
    EXPECT_TRUE(main.received.empty());
    EXPECT_TRUE(main.Exists());
    main.StopFrameClock();
  }
}

}  // namespace
}  // namespace kolmira::test
