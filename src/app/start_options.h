#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "model/colour_settings.h"
#include "platform/command_line.h"
#include "res/settings.h"

namespace kolmira {

// What the command line asks of a run: the sliders' starting values, and where the picture
// goes.
struct StartOptions {
  enum class Where {
    MainWindow,    // the main window and the panel
    HandedWindow,  // an existing window, by its id
    Root,          // the screen saver's window, else the root window
  };
  res::StartValues values;
  Where where = Where::MainWindow;
  std::uint32_t windowId = 0;  // for HandedWindow
  std::string display;         // the -display value, empty for $DISPLAY
};

// An option that sets one slider, or a centre and a width (CENTRE:WIDTH).
struct SettingOption {
  const char* name;       // without the dashes
  const char* valueName;  // for --help
  const char* what;       // for --help
  res::Setting first;
  std::optional<res::Setting> width;
};
// Every option that sets a slider.
std::span<const SettingOption> SettingOptions();

// The program's own options, for the command line to take and --help to list.
std::vector<platform::ProgramOption> ProgramOptions();

// Reads the options the command line took into `start`. Returns why they are refused (one
// sentence naming the option and what it takes), or nothing.
std::string ReadStartOptions(const platform::CommandLine& line, StartOptions& start);

// Reads a window id, decimal or 0x hex; 0 when it is none.
std::uint32_t ParseWindowId(const std::string& text);

// The colour settings that the colour and alpha sliders describe at these values.
ColourSettings ColourSettingsOf(const res::StartValues& values);

}  // namespace kolmira
