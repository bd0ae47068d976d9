/*
 * Makes random rectangles and hands them to the store: GenerateRect calls DrawRect, which takes
 * position, extents, alpha and colour from one RandomSource. The order of the draws is part of the
 * result, since the same sequence gives the same rectangles only while that order holds.
 */
#include "model/generator.h"

#include <cmath>
#include <cstdlib>
#include <ctime>

namespace kolmira {

int CRandomSource::Draw() { return std::rand(); }

void CRandomSource::SeedFromTime() {
  std::srand(static_cast<unsigned>(static_cast<std::uint64_t>(std::time(nullptr)) & 0xFFFFFFFFu));
}

namespace {

// Dividing 0 to 1159 by 1 to 90 favours small extents: 600 / 45 gives 13, and 0 is possible.
// Separate statements fix which draw comes first.
int Extent(RandomSource& random) {
  const int divisor = random.Draw() % 90 + 1;
  const int numerator = random.Draw() % 1160;
  return numerator / divisor;
}

// The upper end is exclusive: centre 127 and width 100 give 77 to 176. A range of 1 or less makes
// no draw, which is why the number of draws varies. The floor of 1 means that centre 0 with width
// 0 gives 1.
std::uint32_t Channel(std::uint32_t centre, std::int32_t width, RandomSource& random) {
  const std::int32_t half = width / 2;
  std::int32_t lo = static_cast<std::int32_t>(centre) - half;
  if (lo < 1) lo = 1;
  std::int32_t hi = static_cast<std::int32_t>(centre) + half;
  if (hi > 255) hi = 255;
  const std::int32_t range = hi - lo;
  const std::int32_t value = range > 1 ? lo + random.Draw() % range : lo;
  return static_cast<std::uint32_t>(value) & 0xFFu;
}

}  // namespace

float AlphaFromDraws(const ColourSettings& settings, int a, int b) {
  const float c = static_cast<float>(settings.alphaCentre) / 255.0f;
  const float v = static_cast<float>(settings.alphaWidth) / 510.0f;
  const float low = c - v;
  const float high = v + c;
  const float span = high - low;
  const float fa = static_cast<float>(a);
  const float fb = static_cast<float>(b);
  // Two zero draws would give 0/0; like any other pair of equal draws they give 1.
  float ratio = 1.0f;
  // The smaller draw over the larger keeps the ratio within 0 to 1. With centre and width 255, low
  // is 0.5 and span 1, so draws of 100 and 500 give 0.2 + 0.5 = 0.7.
  if (fb > fa) {
    ratio = fa / fb;
  } else if (fa > 0.0f) {
    ratio = fb / fa;
  }
  const float product =
      ratio * span;  // rounded to single precision before the sum (no FMA: see CMake)
  float alpha = product + low;
  if (alpha > 1.0f) {
    alpha = 1.0f;
  } else if (alpha < 0.0f) {
    alpha = 0.0f;
  }
  return alpha;
}

std::optional<RectEntry> DrawRect(SizeF canvas, const ColourSettings& settings,
                                  RandomSource& random) {
  const int w = TruncatedExtent(canvas.width);
  const int h = TruncatedExtent(canvas.height);
  if (w < 1 || h < 1) return std::nullopt;

  // On a canvas 800 wide, x runs from -5 to 794.
  const int x = static_cast<int>(static_cast<float>(random.Draw() % w) - 5.0f);
  const int y = static_cast<int>(static_cast<float>(random.Draw() % h) + 5.0f);

  // The extents reach outwards from the point, so a rectangle may pass the canvas edges.
  const int bottom = Extent(random);
  const int right = Extent(random);
  const int top = Extent(random);
  const int left = Extent(random);

  RectEntry entry;
  entry.rect = RectF{static_cast<float>(x - left), static_cast<float>(y - top),
                     static_cast<float>(x + right), static_cast<float>(y + bottom)};

  const int a = random.Draw() % 1000;
  const int b = random.Draw() % 1000;
  entry.alpha = AlphaFromDraws(settings, a, b);

  const std::uint32_t red = Channel(RedOf(settings.centreColour), settings.redWidth, random);
  const std::uint32_t green = Channel(GreenOf(settings.centreColour), settings.greenWidth, random);
  const std::uint32_t blue = Channel(BlueOf(settings.centreColour), settings.blueWidth, random);
  entry.colour = PackColour(red, green, blue);
  return entry;
}

std::optional<std::uint64_t> GenerateRect(SizeF canvas, const ColourSettings& settings,
                                          std::int32_t maxRects, RectStore& store,
                                          RandomSource& random) {
  const auto entry = DrawRect(canvas, settings, random);
  if (!entry) return std::nullopt;
  store.BoundedInsert(*entry, maxRects);
  return store.size();
}

}  // namespace kolmira
