#pragma once

#include <cstdint>

#include "model/colour_settings.h"

namespace kolmira {

// Everything the panel does to the main window, and nothing more. The main window implements
// it and hands itself to the panel it makes; all of it runs on the user-interface thread.
class MainWindowLink {
 public:
  // The store's bound, from the maximum-count slider and from count cycling.
  virtual void SetMaxRects(std::int32_t count) = 0;
  // The frame thread's sleep between requests, milliseconds.
  virtual void SetFrameDelay(std::int32_t milliseconds) = 0;
  // Stop Start: generation off if it is on, else on.
  virtual void ToggleGeneration() = 0;
  // Generation off, however often it was switched on.
  virtual void StopGeneration() = 0;
  // Sends WM_APP_TOGGLE_GRID: the grid is drawn from the next frame, or no longer.
  virtual void ToggleGrid() = 0;
  virtual void Maximise() = 0;
  virtual void Restore() = 0;
  // The main window's OK: ends its dialog, and with it the run.
  virtual void End() = 0;
  // Posts a copy as WM_APP_SETTINGS: the main window takes it between frames.
  virtual void TakeSettings(const ColourSettings& settings) = 0;

 protected:
  ~MainWindowLink() = default;
};

}  // namespace kolmira
