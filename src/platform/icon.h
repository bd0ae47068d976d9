#pragma once

#include <QIcon>
#include <initializer_list>

namespace platform {

// A program icon at several sizes.
class Icon {
 public:
  Icon() = default;
  // Qt resource paths (":/...") or file paths, one image a size.
  static Icon Load(std::initializer_list<const char*> paths);

  bool IsNull() const { return icon_.isNull(); }
  const QIcon& qicon() const { return icon_; }
  // The desktop's standard icon size (square), in logical pixels.
  static int StandardSize();

 private:
  QIcon icon_;
};

}  // namespace platform
