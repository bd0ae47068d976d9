/*
 * Turns the store's entries and a fixed grid into calls on a render target. PaintStore and
 * DrawGrid both work through the caller's brush slot, filling it before they draw and emptying it
 * when done.
 */
#include "render/composition.h"

namespace kolmira::render {

platform::ColorF ScreenColour(const RectEntry& entry) {
  return platform::ColorF{static_cast<float>(RedOf(entry.colour)) / 255.0f,
                          static_cast<float>(GreenOf(entry.colour)) / 255.0f,
                          static_cast<float>(BlueOf(entry.colour)) / 255.0f, entry.alpha};
}

void PaintStore(platform::RenderTarget& target, const RectStore& store,
                std::optional<platform::SolidBrush>& brush) {
  // A store of 3 entries gives 2 here, so entries 0 and 1 are painted; an empty store gives 0.
  const std::uint64_t n = PaintCount(store);
  for (std::uint64_t i = 0; i < n; ++i) {
    const RectEntry& entry = store.at(i);
    brush = target.CreateSolidColorBrush(ScreenColour(entry));
    target.FillRectangle(entry.rect, *brush);
    brush.reset();
  }
}

void DrawGrid(platform::RenderTarget& target, std::optional<platform::SolidBrush>& brush) {
  target.SetTransformIdentity();
  const platform::SizeF size = target.GetSize();
  brush = target.CreateSolidColorBrush(kGridColour);
  // Lines start strictly below the truncated size: a width of 25.5 gives 25 and lines at 0, 10 and
  // 20.
  const int w = TruncatedExtent(size.width);
  const int h = TruncatedExtent(size.height);
  for (int x = 0; x < w; x += kGridSpacing) {
    const float fx = static_cast<float>(x);
    target.DrawLine({fx, 0.0f}, {fx, size.height}, *brush, kGridStroke);
  }
  for (int y = 0; y < h; y += kGridSpacing) {
    const float fy = static_cast<float>(y);
    target.DrawLine({0.0f, fy}, {size.width, fy}, *brush, kGridStroke);
  }
  brush.reset();
}

}  // namespace kolmira::render
