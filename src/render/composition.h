#pragma once

#include <cstdint>
#include <optional>

#include "model/rect_entry.h"
#include "model/rect_store.h"
#include "platform/render_target.h"

namespace kolmira::render {

// An entry's colour bytes over 255, its alpha as stored.
platform::ColorF ScreenColour(const RectEntry& entry);

// The painter leaves the newest entry out: a store of n entries paints its n - 1 oldest.
inline std::uint64_t PaintCount(const RectStore& store) {
  return store.empty() ? 0 : store.size() - 1;
}

// Paints every entry but the newest, oldest first, one brush a rectangle. `brush` holds the
// brush of the fill in progress and is empty again afterwards.
void PaintStore(platform::RenderTarget& target, const RectStore& store,
                std::optional<platform::SolidBrush>& brush);

// 0x778899, opaque.
constexpr platform::ColorF kGridColour{119.0f / 255.0f, 136.0f / 255.0f, 153.0f / 255.0f, 1.0f};
constexpr int kGridSpacing = 10;
constexpr float kGridStroke = 0.5f;

// Vertical lines at 0, 10, ... below the truncated width, then horizontal ones likewise; the
// far ends take the size unrounded.
void DrawGrid(platform::RenderTarget& target, std::optional<platform::SolidBrush>& brush);

}  // namespace kolmira::render
