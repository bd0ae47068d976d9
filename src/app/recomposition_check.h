#pragma once

#include <string>

#include "platform/geometry.h"
#include "render/frame.h"

namespace platform {
class Window;
}

namespace kolmira {

// For the end-to-end tests that compare what is on the screen with a full recomposition of the
// same frame (tests/e2e/test_presented.py). With KOLMIRA_TEST_DIR naming a folder, after each
// frame: a file "want" there asks for the frame recomposed whole, written to "frame" (a line
// "width height", then the device pixels, premultiplied ARGB32 in native order) before "want"
// goes; a file "hide" hides the window and shows it again. Without the variable it does
// nothing (a plain start reads it once).
class RecompositionCheck {
 public:
  RecompositionCheck();
  bool Enabled() const { return !dir_.empty(); }
  // `client` in logical pixels, as the frame's target was made for it.
  void AfterFrame(platform::Window& window, const platform::Rect& client, double scale,
                  render::FrameModel& model);

 private:
  std::string dir_;
};

}  // namespace kolmira
