/*
 * Enlarges the demo's screen three times in both directions by repeating pixels, without blending:
 * each source row is widened once, then copied to the two rows below.
 */
#include <string.h>

#include "demo/demo.h"

void demo_triple(const uint32_t* screen, uint32_t* out)
{
    const int32_t out_w = DEMO_WIDTH * 3;
    for (int32_t y = 0; y < DEMO_HEIGHT; ++y) {
        uint32_t* row = out + (size_t)y * 3 * out_w;
        for (int32_t x = 0; x < DEMO_WIDTH; ++x) {
            const uint32_t p = screen[y * DEMO_WIDTH + x];
            row[3 * x] = row[3 * x + 1] = row[3 * x + 2] = p;
        }
        memcpy(row + out_w, row, (size_t)out_w * 4);
        memcpy(row + 2 * out_w, row, (size_t)out_w * 4);
    }
}
