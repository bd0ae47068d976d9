#pragma once

#include <optional>
#include <string>

#include "platform/command_line.h"

namespace platform {

class Window;

// The one application object. Make it as a global; RunApplication then prepares the desktop
// and calls InitInstance, and the process ends when that returns.
class Application {
 public:
  Application();
  virtual ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  virtual bool InitInstance() = 0;
  // The program's own options (AppIdentity::options), before any display is touched. Returns
  // why they are refused, as a sentence, or nothing to go on.
  virtual std::string TakeCommandLine(const CommandLine&) { return {}; }
  // Runs the program without the toolkit, in place of InitInstance, when the command line asked
  // for it: the exit code. Nothing: the toolkit starts and InitInstance runs.
  virtual std::optional<int> RunWithoutToolkit(const AppIdentity&) { return std::nullopt; }
  // Runs when the process is ended from under InitInstance: the window system lost its display
  // and the toolkit called exit(). It runs on the thread that called exit, before anything of
  // the process is torn down: stop and join the worker threads here.
  virtual void OnForcedEnd() {}

  static Application* Instance();
  // The executable's file name without its extension.
  static std::string Name();

  // Asks the session manager to restart the program with the session.
  void RequestRestartWithSession();
  // Names the root under which settings would live; nothing is read or written.
  void SetOrganisation(const std::string& name);

  void SetMainWindow(Window* window) { mainWindow_ = window; }
  Window* MainWindow() const { return mainWindow_; }

 private:
  Window* mainWindow_ = nullptr;
};

// Sets the program's identity, reads its command line and checks that a display can be
// reached; then runs the application object. Returns the process's exit code. If the display
// goes away meanwhile, the process ends with exit code 1 and one line on standard error saying
// so.
int RunApplication(int argc, char** argv, const AppIdentity& identity);

// Whether the program is a Wayland client (not one of X, XWayland's included).
bool OnWayland();

// A write to a display connection that has closed fails instead of ending the process with
// SIGPIPE, so that the loss is found and reported (application.cpp says what this works round).
void IgnoreBrokenPipes();

}  // namespace platform
