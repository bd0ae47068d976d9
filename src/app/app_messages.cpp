#include "app/app_messages.h"

namespace kolmira {

namespace {
void FreeSettings(platform::WParam w, platform::LParam) { delete reinterpret_cast<ColourSettings*>(w); }
}  // namespace

bool PostSettings(platform::Window& to, const ColourSettings& settings) {
  auto* record = new ColourSettings;
  *record = settings;
  return to.Post(WM_APP_SETTINGS, reinterpret_cast<platform::WParam>(record), 0, &FreeSettings);
}

}  // namespace kolmira
