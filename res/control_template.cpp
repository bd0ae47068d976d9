// Placeholder until the control panel's template lands.
#include "resources.h"

namespace kolmira::res {
namespace {
const platform::DialogTemplate kControl{kControlTemplateId, "Kolmira Control Dialog", 0, 0, 503, 200, 8,
                                        platform::DialogFrame::Captioned, false, true, false, {}};
}
const platform::DialogTemplate& ControlTemplate() { return kControl; }
}  // namespace kolmira::res
