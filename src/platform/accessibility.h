#pragma once

#include <QString>

class QLabel;

namespace platform::detail {

// What the program's windows and controls tell assistive tools (screen readers and the like):
// a captioned dialog reads as a dialog and a borderless window as a frame; a scroll bar reads as
// the slider it is (see ScrollBarWidget). Installed before each window is made (once is enough;
// again is harmless).
void InstallAccessibility();

// A static text tells assistive tools of its changes at most a few times a second: a read-out
// that changes at every frame would flood a screen reader. The screen still shows every text;
// the last one reaches the tools within a fraction of a second of the last change.
void PaceNameChanges(QLabel* label);
// Sets a static text's text; what assistive tools hear of it follows at the pace above.
void SetStaticText(QLabel* label, const QString& text);

}  // namespace platform::detail
