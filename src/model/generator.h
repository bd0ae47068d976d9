#pragma once

#include <cstdint>
#include <optional>

#include "model/colour_settings.h"
#include "model/random_source.h"
#include "model/rect_entry.h"
#include "model/rect_store.h"

namespace kolmira {

// Draws one rectangle for a canvas of the given size, or nothing (and no draw) when the canvas
// truncates to less than one unit either way. Makes 12 to 15 draws.
std::optional<RectEntry> DrawRect(SizeF canvas, const ColourSettings& settings,
                                  RandomSource& random);

// DrawRect, then the store's bounded insert. Returns the store's new size, or nothing when no
// rectangle was drawn. Reporting the size is the caller's business.
std::optional<std::uint64_t> GenerateRect(SizeF canvas, const ColourSettings& settings,
                                          std::int32_t maxRects, RectStore& store,
                                          RandomSource& random);

// The alpha that the draws 11 and 12 (already reduced mod 1000) give under the settings.
float AlphaFromDraws(const ColourSettings& settings, int a, int b);

}  // namespace kolmira
