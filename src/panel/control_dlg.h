#pragma once

#include <cstdint>

#include "model/colour_settings.h"
#include "platform/dialog.h"

namespace kolmira {

// The control panel: a modeless dialog whose sliders steer the running picture.
class ControlDlg : public platform::Dialog {
 public:
  ControlDlg();
  ~ControlDlg() override;

  // The number of stored rectangles, shown unless Exit was pressed.
  void ShowRectCount(std::int32_t count);

  ColourSettings settings;
  std::int32_t userMax = 1;
  std::int32_t exitFlag = 0;

 protected:
  bool OnInitDialog() override;
};

}  // namespace kolmira
