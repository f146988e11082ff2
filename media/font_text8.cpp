/*
 * Stamps text into a pixel buffer, using the sheet as a mask and clipping each target pixel.
 */
#include "media/font.h"

void font_draw_text8(uint32_t* pixels, int32_t width, int32_t height, int32_t x, int32_t y, const char* text,
                     const image_t* sheet, uint32_t colour)
{
    if (!pixels || !text || image_is_empty(sheet)) {
        return;
    }
    const int32_t cells_per_row = 320 / FONT_TITLE_CELL;
    // 64 bits wide, so adding 8 per byte can't overflow even when x is near the int32_t limit.
    int64_t pen = x;
    for (const char* c = text; *c; c++, pen += FONT_TITLE_GLYPH) {
        uint8_t ch = (uint8_t)*c;
        if (ch < 32 || ch > 90) {
            continue;
        }
        // "A" is byte 65, so cell 33: column 13, row 1, with its top left corner at (208, 16).
        int32_t f = ch - 32;
        int32_t gx = FONT_TITLE_CELL * (f % cells_per_row);
        int32_t gy = FONT_TITLE_CELL * (f / cells_per_row);
        for (int32_t i = 0; i < FONT_TITLE_GLYPH; i++) {
            int64_t ty = (int64_t)y + i;
            if (ty < 0 || ty >= height) {
                continue;
            }
            for (int32_t j = 0; j < FONT_TITLE_GLYPH; j++) {
                int64_t tx = pen + j;
                if (tx < 0 || tx >= width) {
                    continue;
                }
                if ((image_pixel(sheet, gx + j, gy + i) & 0xFF) > 128) {
                    pixels[ty * width + tx] = colour;
                }
            }
        }
    }
}
