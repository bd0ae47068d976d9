#include "app/kolmira_app.h"
#include "app/start_options.h"

kolmira::CKolmiraApp theApp;

int main(int argc, char** argv) {
  // KOLMIRA_APP_ID, KOLMIRA_COMMAND and KOLMIRA_VERSION come from the build, which names
  // the installed desktop entry, metainfo and icons after the same id.
  return platform::RunApplication(
      argc, argv,
      {.id = KOLMIRA_APP_ID,
       .name = KOLMIRA_COMMAND,
       .version = KOLMIRA_VERSION,
       .summary =
           "Fills a borderless window with random semi-transparent rectangles, steered live from a "
           "control panel, or as a screen saver or a live desktop background.",
       .options = kolmira::ProgramOptions()});
}
