#pragma once

#include <memory>

#include "model/colour_settings.h"
#include "platform/window.h"
#include "res/messages.h"

namespace kolmira {

// Posts a heap copy of the settings as WM_APP_SETTINGS; the receiver owns it from here on,
// and a copy that is never delivered (failed post, program ending) is freed all the same.
bool PostSettings(platform::Window& to, const ColourSettings& settings);

// The record that a WM_APP_SETTINGS carries, taken into the receiver's ownership.
std::unique_ptr<ColourSettings> AdoptSettings(platform::WParam w);

}  // namespace kolmira
