/*
 * Fills a rectangle of 32-bit premultiplied pixels row by row with one colour, either overwriting
 * or blending over what is there. A public call picks a kernel, a pair of row functions for one
 * instruction set, and Box chooses between the two by the colour's alpha and steps the row pointer
 * by the stride. The scalar, SSE2 and AVX2 kernels must give identical bytes, so a change to the
 * rounding in one belongs in the others too. The best instruction set is found once and kept in
 * function-local statics; nothing else is shared between calls.
 */
#include "render/pixel_fill.h"

#include <initializer_list>

// SSE2 is every x86-64 processor's; AVX2 is asked of the processor at run time.
#if defined(__x86_64__)
#include <immintrin.h>
#define KOLMIRA_FILL_X86 1
#endif

namespace kolmira::render {

namespace {

// cairo's own rounding of a colour component to 16 bits.
std::uint32_t Short(double v) { return static_cast<std::uint32_t>(v * 65535.0 + 0.5); }

// d * f / 255 for the four bytes at once, rounded as pixman's MUL_UN8.
inline std::uint32_t MulBytes(std::uint32_t d, std::uint32_t f) {
  // Two bytes are worked on in 16-bit lanes: 255 * 255 + 128 = 65153, and adding its own high byte
  // still stays below 65536, so no lane carries into its neighbour. For d = 200 and f = 127, 25400
  // + 128 = 25528, plus 99 is 25627, and its high byte is 100.
  std::uint32_t rb = (d & 0x00FF00FFu) * f + 0x00800080u;
  rb = ((rb + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
  std::uint32_t ag = ((d >> 8) & 0x00FF00FFu) * f + 0x00800080u;
  // Alpha and green already sit in the high byte of their lanes here, which is their place in the
  // pixel, so the final shift down is left out.
  ag = (ag + ((ag >> 8) & 0x00FF00FFu)) & 0xFF00FF00u;
  return rb | ag;
}

// Byte-wise saturating sum, as pixman's ADD_UN8x4.
inline std::uint32_t AddBytes(std::uint32_t a, std::uint32_t b) {
  std::uint32_t rb = (a & 0x00FF00FFu) + (b & 0x00FF00FFu);
  // A lane that passed 255 has bit 8 set, which turns 0x100 into 0xFF and forces the byte full:
  // 200 + 100 = 0x12C becomes 0xFF. Without a carry the 0x100 falls outside the mask and the sum
  // stands.
  rb = (rb | (0x10000100u - ((rb >> 8) & 0x00FF00FFu))) & 0x00FF00FFu;
  std::uint32_t ag = ((a >> 8) & 0x00FF00FFu) + ((b >> 8) & 0x00FF00FFu);
  ag = (ag | (0x10000100u - ((ag >> 8) & 0x00FF00FFu))) & 0x00FF00FFu;
  return rb | ag << 8;
}

// The source is premultiplied, so it is added whole and only the destination is scaled, by 255
// minus the source alpha. When no colour byte of src exceeds its alpha, the sum cannot pass 255.
inline std::uint32_t BlendPixel(std::uint32_t dst, std::uint32_t src, std::uint32_t keep) {
  return AddBytes(src, MulBytes(dst, keep));
}

// A kernel does one row of n > 0 pixels.
using RowFn = void (*)(std::uint32_t* row, int n, std::uint32_t pixel);
struct Kernel {
  RowFn fill;   // opaque: the pixel written
  RowFn blend;  // translucent: the pixel blended over
};

void ScalarFill(std::uint32_t* row, int n, std::uint32_t pixel) {
  for (int x = 0; x < n; ++x) row[x] = pixel;
}

void ScalarBlend(std::uint32_t* row, int n, std::uint32_t pixel) {
  const std::uint32_t keep = 255u - (pixel >> 24);
  for (int x = 0; x < n; ++x) row[x] = BlendPixel(row[x], pixel, keep);
}

#ifdef KOLMIRA_FILL_X86

// Four pixels: 16-bit lanes, (t * 257) >> 16 as a multiply-high for pixman's rounding.
inline __m128i Blend4(__m128i d, __m128i src, __m128i keep) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i half = _mm_set1_epi16(0x80);
  const __m128i k257 = _mm_set1_epi16(0x0101);
  // Products reach 65025, beyond a signed 16-bit lane, so the high multiply below has to be the
  // unsigned one. Multiplying by 257 and keeping the top half equals (t + (t >> 8)) >> 8, the
  // scalar formula.
  __m128i lo = _mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), keep);
  __m128i hi = _mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), keep);
  lo = _mm_mulhi_epu16(_mm_add_epi16(lo, half), k257);
  hi = _mm_mulhi_epu16(_mm_add_epi16(hi, half), k257);
  return _mm_adds_epu8(_mm_packus_epi16(lo, hi), src);
}

// Rows shorter than a vector: scalar below 4 pixels, else two overlapping 4-pixel stores
// (the second computed from the pixels as they were, so the overlap is not blended twice).
inline void SmallFill(std::uint32_t* row, int n, std::uint32_t pixel) {
  if (n < 4) {
    ScalarFill(row, n, pixel);
    return;
  }
  const __m128i s = _mm_set1_epi32(static_cast<int>(pixel));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(row), s);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(row + n - 4), s);
}

inline void SmallBlend(std::uint32_t* row, int n, std::uint32_t pixel) {
  if (n < 4) {
    ScalarBlend(row, n, pixel);
    return;
  }
  const __m128i src = _mm_set1_epi32(static_cast<int>(pixel));
  const __m128i keep = _mm_set1_epi16(static_cast<short>(255u - (pixel >> 24)));
  auto* first = reinterpret_cast<__m128i*>(row);
  auto* last = reinterpret_cast<__m128i*>(row + n - 4);
  // Both loads come before either store. With n = 6 the vectors cover pixels 0 to 3 and 2 to 5,
  // and pixels 2 and 3 are stored twice with the same value.
  const __m128i a = Blend4(_mm_loadu_si128(first), src, keep);
  const __m128i b = Blend4(_mm_loadu_si128(last), src, keep);
  _mm_storeu_si128(first, a);
  _mm_storeu_si128(last, b);
}

void Sse2Fill(std::uint32_t* row, int n, std::uint32_t pixel) {
  if (n < 8) {
    SmallFill(row, n, pixel);
    return;
  }
  const __m128i s = _mm_set1_epi32(static_cast<int>(pixel));
  int x = 0;
  for (; x + 4 <= n; x += 4) _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x), s);
  // The leftover pixels are covered by one store ending at the row's end: for n = 10 the loop
  // writes 0 to 7 and this writes 6 to 9. It stays inside the row because n is at least 8.
  if (x < n) _mm_storeu_si128(reinterpret_cast<__m128i*>(row + n - 4), s);
}

void Sse2Blend(std::uint32_t* row, int n, std::uint32_t pixel) {
  if (n < 8) {
    SmallBlend(row, n, pixel);
    return;
  }
  const __m128i src = _mm_set1_epi32(static_cast<int>(pixel));
  const __m128i keep = _mm_set1_epi16(static_cast<short>(255u - (pixel >> 24)));
  auto* last = reinterpret_cast<__m128i*>(row + n - 4);
  // Taken before the loop changes the row. Computed afterwards, the pixels it shares with the last
  // whole vector would be blended twice.
  const __m128i tail = Blend4(_mm_loadu_si128(last), src, keep);
  int x = 0;
  for (; x + 4 <= n; x += 4) {
    auto* p = reinterpret_cast<__m128i*>(row + x);
    _mm_storeu_si128(p, Blend4(_mm_loadu_si128(p), src, keep));
  }
  if (x < n) _mm_storeu_si128(last, tail);
}

__attribute__((target("avx2"))) inline __m256i Blend8(__m256i d, __m256i src, __m256i keep) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i half = _mm256_set1_epi16(0x80);
  const __m256i k257 = _mm256_set1_epi16(0x0101);
  __m256i lo = _mm256_mullo_epi16(_mm256_unpacklo_epi8(d, zero), keep);
  __m256i hi = _mm256_mullo_epi16(_mm256_unpackhi_epi8(d, zero), keep);
  lo = _mm256_mulhi_epu16(_mm256_add_epi16(lo, half), k257);
  hi = _mm256_mulhi_epu16(_mm256_add_epi16(hi, half), k257);
  // Unpacking and packing both work within each 128-bit half, so the pixels come back in their
  // order without a permute.
  return _mm256_adds_epu8(_mm256_packus_epi16(lo, hi), src);
}

// The target attribute allows AVX2 instructions in this function alone, so it may run only on a
// processor that has them.
__attribute__((target("avx2"))) void Avx2Fill(std::uint32_t* row, int n, std::uint32_t pixel) {
  if (n < 8) {
    SmallFill(row, n, pixel);
    return;
  }
  const __m256i s = _mm256_set1_epi32(static_cast<int>(pixel));
  int x = 0;
  for (; x + 8 <= n; x += 8) _mm256_storeu_si256(reinterpret_cast<__m256i*>(row + x), s);
  if (x < n) _mm256_storeu_si256(reinterpret_cast<__m256i*>(row + n - 8), s);
}

__attribute__((target("avx2"))) void Avx2Blend(std::uint32_t* row, int n, std::uint32_t pixel) {
  if (n < 8) {
    SmallBlend(row, n, pixel);
    return;
  }
  const __m256i src = _mm256_set1_epi32(static_cast<int>(pixel));
  const __m256i keep = _mm256_set1_epi16(static_cast<short>(255u - (pixel >> 24)));
  auto* last = reinterpret_cast<__m256i*>(row + n - 8);
  const __m256i tail = Blend8(_mm256_loadu_si256(last), src, keep);
  int x = 0;
  for (; x + 8 <= n; x += 8) {
    auto* p = reinterpret_cast<__m256i*>(row + x);
    _mm256_storeu_si256(p, Blend8(_mm256_loadu_si256(p), src, keep));
  }
  if (x < n) _mm256_storeu_si256(last, tail);
}

#endif  // KOLMIRA_FILL_X86

// Does not ask whether the processor supports the set; the caller answers for that. Where the x86
// kernels are not compiled in, every value gets the scalar pair.
Kernel KernelFor(FillIsa isa) {
  switch (isa) {
#ifdef KOLMIRA_FILL_X86
    case FillIsa::Avx2:
      return {Avx2Fill, Avx2Blend};
    case FillIsa::Sse2:
      return {Sse2Fill, Sse2Blend};
#endif
    default:
      return {ScalarFill, ScalarBlend};
  }
}

const Kernel& Best() {
  static const Kernel best = KernelFor(BestFillIsa());
  return best;
}

inline void Box(const Kernel& k, std::uint8_t* data, std::ptrdiff_t stride, int x0, int y0, int x1,
                int y1, std::uint32_t pixel) {
  const int alpha = static_cast<int>(pixel >> 24);
  // Clipping can leave the edges crossed, which counts as empty here.
  if (alpha == 0 || x0 >= x1 || y0 >= y1) return;
  // At alpha 255 nothing of the destination is kept, so blending would give the same bytes as
  // fill, only with a read of each pixel.
  const RowFn row = alpha == 255 ? k.fill : k.blend;
  const int n = x1 - x0;
  std::uint8_t* p =
      data + static_cast<std::ptrdiff_t>(y0) * stride + static_cast<std::ptrdiff_t>(x0) * 4;
  for (int y = y0; y < y1; ++y, p += stride) {
    row(reinterpret_cast<std::uint32_t*>(p), n, pixel);
  }
}

}  // namespace

std::uint32_t PremultipliedPixel(float red, float green, float blue, float alpha) {
  // Held to 0..1 as cairo holds a source colour (and not a number to 0).
  auto unit = [](float v) {
    // Every comparison with NaN is false, so testing v >= 0 first is what sends it to 0.
    return static_cast<double>(v >= 0.0f ? (v <= 1.0f ? v : 1.0f) : 0.0f);
  };
  const double a = unit(alpha);
  // Red 1 at alpha 0.5 gives 32768 in 16 bits and 128 in the top byte for both, so the pixel is
  // 0x80800000. Colour is multiplied by alpha before rounding, which keeps each colour byte at or
  // below the alpha byte.
  return (Short(a) >> 8) << 24 | (Short(unit(red) * a) >> 8) << 16 |
         (Short(unit(green) * a) >> 8) << 8 | Short(unit(blue) * a) >> 8;
}

bool FillIsaSupported(FillIsa isa) {
  switch (isa) {
    case FillIsa::Scalar:
      return true;
#ifdef KOLMIRA_FILL_X86
    case FillIsa::Sse2:
      return __builtin_cpu_supports("sse2");
    case FillIsa::Avx2:
      return __builtin_cpu_supports("avx2");
#endif
    default:
      return false;
  }
}

FillIsa BestFillIsa() {
  static const FillIsa best = [] {
#ifdef KOLMIRA_FILL_X86
    __builtin_cpu_init();
#endif
    // The first supported set wins, so the list must stay fastest first.
    for (const FillIsa isa : {FillIsa::Avx2, FillIsa::Sse2}) {
      if (FillIsaSupported(isa)) return isa;
    }
    return FillIsa::Scalar;
  }();
  return best;
}

const char* FillIsaName(FillIsa isa) {
  switch (isa) {
    case FillIsa::Avx2:
      return "avx2";
    case FillIsa::Sse2:
      return "sse2";
    case FillIsa::Scalar:
      break;
  }
  return "scalar";
}

void FillBox(std::uint8_t* data, std::ptrdiff_t stride, int x0, int y0, int x1, int y1,
             std::uint32_t pixel) {
  Box(Best(), data, stride, x0, y0, x1, y1, pixel);
}

void FillBoxWith(FillIsa isa, std::uint8_t* data, std::ptrdiff_t stride, int x0, int y0, int x1,
                 int y1, std::uint32_t pixel) {
  Box(KernelFor(isa), data, stride, x0, y0, x1, y1, pixel);
}

}  // namespace kolmira::render
