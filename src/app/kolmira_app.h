#pragma once

#include "app/start_options.h"
#include "platform/application.h"

namespace kolmira {

class CKolmiraApp : public platform::Application {
 public:
  // The options of the command line: the sliders' starting values, and where to draw.
  std::string TakeCommandLine(const platform::CommandLine& line) override;
  // Given a window to draw in, the program runs there, without the toolkit.
  std::optional<int> RunWithoutToolkit(const platform::AppIdentity& identity) override;
  // Runs the main window modally; when it ends, so does the program.
  bool InitInstance() override;
  // The display went away under the running window: its frame clock stops before the process
  // ends.
  void OnForcedEnd() override;

 private:
  StartOptions start_;
};

}  // namespace kolmira
