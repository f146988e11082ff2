#include "menu/menu_main.h"

// Ordered dithering: level f (0-6) of a channel's remainder sets the bit at
// (y mod 4, x mod 4) for about f sevenths of the 16 positions.
static const uint8_t menu_dither[7][4][4] = {
    {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}},
    {{1, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 0}},
    {{1, 0, 1, 0}, {0, 1, 0, 0}, {1, 0, 1, 0}, {0, 0, 0, 1}},
    {{1, 0, 1, 0}, {0, 1, 0, 1}, {1, 0, 1, 0}, {0, 1, 0, 1}},
    {{1, 0, 1, 0}, {1, 1, 0, 1}, {1, 0, 1, 0}, {0, 1, 1, 1}},
    {{1, 1, 1, 1}, {1, 1, 0, 1}, {1, 1, 1, 1}, {0, 1, 1, 1}},
    {{1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}},
};

// The reduced value of every channel value at each of the 16 dither
// positions, worked out once from the rule above.
struct menu_reduce_table_t {
    uint8_t out[16][256];
    menu_reduce_table_t()
    {
        for (int32_t pos = 0; pos < 16; pos++) {
            for (int32_t u = 0; u < 256; u++) {
                int32_t q = u >> 5;
                const int32_t f = ((u - 32 * q) * 7) >> 5;
                if (menu_dither[f][pos >> 2][pos & 3] && q < 7)
                    q += 1;
                out[pos][u] = (uint8_t)(36 * q);
            }
        }
    }
};
static const menu_reduce_table_t menu_reduce_table;

void menu_reduce_colours(uint32_t* pixels, int32_t width, int32_t height)
{
    for (int32_t y = 0; y < height; y++) {
        uint32_t* row = pixels + (size_t)y * (size_t)width;
        for (int32_t x = 0; x < width; x++) {
            const uint8_t* t = menu_reduce_table.out[((y & 3) << 2) | (x & 3)];
            const uint32_t p = row[x];
            row[x] = (uint32_t)t[p & 0xFF] | ((uint32_t)t[(p >> 8) & 0xFF] << 8) | ((uint32_t)t[(p >> 16) & 0xFF] << 16);
        }
    }
}
