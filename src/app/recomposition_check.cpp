/*
 * Serves test requests left as files in a folder: after a frame it can hide and reshow the window,
 * or compose the frame again into memory and write it out.
 */
#include "app/recomposition_check.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "platform/window.h"
#include "render/cairo_canvas.h"

namespace kolmira {

RecompositionCheck::RecompositionCheck() {
  if (const char* dir = std::getenv("KOLMIRA_TEST_DIR")) dir_ = dir;
}

void RecompositionCheck::AfterFrame(platform::Window& window, const platform::Rect& client,
                                    double scale, render::FrameModel& model) {
  if (dir_.empty()) return;
  const int pixelWidth = static_cast<int>(std::lround(client.Width() * scale));
  const int pixelHeight = static_cast<int>(std::lround(client.Height() * scale));
  namespace fs = std::filesystem;
  std::error_code ignored;
  // Removing succeeds only if the file was there, so one call both detects the request and uses it
  // up.
  if (fs::remove(dir_ + "/hide", ignored)) {
    window.Show(platform::Show::Hide);
    window.Show(platform::Show::Normal);
  }
  // With an empty client the request stays, for a later frame to answer.
  if (!fs::exists(dir_ + "/want", ignored) || pixelWidth <= 0 || pixelHeight <= 0) return;
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(pixelWidth) * pixelHeight);
  const platform::CanvasBuffer buffer{reinterpret_cast<std::uint8_t*>(pixels.data()), pixelWidth,
                                      pixelHeight, pixelWidth * 4, scale};
  {
    render::CairoCanvasTarget target(buffer);
    render::ComposeFrame(target, model);
  }
  // Written under another name and then renamed, so that a reader does not meet a half-written
  // "frame".
  const std::string part = dir_ + "/frame.part";
  if (FILE* f = std::fopen(part.c_str(), "wb")) {
    std::fprintf(f, "%d %d\n", pixelWidth, pixelHeight);
    std::fwrite(pixels.data(), 4, pixels.size(), f);
    std::fclose(f);
    fs::rename(part, dir_ + "/frame", ignored);
  }
  fs::remove(dir_ + "/want", ignored);
}

}  // namespace kolmira
