#include <string.h>

#include "media/font.h"

// Byte -> glyph, built from the sheet's order: A-Z . , ( ) ? ! ' blank a-z
// and then A ring, A umlaut, O umlaut (ISO 8859-1).
struct font_charmap_t {
    uint8_t glyph[256];
    font_charmap_t()
    {
        static const char order[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ.,()?!' abcdefghijklmnopqrstuvwxyz\xC5\xC4\xD6";
        memset(glyph, FONT_BLANK_GLYPH, sizeof glyph);
        for (int i = 0; order[i]; i++) {
            glyph[(uint8_t)order[i]] = (uint8_t)i;
        }
    }
};
static const font_charmap_t font_charmap;

int32_t font_scroller_glyph(uint8_t ch)
{
    return font_charmap.glyph[ch];
}

void font_scroller_step(font_scroller_t* scroller, uint32_t* strip, const image_t* sheet)
{
    if (!strip) {
        return;
    }
    const int32_t w = FONT_STRIP_WIDTH;
    const int32_t h = FONT_STRIP_HEIGHT;
    const int32_t step = FONT_SCROLL_STEP;
    // One block move: the rows are back to back, so the first 4 pixels of a
    // row land at the end of the row above and are overwritten below.
    memmove(strip, strip + step, ((size_t)w * (size_t)h - (size_t)step) * sizeof(uint32_t));

    uint32_t position = (uint32_t)scroller->position;
    const char* text = scroller->text ? scroller->text : "";
    size_t length = strlen(text);
    int32_t glyph = FONT_BLANK_GLYPH;
    if (length > 0) {
        glyph = font_scroller_glyph((uint8_t)text[(position / FONT_SCROLL_GLYPH) % length]);
    }
    int32_t column = (int32_t)(position % FONT_SCROLL_GLYPH);
    int32_t sheet_x = FONT_SCROLL_GLYPH * (glyph % 5) + column;
    int32_t sheet_y = FONT_SCROLL_GLYPH * (glyph / 5);
    for (int32_t r = 0; r < h; r++) {
        uint32_t* row = strip + (size_t)r * (size_t)w;
        for (int32_t k = 0; k < step; k++) {
            row[w - step + k] = image_pixel(sheet, sheet_x + k, sheet_y + r);
        }
    }
    scroller->position = (int32_t)(position + (uint32_t)step);
}
