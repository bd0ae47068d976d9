/*
 * Holds the program's fixed interface data: the About and main window templates, the control
 * names, a string table and the icon. Callers get the templates by reference and the names as a
 * span, all over constants that last for the whole run. Only the icon needs a step at run time,
 * since its images must be registered first.
 */
#include "resources.h"

#include <QtGlobal>

// Q_INIT_RESOURCE must be used outside any namespace.
static void InitCompiledResources() { Q_INIT_RESOURCE(kolmira); }

namespace kolmira::res {

namespace {

using platform::ControlKind;
using platform::ControlTemplate;
using platform::DialogFrame;
using platform::DialogTemplate;

constexpr ControlTemplate kAboutControls[] = {
    {platform::kNoId, ControlKind::Icon, "", 14, 14, 21, 20},
    {platform::kNoId, ControlKind::Label, "Kolmira, Version 1.0", 42, 14, 114, 8},
    {platform::kNoId, ControlKind::Label, "Random light, freely given.", 42, 26, 114, 8},
    {kAboutOkId, ControlKind::DefPushButton, "OK", 113, 41, 50, 14},
};

const DialogTemplate kAbout{
    kAboutTemplateId, "About Kolmira", 0, 0, 170, 62, 8, DialogFrame::Captioned, true, true,
    kAboutControls};

// A borderless popup at the top-left corner; the whole client is canvas.
const DialogTemplate kMain{
    kMainTemplateId, "", 0, 0, 320, 200, 8, DialogFrame::BorderlessPopup, true, true, {}};

// Turns a list entry such as kHideId into {"kHideId", kHideId}, so name and id cannot drift apart.
// Ids may repeat: kAboutOkId and kHideId are both platform::cmd::Ok.
#define KOLMIRA_NAMED_CONTROL_ID(name, value) NamedId{#name, name},
constexpr NamedId kControlIds[] = {KOLMIRA_CONTROL_IDS(KOLMIRA_NAMED_CONTROL_ID)};
#undef KOLMIRA_NAMED_CONTROL_ID

}  // namespace

const DialogTemplate& AboutTemplate() { return kAbout; }
const DialogTemplate& MainTemplate() { return kMain; }

std::span<const NamedId> ControlIds() { return kControlIds; }

// The view points at a literal, so it stays valid after the call.
std::string_view LoadString(int id) {
  switch (id) {
    case kAboutStringId:
      return "&About Kolmira...";
    default:
      return {};
  }
}

platform::Icon LoadAppIcon() {
  // The images are compiled in (res/kolmira.qrc).
  InitCompiledResources();
  // Paths starting with ":/" are looked up among Qt's registered resources, so the registration
  // has to come before this.
  return platform::Icon::Load({":/kolmira/icons/kolmira-16.png", ":/kolmira/icons/kolmira-24.png",
                               ":/kolmira/icons/kolmira-32.png", ":/kolmira/icons/kolmira-48.png",
                               ":/kolmira/icons/kolmira-256.png"});
}

}  // namespace kolmira::res
