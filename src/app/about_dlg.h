#pragma once

#include "platform/dialog.h"

namespace kolmira {

// The About box: the icon, the name and version, a notice, OK.
class CAboutDlg : public platform::Dialog {
 public:
  CAboutDlg();
};

}  // namespace kolmira
