// Attributes to RGBA through a 16-entry lookup. On x86 processors with SSSE3 each 16 attributes
// are looked up at once with byte shuffles (one table per colour component) and interleaved into
// 16 pixels, and with AVX2 each 32 (the same shuffles in both halves of a 256-bit register, the
// halves' pixels put back in order as they are stored); the portable loop below does the same
// one pixel at a time.
#include "screen/frame_rgba.hpp"

#include "screen/frame_rgba_detail.hpp"
#include "screen/pixel_table.hpp"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define DRELVANOMIRA_X86_SHUFFLE 1
#endif

namespace screen {
namespace {

// Red sits in the lowest byte, so on a little-endian machine the word lies in memory as R, G, B,
// A. Red 0x12, green 0x34, blue 0x56 gives 0xFF563412; the top byte makes every pixel opaque.
std::uint32_t RgbaWord(Rgb8 c) {
  return 0xFF000000u | std::uint32_t{c.b} << 16 | std::uint32_t{c.g} << 8 | c.r;
}

}  // namespace

namespace detail {

RgbaLookup RgbaLookupFor(const Palette& palette) {
  return PixelTable(palette.colours(), RgbaWord);
}

void ToRgbaPortable(const std::uint8_t* in, std::size_t count, const RgbaLookup& lookup,
                    std::uint32_t* out) {
  // The mask keeps the index inside the 16 entries whatever the upper bits hold; the shuffle
  // versions mask the same way, so the results agree.
  for (std::size_t i = 0; i < count; ++i) out[i] = lookup[in[i] & 15];
}

#ifdef DRELVANOMIRA_X86_SHUFFLE
namespace {

// Each attribute's four bytes, one table of 16 per byte of the word.
using ComponentTables = std::uint8_t[4][16];

// `count` a multiple of 32.
__attribute__((target("avx2"))) void ShuffleAvx2(const std::uint8_t* in, std::size_t count,
                                                 const ComponentTables& component,
                                                 std::uint32_t* out) {
  // The 256-bit byte shuffle looks up each 128-bit half only in the same half of its table, so
  // every table is copied into both halves.
  __m256i tables[4];
  for (int c = 0; c < 4; ++c)
    tables[c] =
        _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(component[c])));
  const __m256i red = tables[0], green = tables[1], blue = tables[2], top = tables[3];
  // The byte shuffle gives 0 for an index with bit 7 set, so the upper bits must be cleared before
  // the lookup.
  const __m256i low4 = _mm256_set1_epi8(15);
  for (std::size_t i = 0; i < count; i += 32) {
    const __m256i index =
        _mm256_and_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + i)), low4);
    const __m256i r = _mm256_shuffle_epi8(red, index);
    const __m256i g = _mm256_shuffle_epi8(green, index);
    const __m256i b = _mm256_shuffle_epi8(blue, index);
    const __m256i alpha = _mm256_shuffle_epi8(top, index);
    // Within each half: pixels 0-7 and 8-15 of that half's 16.
    const __m256i rgLow = _mm256_unpacklo_epi8(r, g), rgHigh = _mm256_unpackhi_epi8(r, g);
    // Two rounds of interleaving build the pixels: bytes first pair up as red-green and
    // blue-alpha, then those 16-bit pairs join into whole RGBA words.
    const __m256i baLow = _mm256_unpacklo_epi8(b, alpha), baHigh = _mm256_unpackhi_epi8(b, alpha);
    // Pixels 0-3 | 16-19, 4-7 | 20-23, 8-11 | 24-27 and 12-15 | 28-31.
    const __m256i w0 = _mm256_unpacklo_epi16(rgLow, baLow);
    const __m256i w1 = _mm256_unpackhi_epi16(rgLow, baLow);
    const __m256i w2 = _mm256_unpacklo_epi16(rgHigh, baHigh);
    const __m256i w3 = _mm256_unpackhi_epi16(rgHigh, baHigh);
    auto* to = reinterpret_cast<__m256i*>(out + i);
    // Selector 0x20 joins the low halves of its two operands and 0x31 the high halves. The stores
    // thus hold pixels 0-7, 8-15, 16-23 and 24-31; storing w0 to w3 directly would put 16-19 right
    // after 0-3.
    _mm256_storeu_si256(to + 0, _mm256_permute2x128_si256(w0, w1, 0x20));
    _mm256_storeu_si256(to + 1, _mm256_permute2x128_si256(w2, w3, 0x20));
    _mm256_storeu_si256(to + 2, _mm256_permute2x128_si256(w0, w1, 0x31));
    _mm256_storeu_si256(to + 3, _mm256_permute2x128_si256(w2, w3, 0x31));
  }
}

bool HasAvx2() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2");
}

}  // namespace

// Call it only after HasShuffle has returned true, and with `count` a multiple of 16: the last
// loop handles whole groups of 16 and has no single-pixel tail. `in` and `out` need no alignment,
// as the loads and stores on them are the unaligned kind.
__attribute__((target("ssse3"))) void ToRgbaShuffle(const std::uint8_t* in, std::size_t count,
                                                    const RgbaLookup& lookup, std::uint32_t* out) {
  // The aligned loads of the tables need this alignment; each row is 16 bytes long, so all four
  // rows start on a 16-byte boundary.
  alignas(16) ComponentTables component;
  for (int a = 0; a < kAttributes; ++a) {
    // Splits each word into its bytes, lowest first: 0xFF563412 for attribute 3 puts 0x12, 0x34,
    // 0x56 and 0xFF at place 3 of tables 0 to 3.
    for (int c = 0; c < 4; ++c) component[c][a] = static_cast<std::uint8_t>(lookup[a] >> (8 * c));
  }
  // The processor is asked once, at the first call, and the answer is kept for later frames.
  static const bool avx2 = HasAvx2();
  std::size_t done = 0;
  if (avx2) {
    // Rounds down to a multiple of 32: of 48 pixels, 32 are done here and the loop below takes the
    // other 16. Without AVX2 `done` stays 0 and that loop does them all.
    done = count & ~std::size_t{31};
    ShuffleAvx2(in, done, component, out);
  }
  const __m128i red = _mm_load_si128(reinterpret_cast<const __m128i*>(component[0]));
  const __m128i green = _mm_load_si128(reinterpret_cast<const __m128i*>(component[1]));
  const __m128i blue = _mm_load_si128(reinterpret_cast<const __m128i*>(component[2]));
  const __m128i top = _mm_load_si128(reinterpret_cast<const __m128i*>(component[3]));
  const __m128i low4 = _mm_set1_epi8(15);
  for (std::size_t i = done; i < count; i += 16) {
    const __m128i index =
        _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i)), low4);
    const __m128i r = _mm_shuffle_epi8(red, index);
    const __m128i g = _mm_shuffle_epi8(green, index);
    const __m128i b = _mm_shuffle_epi8(blue, index);
    const __m128i alpha = _mm_shuffle_epi8(top, index);
    const __m128i rgLow = _mm_unpacklo_epi8(r, g), rgHigh = _mm_unpackhi_epi8(r, g);
    const __m128i baLow = _mm_unpacklo_epi8(b, alpha), baHigh = _mm_unpackhi_epi8(b, alpha);
    auto* to = reinterpret_cast<__m128i*>(out + i);
    _mm_storeu_si128(to + 0, _mm_unpacklo_epi16(rgLow, baLow));
    _mm_storeu_si128(to + 1, _mm_unpackhi_epi16(rgLow, baLow));
    _mm_storeu_si128(to + 2, _mm_unpacklo_epi16(rgHigh, baHigh));
    _mm_storeu_si128(to + 3, _mm_unpackhi_epi16(rgHigh, baHigh));
  }
}

bool HasShuffle() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("ssse3");
}
#else
// On other processors this answer sends ToRgba to the portable loop.
bool HasShuffle() {
  return false;
}

// Keeps the function callable on every processor, with the same pixels as the portable loop.
void ToRgbaShuffle(const std::uint8_t* in, std::size_t count, const RgbaLookup& lookup,
                   std::uint32_t* out) {
  ToRgbaPortable(in, count, lookup, out);
}
#endif

}  // namespace detail

std::uint32_t ToRgbaPixel(PaletteColor colour) {
  return RgbaWord(ToRgb8(colour));
}

void ToRgba(const Framebuffer& fb, const Palette& palette, std::uint32_t* out) {
  const detail::RgbaLookup lookup = detail::RgbaLookupFor(palette);
  // The shuffle loop would read and write past both buffers if the frame did not divide into
  // groups of 16.
  static_assert(kPixels % 16 == 0);
  if (detail::HasShuffle()) return detail::ToRgbaShuffle(fb.data(), kPixels, lookup, out);
  detail::ToRgbaPortable(fb.data(), kPixels, lookup, out);
}

}  // namespace screen
