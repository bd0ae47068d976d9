#include "app/app_messages.h"
#include "app/kolmira_dlg.h"

namespace kolmira {

unsigned FrameThreadProc(CKolmiraDlg* dlg) {
  const platform::Event& run = *dlg->frameRunEvent;
  while (run.IsSet()) {
    // A request that finds the last one still untaken waits for it (or for the stop) instead
    // of spinning: the user-interface thread is busy with a frame or a nested loop.
    if (!dlg->Request(WM_APP_FRAME)) dlg->WaitWhileRequestPending(run);
    platform::Sleep(static_cast<unsigned>(dlg->frameDelay.load(std::memory_order_relaxed)));
  }
  return 0;
}

}  // namespace kolmira
