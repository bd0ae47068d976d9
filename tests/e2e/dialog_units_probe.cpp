// Answers, for the e2e tests and bench/measure_running.sh, where the program lays out its
// dialogs on this display, through the platform's own fonts and conversion:
//   dialog_units_probe TEMPLATE              width height of the dialog's client, pixels
//   dialog_units_probe TEMPLATE units        the dialog font's base units, x y
//   dialog_units_probe TEMPLATE CONTROL      left top right bottom of the control, client
//                                            pixels; CONTROL is an id or its name (kGridId)
// TEMPLATE is main, about or control.
#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "platform/dialog.h"
#include "res/resources.h"

namespace {

std::optional<int> ControlId(std::string_view arg) {
  for (const kolmira::res::NamedId& n : kolmira::res::ControlIds()) {
    if (n.name == arg) return n.id;
  }
  char* end = nullptr;
  const long id = std::strtol(arg.data(), &end, 10);
  if (end != arg.data() && *end == '\0') return static_cast<int>(id);
  return std::nullopt;
}

const platform::DialogTemplate* TemplateNamed(std::string_view name) {
  if (name == "main") return &kolmira::res::MainTemplate();
  if (name == "about") return &kolmira::res::AboutTemplate();
  if (name == "control") return &kolmira::res::ControlTemplate();
  return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const platform::DialogTemplate* t = TemplateNamed(argc > 1 ? argv[1] : "main");
  if (!t) {
    std::fprintf(stderr, "no template %s\n", argv[1]);
    return 2;
  }
  const platform::DialogBaseUnits units = platform::DialogFontUnits(t->fontPointSize);
  const std::string_view what = argc > 2 ? argv[2] : "";
  if (what.empty()) {
    const platform::Rect r = platform::DialogUnitsToPixels(units, t->x, t->y, t->width, t->height);
    std::printf("%d %d\n", r.Width(), r.Height());
    return 0;
  }
  if (what == "units") {
    std::printf("%d %d\n", units.x, units.y);
    return 0;
  }
  const std::optional<int> id = ControlId(what);
  if (id && *id != platform::kNoId) {
    for (const platform::ControlTemplate& c : t->controls) {
      if (c.id != *id) continue;
      const platform::Rect r = platform::DialogUnitsToPixels(units, c.x, c.y, c.width, c.height);
      std::printf("%d %d %d %d\n", r.left, r.top, r.right, r.bottom);
      return 0;
    }
  }
  std::fprintf(stderr, "no control %s in template %s\n", argv[2], argv[1]);
  return 2;
}
