// The demo's glyph cutter over a font sheet made from the input: the first
// two bytes give the width, every following byte one pixel, 0xFF standing
// for the magenta separator and anything else for a grey.
#include <stdint.h>
#include <stdlib.h>

#include "demo/demo_scene.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3)
        return 0;
    const int32_t width = (data[0] | data[1] << 8) % 1024 + 1;
    const size_t count = size - 2;
    const int32_t height = (int32_t)(count / (size_t)width);
    if (height == 0)
        return 0;
    uint32_t* pixels = (uint32_t*)malloc((size_t)width * (size_t)height * 4);
    if (!pixels)
        return 0;
    for (size_t i = 0; i < (size_t)width * (size_t)height; i++)
        pixels[i] = data[2 + i] == 0xFF ? 0xFFFF00FFu : 0xFF000000u | data[2 + i] * 0x010101u;
    demo_glyph_t glyphs[DEMO_GLYPHS];
    const int32_t found = demo_cut_glyphs(demo_image_t {pixels, width, height, -1}, glyphs);
    for (int32_t i = 0; i < found; i++) {
        const demo_image_t glyph = glyphs[i].image;
        if (glyph.pixels && glyph.width * glyph.height > 0) {
            volatile uint32_t last = glyph.pixels[glyph.width * glyph.height - 1];
            (void)last;
        }
        free(glyph.pixels);
    }
    free(pixels);
    return 0;
}
