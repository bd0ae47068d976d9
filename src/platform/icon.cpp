/*
 * Gathers images into one icon and takes the standard size from the application's style.
 */
#include "platform/icon.h"

#include <QApplication>
#include <QStyle>

namespace platform {

Icon Icon::Load(std::initializer_list<const char*> paths) {
  Icon icon;
  for (const char* p : paths) icon.icon_.addFile(QString::fromUtf8(p));
  return icon;
}

int Icon::StandardSize() {
  // Falls back to 32 without a style or a positive metric.
  const int s =
      QApplication::style() ? QApplication::style()->pixelMetric(QStyle::PM_LargeIconSize) : 32;
  return s > 0 ? s : 32;
}

}  // namespace platform
