#include "menu/main/menu_main.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Ordered dithering: level f (0-6) of a channel's remainder sets the bit at
// (y mod 4, x mod 4) for about f sevenths of the 16 positions.
static const uint8_t menu_dither[7][4][4] = {
    {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}}, {{1, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 0}},
    {{1, 0, 1, 0}, {0, 1, 0, 0}, {1, 0, 1, 0}, {0, 0, 0, 1}}, {{1, 0, 1, 0}, {0, 1, 0, 1}, {1, 0, 1, 0}, {0, 1, 0, 1}},
    {{1, 0, 1, 0}, {1, 1, 0, 1}, {1, 0, 1, 0}, {0, 1, 1, 1}}, {{1, 1, 1, 1}, {1, 1, 0, 1}, {1, 1, 1, 1}, {0, 1, 1, 1}},
    {{1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}},
};

// The levels nest (each sets the bits of the one below), so every position
// has a threshold: the first level that sets it. A channel u with remainder
// r = u & 31 is at level (7 r) >> 5, which reaches threshold t exactly when
// r >= ceil(32 t / 7). Each position thus needs one remainder to compare
// with, the same for all three channels: the pass then works on whole
// pixels with plain integer operations, which compilers turn into vector
// code.
struct menu_reduce_thresholds_t {
    uint32_t rows[4][4]; // per (y mod 4, x mod 4): the remainder in each colour byte
    menu_reduce_thresholds_t()
    {
        for (int32_t y = 0; y < 4; y++) {
            for (int32_t x = 0; x < 4; x++) {
                int32_t level = 1; // 7: a position no level sets (there is none)
                while (level < 7 && !menu_dither[level][y][x])
                    level += 1;
                const uint32_t remainder = (uint32_t)(32 * level + 6) / 7;
                rows[y][x] = remainder * 0x010101u;
            }
        }
    }
};
static const menu_reduce_thresholds_t menu_reduce_thresholds;

// Per byte of the three colour bytes: q = u >> 5, one more when the
// remainder reaches the threshold (never past 7), times 36. The guard bit
// 0x80 keeps the subtraction from borrowing across bytes.
static inline uint32_t menu_reduce_pixel(uint32_t p, uint32_t threshold)
{
    const uint32_t q = (p >> 5) & 0x070707u;
    const uint32_t remainder = p & 0x1F1F1Fu;
    const uint32_t reached = (((remainder | 0x808080u) - threshold) >> 7) & 0x010101u;
    uint32_t level = q + reached;
    level -= (level >> 3) & 0x010101u;
    return (level << 5) + (level << 2);
}

#if defined(__SSE2__)
// The same on four pixels at once, in fewer steps: q plus one when the
// remainder reaches t is (u + 32 - t) >> 5, and a saturating byte add
// gives 255 (level 7) exactly where that would pass 7. The level then sits
// in the top three bits of its byte, level x 32, and level x 36 is that
// plus its eighth. A row's four thresholds are one vector, as x mod 4 runs
// through them in every group of four.
static inline __m128i menu_reduce_four(__m128i p, __m128i headroom)
{
    const __m128i top = _mm_and_si128(_mm_adds_epu8(p, headroom), _mm_set1_epi32(0xE0E0E0));
    return _mm_add_epi32(top, _mm_srli_epi32(top, 3));
}
#endif

void menu_reduce_colours(uint32_t* pixels, int32_t width, int32_t height)
{
    for (int32_t y = 0; y < height; y++) {
        uint32_t* row = pixels + (size_t)y * (size_t)width;
        const uint32_t* t = menu_reduce_thresholds.rows[y & 3];
        int32_t x = 0;
#if defined(__SSE2__)
        // 32 - t in each colour byte.
        const __m128i headroom = _mm_sub_epi32(_mm_set1_epi32(0x202020), _mm_loadu_si128((const __m128i*)t));
        for (; x + 8 <= width; x += 8) {
            __m128i* p = (__m128i*)(row + x);
            _mm_storeu_si128(p, menu_reduce_four(_mm_loadu_si128(p), headroom));
            _mm_storeu_si128(p + 1, menu_reduce_four(_mm_loadu_si128(p + 1), headroom));
        }
        for (; x + 4 <= width; x += 4) {
            __m128i* p = (__m128i*)(row + x);
            _mm_storeu_si128(p, menu_reduce_four(_mm_loadu_si128(p), headroom));
        }
#endif
        for (; x + 4 <= width; x += 4) {
            row[x] = menu_reduce_pixel(row[x], t[0]);
            row[x + 1] = menu_reduce_pixel(row[x + 1], t[1]);
            row[x + 2] = menu_reduce_pixel(row[x + 2], t[2]);
            row[x + 3] = menu_reduce_pixel(row[x + 3], t[3]);
        }
        for (; x < width; x++)
            row[x] = menu_reduce_pixel(row[x], t[x & 3]);
    }
}
