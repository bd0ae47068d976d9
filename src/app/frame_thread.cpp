#include "app/app_messages.h"
#include "app/kolmira_dlg.h"

namespace kolmira {

// Waits only for the clock (the refresh tick, then frameDelay), never for the user-interface
// thread, so a stop from that thread, or from the end of the process, finds it ending within a
// refresh period and one delay.
unsigned FrameThreadProc(CKolmiraDlg* dlg) {
  const platform::Event& run = *dlg->frameRunEvent;
  const platform::RequestLine frames = dlg->Requests();
  for (;;) {
    // Frames come no faster than the display refreshes. A request that finds the last one
    // still untaken is dropped; the next tick makes a new one.
    frames.SleepUntilNextRefreshTick();
    if (!run.IsSet()) return 0;
    frames.Request(WM_APP_FRAME);
    platform::Sleep(static_cast<unsigned>(dlg->frameDelay.load(std::memory_order_relaxed)));
  }
}

}  // namespace kolmira
