#include "app/kolmira_app.h"

#include "app/kolmira_dlg.h"

namespace kolmira {

bool CKolmiraApp::InitInstance() {
  RequestRestartWithSession();
  SetOrganisation("Local AppWizard-Generated Applications");
  {
    CKolmiraDlg dlg;
    SetMainWindow(&dlg);
    dlg.RunModal();
    SetMainWindow(nullptr);
  }  // the destructor stops the frame clock if the window ended without closing
  return false;
}

void CKolmiraApp::OnForcedEnd() {
  // InitInstance made the main window, so it is ours.
  if (auto* dlg = static_cast<CKolmiraDlg*>(MainWindow())) dlg->StopFrameClock();
}

}  // namespace kolmira
