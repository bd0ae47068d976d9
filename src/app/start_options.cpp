/*
 * Turns a parsed command line into a StartOptions, and its slider values into the generator's
 * ColourSettings. The table kSettingOptions drives both sides: ProgramOptions builds the help
 * entries from it and ReadStartOptions matches the given names against it, so a row added there is
 * offered and read alike. Slider values pass through Take and ParseValue, which check them against
 * the ranges from SliderOf, the same ones the help text prints.
 */
#include "app/start_options.h"

#include <charconv>
#include <optional>

#include "model/rect_entry.h"

namespace kolmira {

namespace {

using res::Setting;

constexpr const char* kGrid = "grid";
constexpr const char* kWindowId = "window-id";
constexpr const char* kRoot = "root";

std::string Range(Setting s) {
  const res::SliderSetting& r = res::SliderOf(s);
  return std::to_string(r.min) + " to " + std::to_string(r.max);
}

// The number in brackets is the slider's starting value.
std::string RangeAndStart(Setting s) {
  return Range(s) + " (" + std::to_string(res::SliderOf(s).start) + ")";
}

// A whole number in the setting's range, decimal digits only.
std::optional<int> ParseValue(std::string_view text, Setting s) {
  int v = 0;
  const char* end = text.data() + text.size();
  // from_chars would take a leading minus for an int, so the first character has to be a digit;
  // this also turns away empty text before front() could read it.
  if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
  const auto [ptr, ec] = std::from_chars(text.data(), end, v);
  const res::SliderSetting& r = res::SliderOf(s);
  // Each test catches its own case: ec a number too large for int (v is then still 0, which a
  // range could admit), ptr trailing text as in "12x", and the last two the slider's range.
  if (ec != std::errc() || ptr != end || v < r.min || v > r.max) return std::nullopt;
  return v;
}

// Sets what the value names, or says why it cannot.
std::string Take(const SettingOption& o, const std::string& value, res::StartValues& values) {
  // The enum's numeric value is the index into chosen.
  auto set = [&](Setting s, int v) { values.chosen[static_cast<std::size_t>(s)] = v; };
  if (!o.width) {
    const std::optional<int> v = ParseValue(value, o.first);
    if (!v)
      return "--" + std::string(o.name) + " takes a whole number from " + Range(o.first) +
             ", not '" + value + "'.";
    set(o.first, *v);
    return {};
  }
  // CENTRE:WIDTH, CENTRE alone or :WIDTH alone: the part left out keeps its value.
  const std::size_t colon = value.find(':');
  const std::string_view all(value);
  // Without a colon, npos makes this the whole text, so "128" is a centre alone.
  const std::string_view centreText = all.substr(0, colon);
  const std::string_view widthText =
      colon == std::string::npos ? std::string_view() : all.substr(colon + 1);
  const std::optional<int> centre = ParseValue(centreText, o.first);
  const std::optional<int> width = ParseValue(widthText, *o.width);
  // An empty centre passes only when a colon is there, and a width is required after a colon. So
  // "128:64" sets both parts, "128" the centre and ":64" the width, while "128:", ":" and empty
  // text are refused.
  const bool centreOk = centre || (centreText.empty() && colon != std::string::npos);
  const bool widthOk = width || colon == std::string::npos;
  if (!centreOk || !widthOk || (!centre && !width))
    return "--" + std::string(o.name) + " takes CENTRE:WIDTH, a centre from " + Range(o.first) +
           " and a width from " + Range(*o.width) + " (either may be left out), not '" + value +
           "'.";
  // Nothing is written until both parts have passed, so a refused option leaves its settings as
  // they were.
  if (centre) set(o.first, *centre);
  if (width) set(*o.width, *width);
  return {};
}

}  // namespace

// A row with a width setting takes CENTRE:WIDTH; nullopt there means one plain number. The -width
// rows write the same settings as the second half of the colour rows, so when both are given the
// one read later wins.
constexpr SettingOption kSettingOptions[] = {
    {"count", "N", "The most rectangles kept", Setting::MaxCount, std::nullopt},
    {"delay", "MS", "Milliseconds between frames", Setting::Delay, std::nullopt},
    {"cycle", "MS", "Milliseconds between steps of count cycling, 1 for none", Setting::Cycle,
     std::nullopt},
    {"red", "CENTRE:WIDTH", "The red of new rectangles", Setting::RedCentre, Setting::RedWidth},
    {"green", "CENTRE:WIDTH", "The green of new rectangles", Setting::GreenCentre,
     Setting::GreenWidth},
    {"blue", "CENTRE:WIDTH", "The blue of new rectangles", Setting::BlueCentre, Setting::BlueWidth},
    {"alpha", "CENTRE:WIDTH", "The opacity of new rectangles", Setting::AlphaCentre,
     Setting::AlphaWidth},
    // A width alone, for settings dialogs that give each slider an option of its own (--red
    // CENTRE for the centre).
    {"red-width", "WIDTH", "The same as --red :WIDTH", Setting::RedWidth, std::nullopt},
    {"green-width", "WIDTH", "The same as --green :WIDTH", Setting::GreenWidth, std::nullopt},
    {"blue-width", "WIDTH", "The same as --blue :WIDTH", Setting::BlueWidth, std::nullopt},
    {"alpha-width", "WIDTH", "The same as --alpha :WIDTH", Setting::AlphaWidth, std::nullopt},
};

// The span views a table that lasts for the whole run, so callers may keep it.
std::span<const SettingOption> SettingOptions() { return kSettingOptions; }

std::vector<platform::ProgramOption> ProgramOptions() {
  std::vector<platform::ProgramOption> options;
  for (const SettingOption& o : kSettingOptions) {
    if (o.width) {
      options.push_back({o.name, o.valueName,
                         std::string(o.what) + ": centre " + RangeAndStart(o.first) + ", width " +
                             RangeAndStart(*o.width) + "; either part alone keeps the other."});
    } else {
      options.push_back(
          {o.name, o.valueName, std::string(o.what) + ", " + RangeAndStart(o.first) + "."});
    }
  }
  options.push_back({kGrid, "", "Shows the grid."});
  options.push_back({kWindowId, "ID",
                     "Draws in the existing X window ID (decimal or 0x hex), without the panel, "
                     "until the window goes."});
  options.push_back({kRoot, "",
                     "Draws in the screen saver's window ($XSCREENSAVER_WINDOW), else on the "
                     "root window (the desktop's background), without the panel."});
  return options;
}

// 0 doubles as the failure result, which costs no usable id because X reserves 0 for None; the
// text "0" is therefore refused too.
std::uint32_t ParseWindowId(const std::string& text) {
  std::string_view digits(text);
  int base = 10;
  // The prefix counts only with something after it: "0x1F" gives 31, while a bare "0x" stays
  // decimal, stops at the x and gives 0.
  if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
    digits.remove_prefix(2);
    base = 16;
  }
  std::uint32_t id = 0;
  if (digits.empty() || digits.front() == '-' || digits.front() == '+') return 0;
  const char* end = digits.data() + digits.size();
  const auto [ptr, ec] = std::from_chars(digits.data(), end, id, base);
  // Overflow past 32 bits and trailing characters both end here.
  if (ec != std::errc() || ptr != end) return 0;
  return id;
}

// Stops at the first refusal; what earlier options wrote stays in `start`, and `where` is not yet
// set, so the result must be checked before `start` is used.
std::string ReadStartOptions(const platform::CommandLine& line, StartOptions& start) {
  start.display = line.display;
  // Both flags are gathered first and weighed after the loop, so the order of --root and
  // --window-id does not matter.
  bool root = false;
  bool handed = false;
  for (const auto& [name, value] : line.given) {
    if (name == kGrid) {
      start.values.grid = true;
    } else if (name == kRoot) {
      root = true;
    } else if (name == kWindowId) {
      handed = true;
      start.windowId = ParseWindowId(value);
      if (start.windowId == 0)
        return "--window-id takes a window's id, decimal or 0x hex, not '" + value + "'.";
    } else {
      // A name that matches no row changes nothing and is not refused here.
      for (const SettingOption& o : kSettingOptions) {
        if (name != o.name) continue;
        std::string refused = Take(o, value, start.values);
        if (!refused.empty()) return refused;
      }
    }
  }
  // A window named outright wins over --root: XScreenSaver's settings dialog runs a hack's own
  // command (with --root) and adds the window of its preview.
  start.where = handed ? StartOptions::Where::HandedWindow
                : root ? StartOptions::Where::Root
                       : StartOptions::Where::MainWindow;
  return {};
}

ColourSettings ColourSettingsOf(const res::StartValues& v) {
  ColourSettings s;
  // Red goes in the lowest byte, as RedOf and its fellows expect; three centres of 127 give
  // 0x7F7F7F.
  s.centreColour = PackColour(static_cast<std::uint32_t>(v.Value(Setting::RedCentre)),
                              static_cast<std::uint32_t>(v.Value(Setting::GreenCentre)),
                              static_cast<std::uint32_t>(v.Value(Setting::BlueCentre)));
  s.alphaCentre = v.Value(Setting::AlphaCentre);
  s.alphaWidth = v.Value(Setting::AlphaWidth);
  s.redWidth = v.Value(Setting::RedWidth);
  s.greenWidth = v.Value(Setting::GreenWidth);
  s.blueWidth = v.Value(Setting::BlueWidth);
  return s;
}

}  // namespace kolmira
