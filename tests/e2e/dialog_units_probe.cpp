// Prints a template's size in pixels as the program lays it out on this display:
//   dialog_units_probe main|about|control
#include <QApplication>
#include <cstdio>
#include <cstring>

#include "platform/dialog.h"
#include "res/resources.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const char* which = argc > 1 ? argv[1] : "main";
  const platform::DialogTemplate& t = std::strcmp(which, "about") == 0     ? kolmira::res::AboutTemplate()
                                      : std::strcmp(which, "control") == 0 ? kolmira::res::ControlTemplate()
                                                                           : kolmira::res::MainTemplate();
  const platform::DialogBaseUnits u = platform::DialogFontUnits(t.fontPointSize);
  auto px = [](int v, int base, int div) { return (v * base + div / 2) / div; };
  std::printf("%d %d\n", px(t.width, u.x, 4), px(t.height, u.y, 8));
  return 0;
}
