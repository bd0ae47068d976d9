#pragma once

#include "platform/application.h"

namespace kolmira {

class CKolmiraApp : public platform::Application {
 public:
  // Runs the main window modally; when it ends, so does the program.
  bool InitInstance() override;
  // The display went away under the running window: its frame clock stops before the process
  // ends.
  void OnForcedEnd() override;
};

}  // namespace kolmira
