/*
 * Turns the program's arguments into a CommandLine: either option values plus an argument list Qt
 * can read, or a refusal or text to print with the run flag off. ReadCommandLine parses, then
 * checks help, version and stray arguments in that order, and each of these returns before any
 * value is collected. One table of Qt's options serves two ends: it makes the parser accept them,
 * and it tells QtForm which words to respell and whether a value follows.
 */
#include "platform/command_line.h"

#include <QCommandLineParser>
#include <QStringList>
#include <string_view>

namespace platform {

namespace {

struct QtOption {
  const char* name;
  const char* valueName;  // nullptr: a switch
  const char* help;
};

// The options that QGuiApplication, QApplication and the xcb platform take out of the
// arguments themselves. They are declared here only so that they are not refused.
constexpr QtOption kQtOptions[] = {
    {"platform", "name[:options]",
     "The window system platform plugin (xcb, wayland, offscreen, ...)."},
    {"platformpluginpath", "path", "Where to look for platform plugins."},
    {"platformtheme", "theme", "The platform theme."},
    {"plugin", "plugin", "Another plugin to load; may be given more than once."},
    {"qwindowgeometry", "geometry", "Geometry of the first window, X11 style (100x100+50+50)."},
    {"geometry", "geometry", "Same as --qwindowgeometry."},
    {"qwindowtitle", "title", "Title of the first window."},
    {"title", "title", "Same as --qwindowtitle."},
    {"qwindowicon", "icon", "Default window icon."},
    {"icon", "icon", "Same as --qwindowicon."},
    {"session", "session", "Restores the program from an earlier session."},
    {"display", "display", "X11 display to connect to, in place of $DISPLAY."},
    {"name", "name", "X11 instance name (ICCCM 4.1.2.5)."},
    {"visual", "id", "X11 visual to use."},
    {"style", "style", "Widget style."},
    {"stylesheet", "file", "Widget style sheet."},
    {"qmljsdebugger", "options", "QML debugger options."},
    {"reverse", nullptr, "Right-to-left layout."},
    {"widgetcount", nullptr, "Prints the number of widgets left at exit."},
    {"nograb", nullptr, "Never grabs the mouse or the keyboard (X11)."},
    {"dograb", nullptr, "Grabs even when run in a debugger (X11)."},
    {"testability", nullptr, "Loads the testability library."},
};

// Matches the bare name exactly, without dashes. Null means the word is not Qt's, and QtForm then
// passes it on unchanged; so it does for a lone "-" or "--", whose name is empty.
const QtOption* FindQtOption(std::string_view name) {
  for (const QtOption& o : kQtOptions) {
    if (name == o.name) return &o;
  }
  return nullptr;
}

// Qt reads its options as "-name" or "--name", a value always in the next word; the parser
// has taken "--name=value" too, which Qt would pass over.
std::vector<std::string> QtForm(const std::vector<std::string>& args) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Word 0 is the command itself and is kept even if it starts with a dash.
    if (i == 0 || !a.starts_with('-')) {
      out.push_back(a);
      continue;
    }
    // Only the first '=' splits: "--title=a=b" gives the word "title=a=b" with equals at 5, and
    // goes out as the two words "-title" and "a=b".
    const std::string_view word = std::string_view(a).substr(a.starts_with("--") ? 2 : 1);
    const std::size_t equals = word.find('=');
    const QtOption* option = FindQtOption(word.substr(0, equals));
    if (!option) {
      out.push_back(a);
      continue;
    }
    out.push_back(std::string("-").append(option->name));
    if (!option->valueName) continue;
    if (equals != std::string_view::npos) {
      out.emplace_back(word.substr(equals + 1));
    } else if (i + 1 < args.size()) {
      // Advancing i here keeps the loop from reading the value as an option: after "-title", the
      // word "-reverse" is the title. An option that ends the list goes out without a value.
      out.push_back(args[++i]);  // the value, whatever it looks like
    }
  }
  return out;
}

QString ToQ(const std::string& s) {
  return QString::fromLocal8Bit(s.data(), static_cast<qsizetype>(s.size()));
}
std::string FromQ(const QString& s) { return s.toLocal8Bit().toStdString(); }

}  // namespace

CommandLine ReadCommandLine(const AppIdentity& identity, const std::vector<std::string>& args) {
  CommandLine result;
  const QString name = ToQ(identity.name);

  // Both settings declare the same options; the flag changes only whether Qt's appear in the help.
  auto makeParser = [&](QCommandLineParser& parser, bool showQtOptions) {
    // Qt's own options are single-dash words.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(
        ToQ(identity.summary) +
        QStringLiteral("\nQt's standard options are taken too; --help-all lists them."));
    parser.addOption(
        {{QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Shows this help.")});
    parser.addOption(
        {QStringLiteral("help-all"), QStringLiteral("Shows this help and Qt's standard options.")});
    parser.addOption(
        {{QStringLiteral("v"), QStringLiteral("version")}, QStringLiteral("Shows the version.")});
    for (const ProgramOption& o : identity.options) {
      QCommandLineOption option(ToQ(o.name), ToQ(o.help));
      if (!o.valueName.empty()) option.setValueName(ToQ(o.valueName));
      parser.addOption(option);
    }
    for (const QtOption& o : kQtOptions) {
      QCommandLineOption option(QString::fromLatin1(o.name), QString::fromUtf8(o.help));
      if (o.valueName) option.setValueName(QString::fromLatin1(o.valueName));
      if (!showQtOptions) option.setFlags(QCommandLineOption::HiddenFromHelp);
      parser.addOption(option);
    }
  };
  // Builds a parser of its own, because the one used for parsing was filled with Qt's options
  // hidden, and --help-all must list them.
  auto helpText = [&](bool showQtOptions) {
    QCommandLineParser parser;
    makeParser(parser, showQtOptions);
    // Without an application object the parser cannot know the command's name.
    return FromQ(parser.helpText().replace(QStringLiteral("<executable_name>"), name));
  };

  QCommandLineParser parser;
  makeParser(parser, false);
  QStringList list;
  for (const std::string& a : args) list << ToQ(a);
  // The parser takes the first entry for the program's name and skips it, so the list must not be
  // empty.
  if (list.isEmpty()) list << name;

  // Only fills in the result; the caller must still return it.
  auto refuse = [&](const QString& what) {
    result.run = false;
    result.exitCode = 2;
    result.error = RefusalLine(identity, FromQ(what));
  };
  // parse() reports failure, whereas process() would print and exit by itself.
  if (!parser.parse(list)) {
    refuse(parser.errorText());
    return result;
  }
  // Tested before the version, so help wins when both are given.
  if (parser.isSet(QStringLiteral("help")) || parser.isSet(QStringLiteral("help-all"))) {
    result.run = false;
    result.output = helpText(parser.isSet(QStringLiteral("help-all")));
    return result;
  }
  if (parser.isSet(QStringLiteral("version"))) {
    result.run = false;
    result.output = identity.name + " " + identity.version + "\n";
    return result;
  }
  const QStringList positional = parser.positionalArguments();
  if (!positional.isEmpty()) {
    refuse(QStringLiteral("Unexpected argument '%1'.").arg(positional.first()));
    return result;
  }
  // An option not given yields an empty string; of a repeated one, the last value counts.
  result.platform = FromQ(parser.value(QStringLiteral("platform")));
  result.display = FromQ(parser.value(QStringLiteral("display")));
  // Results follow the order of identity.options, not of the command line. A repeated option with
  // values adds one entry for each, while a repeated switch adds just one, with an empty value.
  for (const ProgramOption& o : identity.options) {
    const QString option = ToQ(o.name);
    if (!parser.isSet(option)) continue;
    if (o.valueName.empty()) {
      result.given.emplace_back(o.name, std::string());
    } else {
      for (const QString& value : parser.values(option))
        result.given.emplace_back(o.name, FromQ(value));
    }
  }
  result.pluginPath = FromQ(parser.value(QStringLiteral("platformpluginpath")));
  result.qtArguments = QtForm(args.empty() ? std::vector<std::string>{identity.name} : args);
  return result;
}

// The reason must bring its own full stop: for a program "demo" the line reads "demo: Unexpected
// argument 'x'. Try 'demo --help'." No newline is added.
std::string RefusalLine(const AppIdentity& identity, const std::string& why) {
  return identity.name + ": " + why + " Try '" + identity.name + " --help'.";
}

}  // namespace platform
