#pragma once
// The cloud pattern's palette indexes eight pixels at a time. Along a row
// the pattern reads its four texture rows at columns that step by 1 (the
// intro) or 2 (the main menu, at half resolution); the planes store every
// row twice over, so the eight texels are one unaligned read that never
// wraps. The products of two texels stay below 65,536, so the whole index
// is worked out in 16-bit lanes; only the palette reads stay one by one.
#include <stdint.h>

#include "menu/main/menu_background.h"

#if defined(__SSE2__)
#include <emmintrin.h>

// Palette indexes of the pattern at X, X + step, ..., X + 7 step of the row
// (step 1 or 2), as menu_cloud_index gives them.
static inline void menu_cloud_indexes8(const menu_cloud_row_t* row, int32_t X, int32_t step, uint32_t indexes[8])
{
    const int32_t ahead = (row->f + X) & 255, behind = (X - row->f) & 255;
    const __m128i zero = _mm_setzero_si128();
    __m128i c1, c2, c3, c4;
    if (step == 2) {
        // Every other byte of sixteen: the low byte of each 16-bit lane.
        const __m128i low = _mm_set1_epi16(0x00FF);
        c1 = _mm_and_si128(_mm_loadu_si128((const __m128i*)(row->red2 + ahead)), low);
        c2 = _mm_and_si128(_mm_loadu_si128((const __m128i*)(row->red1 + ahead)), low);
        c3 = _mm_and_si128(_mm_loadu_si128((const __m128i*)(row->green3 + behind)), low);
        c4 = _mm_and_si128(_mm_loadu_si128((const __m128i*)(row->green2 + behind)), low);
    } else {
        c1 = _mm_unpacklo_epi8(_mm_loadl_epi64((const __m128i*)(row->red2 + ahead)), zero);
        c2 = _mm_unpacklo_epi8(_mm_loadl_epi64((const __m128i*)(row->red1 + ahead)), zero);
        c3 = _mm_unpacklo_epi8(_mm_loadl_epi64((const __m128i*)(row->green3 + behind)), zero);
        c4 = _mm_unpacklo_epi8(_mm_loadl_epi64((const __m128i*)(row->green2 + behind)), zero);
    }
    // Only the low 9 bits of u and v count, and 16-bit lanes keep them.
    const __m128i nine = _mm_set1_epi16(511);
    const __m128i bend_u = _mm_srli_epi16(_mm_mullo_epi16(c1, c3), 10);
    const __m128i bend_v = _mm_srli_epi16(_mm_mullo_epi16(c2, c4), 10);
    const __m128i lanes = _mm_mullo_epi16(_mm_set_epi16(7, 6, 5, 4, 3, 2, 1, 0), _mm_set1_epi16((int16_t)step));
    const __m128i u = _mm_and_si128(_mm_sub_epi16(_mm_set1_epi16((int16_t)row->u0), bend_u), nine);
    const __m128i v_start = _mm_sub_epi16(_mm_set1_epi16((int16_t)(row->v0 - X)), lanes);
    const __m128i v = _mm_and_si128(_mm_add_epi16(v_start, bend_v), nine);
    // v + 512 u has 18 bits: its low and high halves, then put together.
    const __m128i low_half = _mm_or_si128(_mm_slli_epi16(u, 9), v);
    const __m128i high_half = _mm_srli_epi16(u, 7);
    _mm_storeu_si128((__m128i*)indexes, _mm_unpacklo_epi16(low_half, high_half));
    _mm_storeu_si128((__m128i*)(indexes + 4), _mm_unpackhi_epi16(low_half, high_half));
}
#endif

// Palette indexes of `count` pixels at X, X + step, ... (step 1 or 2).
static inline void menu_cloud_indexes(const menu_cloud_row_t* row, int32_t X, int32_t step, int32_t count,
                                      uint32_t* indexes)
{
    int32_t i = 0;
#if defined(__SSE2__)
    for (; i + 8 <= count; i += 8)
        menu_cloud_indexes8(row, X + step * i, step, indexes + i);
#endif
    for (; i < count; i++)
        indexes[i] = menu_cloud_index(row, X + step * i);
}
