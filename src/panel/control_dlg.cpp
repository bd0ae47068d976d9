// Placeholder until the control panel lands: an empty panel.
#include "panel/control_dlg.h"

#include "res/resources.h"

namespace kolmira {

ControlDlg::ControlDlg() : platform::Dialog(res::ControlTemplate()) {}
ControlDlg::~ControlDlg() = default;

bool ControlDlg::OnInitDialog() { return Dialog::OnInitDialog(); }

void ControlDlg::ShowRectCount(std::int32_t) {}

}  // namespace kolmira
