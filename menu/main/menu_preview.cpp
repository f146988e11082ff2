#include "menu/main/menu_main.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

enum {
    MENU_FADE_LEFT = 63,   // columns up to here fade in from the left edge
    MENU_FADE_RIGHT = 356, // columns from here fade out toward the right edge
    MENU_LAST_COLUMN = 419,
    MENU_BORDER_TOP = MENU_PREVIEW_TOP - 1,
    MENU_BORDER_BOTTOM = MENU_PREVIEW_TOP + MENU_PREVIEW_HEIGHT,
    MENU_FRAME_FIRST_ROW = 5,    // the window shows frame rows 5-134 ...
    MENU_FRAME_FIRST_COLUMN = 8, // ... and columns 8-207
};

// Brightness of column e: the carousel fades out toward both screen edges.
static int32_t menu_edge_level(int32_t e)
{
    if (e <= MENU_FADE_LEFT)
        return 4 * e;
    if (e >= MENU_FADE_RIGHT)
        return 4 * (MENU_LAST_COLUMN - e);
    return 255;
}

// A shine colour at a brightness: 255 keeps it as it is.
static uint32_t menu_shine_scaled(uint32_t s, int32_t level)
{
    if (level >= 255)
        return s;
    const uint32_t r = ((s & 0xFF) * (uint32_t)level) >> 8;
    const uint32_t g = (((s >> 8) & 0xFF) * (uint32_t)level) >> 8;
    const uint32_t b = (((s >> 16) & 0xFF) * (uint32_t)level) >> 8;
    return 0xFF000000u | r | (g << 8) | (b << 16);
}

// Where pixel (x, y) reads the shine strip.
static int32_t menu_shine_index(int32_t shine_width, int32_t t, int32_t x, int32_t y)
{
    int64_t i = ((int64_t)t + x / 2 - y + 1330) % shine_width;
    if (i < 0)
        i += shine_width;
    return (int32_t)i;
}

uint32_t menu_shine_pixel(const uint32_t* shine, int32_t shine_width, int32_t t, int32_t x, int32_t y, int32_t level)
{
    return menu_shine_scaled(shine[menu_shine_index(shine_width, t, x, y)], level);
}

// The pixel of every colour value: each level x 32, alpha 255.
struct menu_preview_colours_t {
    uint32_t pixel[512];
    menu_preview_colours_t()
    {
        for (uint16_t v = 0; v < 512; v++)
            pixel[v] = anim_value_to_pixel(v);
    }
};
static const menu_preview_colours_t menu_preview_colours;

// A picture pixel at column e, faded toward the screen edges.
static uint32_t menu_preview_edge_pixel(uint16_t v, int32_t e)
{
    const uint32_t level = (uint32_t)menu_edge_level(e);
    const uint32_t r = ((((uint32_t)(v >> 6) & 7) << 5) * level) >> 8;
    const uint32_t g = ((((uint32_t)(v >> 3) & 7) << 5) * level) >> 8;
    const uint32_t b = ((((uint32_t)v & 7) << 5) * level) >> 8;
    return 0xFF000000u | r | (g << 8) | (b << 16);
}

#if defined(__SSE2__)
// Eight picture pixels at once: the three 3-bit channels of each colour
// value in 16-bit lanes, times 32, faded by the columns' levels when there
// are any (each channel x 32 x level stays below 65,536), then red and
// green in one 16-bit half of each pixel, blue and the alpha in the other.
static inline void menu_preview_eight(const uint16_t* src, uint32_t* dst, const uint16_t* levels)
{
    const __m128i v = _mm_loadu_si128((const __m128i*)src);
    const __m128i top = _mm_set1_epi16(7 << 5);
    __m128i r = _mm_and_si128(_mm_srli_epi16(v, 1), top);
    __m128i g = _mm_and_si128(_mm_slli_epi16(v, 2), top);
    __m128i b = _mm_and_si128(_mm_slli_epi16(v, 5), top);
    if (levels) {
        const __m128i l = _mm_loadu_si128((const __m128i*)levels);
        r = _mm_srli_epi16(_mm_mullo_epi16(r, l), 8);
        g = _mm_srli_epi16(_mm_mullo_epi16(g, l), 8);
        b = _mm_srli_epi16(_mm_mullo_epi16(b, l), 8);
    }
    const __m128i red_green = _mm_or_si128(r, _mm_slli_epi16(g, 8));
    const __m128i blue_alpha = _mm_or_si128(b, _mm_set1_epi16((int16_t)0xFF00));
    _mm_storeu_si128((__m128i*)dst, _mm_unpacklo_epi16(red_green, blue_alpha));
    _mm_storeu_si128((__m128i*)(dst + 4), _mm_unpackhi_epi16(red_green, blue_alpha));
}
#endif

// Picture pixels j0..j1-1 of a window row: faded by `levels` (per window
// column) when given, else at full brightness.
static void menu_preview_span(const uint16_t* src, uint32_t* dst, int32_t x, const uint16_t* levels, int32_t j0,
                              int32_t j1)
{
    int32_t j = j0;
#if defined(__SSE2__)
    for (; j + 8 <= j1; j += 8)
        menu_preview_eight(src + j, dst + j, levels ? levels + j : nullptr);
#endif
    for (; j < j1; j++)
        dst[j] = levels ? menu_preview_edge_pixel(src[j], x + j) : menu_preview_colours.pixel[src[j] & 511];
}

// The border's rows 89 and 220 from column e0 to e1 - 1 (e0 >= 0): the
// strip position moves on by one at every even column.
static void menu_preview_border_row(uint32_t* pixels, const uint32_t* shine, int32_t shine_width, int32_t t, int32_t y,
                                    int32_t e0, int32_t e1)
{
    int32_t i = menu_shine_index(shine_width, t, e0, y);
    for (int32_t e = e0; e < e1; e++) {
        if (e > e0 && (e & 1) == 0)
            i = i + 1 == shine_width ? 0 : i + 1;
        pixels[y * MENU_WIDTH + e] = menu_shine_scaled(shine[i], menu_edge_level(e));
    }
}

// A border column e, rows 90-219 at `level`: the strip position moves back
// by one every row.
static void menu_preview_border_column(uint32_t* pixels, const uint32_t* shine, int32_t shine_width, int32_t t,
                                       int32_t e, int32_t level)
{
    int32_t i = menu_shine_index(shine_width, t, e, MENU_PREVIEW_TOP);
    for (int32_t row = MENU_PREVIEW_TOP; row < MENU_BORDER_BOTTOM; row++) {
        pixels[row * MENU_WIDTH + e] = menu_shine_scaled(shine[i], level);
        i = i == 0 ? shine_width - 1 : i - 1;
    }
}

void menu_draw_preview(const uint16_t* frame, int32_t x, uint32_t* pixels, const uint32_t* shine, int32_t shine_width,
                       int32_t t)
{
    int32_t skip = 0;
    int32_t n = MENU_PREVIEW_WIDTH;
    if (x < 0) {
        skip = -x;
        n = MENU_PREVIEW_WIDTH - skip;
        x = 0;
    }
    // Column 419 is never part of the picture.
    if (x + n > MENU_LAST_COLUMN)
        n = MENU_LAST_COLUMN - x;

    // Columns x + j for j in [middle_from, middle_to) are at full brightness;
    // the others are faded by their column's level.
    const int32_t middle_from = x > MENU_FADE_LEFT ? 0 : MENU_FADE_LEFT + 1 - x;
    const int32_t middle_to = x + n < MENU_FADE_RIGHT ? n : MENU_FADE_RIGHT - x;
    uint16_t levels[MENU_PREVIEW_WIDTH + 8];
    for (int32_t j = 0; j < n; j++)
        levels[j] = (uint16_t)menu_edge_level(x + j);
    const int32_t fade_left_to = middle_from < n ? middle_from : n;
    const int32_t fade_right_from = middle_to > fade_left_to ? middle_to : fade_left_to;
    for (int32_t i = 0; i < MENU_PREVIEW_HEIGHT; i++) {
        const uint16_t* src = frame + (i + MENU_FRAME_FIRST_ROW) * ANIM_PREVIEW_WIDTH + skip + MENU_FRAME_FIRST_COLUMN;
        uint32_t* dst = pixels + (MENU_PREVIEW_TOP + i) * MENU_WIDTH + x;
        menu_preview_span(src, dst, x, levels, 0, fade_left_to);
        menu_preview_span(src, dst, x, nullptr, fade_left_to, fade_right_from);
        menu_preview_span(src, dst, x, levels, fade_right_from, n);
    }

    const int32_t border_from = x > 0 ? x - 1 : x;
    menu_preview_border_row(pixels, shine, shine_width, t, MENU_BORDER_TOP, border_from, x + n + 1);
    menu_preview_border_row(pixels, shine, shine_width, t, MENU_BORDER_BOTTOM, border_from, x + n + 1);

    if (skip == 0 && x > 0 && x <= MENU_LAST_COLUMN) {
        const int32_t e = x - 1;
        menu_preview_border_column(pixels, shine, shine_width, t, e, e <= MENU_FADE_LEFT ? 4 * e : 255);
    }

    const int32_t xr = x + n;
    if (xr >= 0 && xr <= MENU_LAST_COLUMN)
        menu_preview_border_column(pixels, shine, shine_width, t, xr,
                                   xr >= MENU_FADE_RIGHT ? 4 * (MENU_LAST_COLUMN - xr) : 255);
}
