// Animations opened from memory at a frame size taken from the first two
// bytes (up to the hexfall show's 420 x 283), played through twice as the
// previews loop, then once as the show plays.
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include "media/anim.h"

static uint32_t pixels[ANIM_SHOW_WIDTH * ANIM_SHOW_HEIGHT];

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const int32_t width = data[0] % (ANIM_SHOW_WIDTH + 1), height = data[1] % (ANIM_SHOW_HEIGHT + 1);
    uint8_t* bytes = (uint8_t*)malloc(size - 2 ? size - 2 : 1);
    if (!bytes)
        return 0;
    memcpy(bytes, data + 2, size - 2);
    anim_t anim;
    if (anim_open_memory(&anim, bytes, size - 2, width, height, "fuzz.anm")) {
        for (int pass = 0; pass < 2; pass++) {
            do
                anim_next_frame(&anim);
            while (!anim_at_end(&anim));
        }
        anim.cursor = 0;
        while (anim_play_frame(&anim)) {
        }
        anim_frame_to_pixels(anim.frame, anim.width * anim.height, pixels);
    }
    anim_close(&anim);
    return 0;
}
