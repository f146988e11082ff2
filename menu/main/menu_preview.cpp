#include "menu/main/menu_main.h"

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

uint32_t menu_shine_pixel(const uint32_t* shine, int32_t shine_width, int32_t t, int32_t x, int32_t y, int32_t level)
{
    int64_t i = ((int64_t)t + x / 2 - y + 1330) % shine_width;
    if (i < 0)
        i += shine_width;
    const uint32_t s = shine[i];
    if (level >= 255)
        return s;
    const uint32_t r = ((s & 0xFF) * (uint32_t)level) >> 8;
    const uint32_t g = (((s >> 8) & 0xFF) * (uint32_t)level) >> 8;
    const uint32_t b = (((s >> 16) & 0xFF) * (uint32_t)level) >> 8;
    return 0xFF000000u | r | (g << 8) | (b << 16);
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

    // Columns x + j for j in [middle_from, middle_to) are at full brightness.
    const int32_t middle_from = x > MENU_FADE_LEFT ? 0 : MENU_FADE_LEFT + 1 - x;
    const int32_t middle_to = x + n < MENU_FADE_RIGHT ? n : MENU_FADE_RIGHT - x;
    for (int32_t i = 0; i < MENU_PREVIEW_HEIGHT; i++) {
        const uint16_t* src = frame + (i + MENU_FRAME_FIRST_ROW) * ANIM_PREVIEW_WIDTH + skip + MENU_FRAME_FIRST_COLUMN;
        uint32_t* dst = pixels + (MENU_PREVIEW_TOP + i) * MENU_WIDTH + x;
        int32_t j = 0;
        for (; j < n && j < middle_from; j++)
            dst[j] = menu_preview_edge_pixel(src[j], x + j);
        for (; j < middle_to; j++)
            dst[j] = menu_preview_colours.pixel[src[j] & 511];
        for (; j < n; j++)
            dst[j] = menu_preview_edge_pixel(src[j], x + j);
    }

    for (int32_t k = x > 0 ? -1 : 0; k <= n; k++) {
        const int32_t e = x + k;
        const int32_t level = menu_edge_level(e);
        pixels[MENU_BORDER_TOP * MENU_WIDTH + e] = menu_shine_pixel(shine, shine_width, t, e, MENU_BORDER_TOP, level);
        pixels[MENU_BORDER_BOTTOM * MENU_WIDTH + e] =
            menu_shine_pixel(shine, shine_width, t, e, MENU_BORDER_BOTTOM, level);
    }

    if (skip == 0 && x > 0 && x <= MENU_LAST_COLUMN) {
        const int32_t e = x - 1;
        const int32_t level = e <= MENU_FADE_LEFT ? 4 * e : 255;
        for (int32_t row = MENU_PREVIEW_TOP; row < MENU_BORDER_BOTTOM; row++)
            pixels[row * MENU_WIDTH + e] = menu_shine_pixel(shine, shine_width, t, e, row, level);
    }

    const int32_t xr = x + n;
    if (xr >= 0 && xr <= MENU_LAST_COLUMN) {
        const int32_t level = xr >= MENU_FADE_RIGHT ? 4 * (MENU_LAST_COLUMN - xr) : 255;
        for (int32_t row = MENU_PREVIEW_TOP; row < MENU_BORDER_BOTTOM; row++)
            pixels[row * MENU_WIDTH + xr] = menu_shine_pixel(shine, shine_width, t, xr, row, level);
    }
}
