#pragma once

#include <string>
#include <utility>
#include <vector>

namespace platform {

// An option of the program's own: a switch, or one that takes a value (given again, it is taken
// again).
struct ProgramOption {
  std::string name;       // without the dashes
  std::string valueName;  // empty: a switch
  std::string help;
};

// Who the program is to the desktop and to its user.
struct AppIdentity {
  std::string id;       // reverse-DNS: names the desktop entry, and so the Wayland app id
  std::string name;     // the command, and the window class on X11
  std::string version;  // printed by --version
  std::string summary;  // one line for --help
  std::vector<ProgramOption> options;
};

// What the command line asks of the program, read before any window system is touched.
struct CommandLine {
  bool run = true;         // false: print, then end with exitCode
  int exitCode = 0;        // 0 for --help and --version, 2 for an argument the program refuses
  std::string output;      // for standard output
  std::string error;       // one line for standard error
  std::string platform;    // the -platform value, empty when not given
  std::string display;     // the -display value (X11), empty when not given
  std::string pluginPath;  // the -platformpluginpath value, empty when not given
  // The program's own options as given: each switch once with an empty value, each value of an
  // option with a value in the order given.
  std::vector<std::pair<std::string, std::string>> given;
  // The arguments for Qt, argv[0] first: each of Qt's options as "-name" with its value, if
  // it takes one, as the next word, the only form Qt reads ("--name=value" it skips).
  std::vector<std::string> qtArguments;
};

// Takes --help and --version, the program's own options, and Qt's own standard options
// (-platform, -display, -session, ...) in any of the parser's forms (-name value, --name value,
// --name=value), which go on to Qt in its own form. Anything else is refused.
CommandLine ReadCommandLine(const AppIdentity& identity, const std::vector<std::string>& args);

// The one line that refuses the command line for `why` (a sentence), pointing to --help.
std::string RefusalLine(const AppIdentity& identity, const std::string& why);

}  // namespace platform
