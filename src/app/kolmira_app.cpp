#include "app/kolmira_app.h"

#include "app/kolmira_dlg.h"
#include "app/saver.h"

namespace kolmira {

std::string CKolmiraApp::TakeCommandLine(const platform::CommandLine& line) {
  return ReadStartOptions(line, start_);
}

std::optional<int> CKolmiraApp::RunWithoutToolkit(const platform::AppIdentity& identity) {
  if (start_.where == StartOptions::Where::MainWindow) return std::nullopt;
  return RunSaver(start_, identity.name);
}

bool CKolmiraApp::InitInstance() {
  RequestRestartWithSession();
  SetOrganisation("Local AppWizard-Generated Applications");
  {
    CKolmiraDlg dlg;
    dlg.SetStartValues(start_.values);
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
