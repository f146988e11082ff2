/*
 * Cuts a font sheet into separate glyph images, reading cells bounded by magenta lines from left
 * to right and row by row, and pairs them with demo_font_chars by position.
 */
#include <stdlib.h>

#include "demo/demo_scene.h"

// The order must match the cells on the sheet, as nothing else ties a picture to its character.
const uint8_t demo_font_chars[DEMO_GLYPHS] = {
    ' ', '!', '"', 0xC5, 0xC4, 0xD6, '&', '\'', '(', ')', '*', '+', ',', '-', '.', '/', '0', '1', '2', '3',
    '4', '5', '6', '7',  '8',  '9',  ':', ';',  '<', '=', '>', '?', '@', 'A', 'B', 'C', 'D', 'E', 'F', 'G',
    'H', 'I', 'J', 'K',  'L',  'M',  'N', 'O',  'P', 'Q', 'R', 'S', 'T', 'U', 'V', 'W', 'X', 'Y', 'Z',
};

static bool demo_is_magenta(demo_image_t sheet, int32_t x, int32_t y)
{
    return (sheet.pixels[(size_t)y * sheet.width + x] & 0xFFFFFF) == 0xFF00FF;
}

// (xs, ys) is the cell's top left corner. A scan right along its top row finds the closing column
// xe, and a scan down its left column finds the bottom ye. The result n means that glyphs[0] to
// glyphs[n - 1] are filled.
int32_t demo_cut_glyphs(demo_image_t sheet, demo_glyph_t* glyphs)
{
    const int32_t W = sheet.width, H = sheet.height;
    int32_t sx = 0, sy = 0, xs = 0, yb = 0;
    if (!sheet.pixels)
        return 0;
    for (int32_t n = 0; n < DEMO_GLYPHS; ++n) {
        // Find the magenta column that closes the next cell, wrapping to the
        // row under the previous cell row at the right edge.
        while (sy < H && (sx >= W || !demo_is_magenta(sheet, sx, sy))) {
            if (++sx < W)
                continue;
            const int32_t next = yb + 1 > sy ? yb + 1 : sy + 1; // always move down
            sx = 0;
            sy = next;
            xs = 0;
            if (sy < H && demo_is_magenta(sheet, sx, sy))
                break;
        }
        if (sy >= H)
            return n; // the sheet holds fewer cells
        const int32_t ys = sy, xe = sx;
        int32_t ye = ys;
        while (ye < H && !demo_is_magenta(sheet, xs, ye))
            ++ye;
        yb = ye;

        demo_image_t image = {nullptr, xe - xs, ye - ys, -1};
        if (image.width > 0 && image.height > 0) {
            image.pixels = (uint32_t*)calloc((size_t)image.width * image.height, 4);
            if (!image.pixels)
                return n;
            demo_blit(xs, ys, sheet, xe - 1, ye - 1, &image, 0, 0);
        } else {
            // A cell without area still uses up its character, keeping later ones aligned.
            image.width = image.height = 0;
        }
        glyphs[n].character = demo_font_chars[n];
        glyphs[n].image = image;
        // Steps over the separator: one at column 32 starts the next cell at 33.
        sx = xs = xe + 1;
        sy = ys;
    }
    return DEMO_GLYPHS;
}
