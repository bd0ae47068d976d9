#include "app/app_messages.h"

namespace kolmira {

namespace {
void FreeSettings(platform::WParam w, platform::LParam) { AdoptSettings(w); }
}  // namespace

bool PostSettings(platform::Window& to, const ColourSettings& settings) {
  auto record = std::make_unique<ColourSettings>(settings);
  // From here the message owns it: its handler or, undelivered, FreeSettings adopts it.
  return to.Post(WM_APP_SETTINGS, reinterpret_cast<platform::WParam>(record.release()), 0,
                 &FreeSettings);
}

std::unique_ptr<ColourSettings> AdoptSettings(platform::WParam w) {
  return std::unique_ptr<ColourSettings>(reinterpret_cast<ColourSettings*>(w));
}

}  // namespace kolmira
