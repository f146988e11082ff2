// The scroll text: read as text, then scrolled over a small font sheet.
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include "media/font.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static uint32_t strip[FONT_STRIP_WIDTH * FONT_STRIP_HEIGHT];
    static uint32_t sheet_pixels[5 * 64 * 64 * 2];
    const image_t sheet = {sheet_pixels, 5 * 64, 128}; // fewer rows than glyphs: the rest reads 0
    uint8_t* bytes = (uint8_t*)malloc(size + 1);
    if (!bytes)
        return 0;
    memcpy(bytes, data, size);
    char* text = font_text_from_bytes(bytes, size);
    // One step into each of the first 64 characters, at every column offset
    // in turn; positions run on past the text, which wraps.
    for (int32_t i = 0; i < 64; i++) {
        font_scroller_t scroller = {text, i * FONT_SCROLL_GLYPH + (i % 16) * FONT_SCROLL_STEP};
        font_scroller_step(&scroller, strip, &sheet);
    }
    free(text);
    return 0;
}
