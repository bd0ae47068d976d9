#pragma once

#include "platform/application.h"

namespace kolmira {

class CKolmiraApp : public platform::Application {
 public:
  // Runs the main window modally; when it ends, so does the program.
  bool InitInstance() override;
};

}  // namespace kolmira
