#pragma once

#include <string_view>

#include "platform/dialog_template.h"
#include "platform/icon.h"

namespace kolmira::res {

constexpr int kAboutTemplateId = 100;
constexpr int kAboutStringId = 101;
constexpr int kMainTemplateId = 102;
constexpr int kControlTemplateId = 103;
constexpr int kAppIconId = 128;

const platform::DialogTemplate& AboutTemplate();
const platform::DialogTemplate& MainTemplate();
const platform::DialogTemplate& ControlTemplate();

// The string table; empty for an id it does not hold.
std::string_view LoadString(int id);

// Icon 128 at 16, 24, 32, 48 and 256 pixels.
platform::Icon LoadAppIcon();

}  // namespace kolmira::res
