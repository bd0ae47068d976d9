// Prints XScreenSaver's description of the program's settings (its config/NAME.xml), made
// from the options and the sliders' ranges and starting values, so that the settings dialog
// offers what the command line takes.
#include <cstdio>
#include <string>
#include <string_view>

#include "app/start_options.h"

namespace {

using kolmira::res::Setting;

// How the dialog shows one slider.
struct Look {
  Setting setting;
  const char* label;
  const char* low;
  const char* high;
  // The dialog's slider runs the other way from the value: more delay is a slower picture.
  bool invert;
};

constexpr Look kLooks[] = {
    {Setting::MaxCount, "Rectangles kept", "Few", "Many", false},
    {Setting::Delay, "Frame rate", "Slow", "Fast", true},
    {Setting::Cycle, "Count cycling interval", "Off", "Slow", false},
    {Setting::RedCentre, "Red centre", "None", "Full", false},
    {Setting::RedWidth, "Red width", "Narrow", "Wide", false},
    {Setting::GreenCentre, "Green centre", "None", "Full", false},
    {Setting::GreenWidth, "Green width", "Narrow", "Wide", false},
    {Setting::BlueCentre, "Blue centre", "None", "Full", false},
    {Setting::BlueWidth, "Blue width", "Narrow", "Wide", false},
    {Setting::AlphaCentre, "Opacity centre", "Clear", "Opaque", false},
    {Setting::AlphaWidth, "Opacity width", "Narrow", "Wide", false},
};

const Look* LookOf(Setting s) {
  for (const Look& look : kLooks) {
    if (look.setting == s) return &look;
  }
  return nullptr;
}

void Slider(const std::string& option, Setting s) {
  const Look* look = LookOf(s);
  const kolmira::res::SliderSetting& r = kolmira::res::SliderOf(s);
  std::printf(
      "  <number id=\"%s\" type=\"slider\" arg=\"--%s %%\"\n"
      "          _label=\"%s\" _low-label=\"%s\" _high-label=\"%s\"\n"
      "          low=\"%d\" high=\"%d\" default=\"%d\"%s/>\n\n",
      option.c_str(), option.c_str(), look->label, look->low, look->high, r.min, r.max, r.start,
      look->invert ? " convert=\"invert\"" : "");
}

}  // namespace

int main(int argc, char** argv) {
  const char* command = argc > 1 ? argv[1] : "kolmira";
  std::printf("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n");
  std::printf("<screensaver name=\"%s\" _label=\"Kolmira\">\n\n", command);
  std::printf("  <command arg=\"--root\"/>\n\n");
  // Each slider has an option of its own: the dialog reads a command line back option by
  // option, so a colour's centre is --red CENTRE and its width --red-width WIDTH.
  for (const kolmira::SettingOption& o : kolmira::SettingOptions()) Slider(o.name, o.first);
  std::printf("  <boolean id=\"grid\" _label=\"Grid\" arg-set=\"--grid\"/>\n\n");
  std::printf(
      "  <_description>\n"
      "An endless, changing composition of random, semi-transparent rectangles: on every frame\n"
      "one new rectangle is drawn from the colour and opacity ranges set here, and the oldest\n"
      "go once there are more than the count allows. Each range is a centre and a width.\n"
      "  </_description>\n");
  std::printf("</screensaver>\n");
  return 0;
}
