/*
 * Builds the About box from template 100, adding nothing else.
 */
#include "app/about_dlg.h"

#include "res/resources.h"

namespace kolmira {

CAboutDlg::CAboutDlg() : platform::Dialog(res::AboutTemplate()) {}

}  // namespace kolmira
