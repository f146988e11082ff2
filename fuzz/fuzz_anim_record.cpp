// ".anm" frame records: every record of the input, decoded into a preview
// frame, to the end of the data.
#include <stdint.h>
#include <stdlib.h>

#include "media/anim.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static uint16_t frame[ANIM_PREVIEW_WIDTH * ANIM_PREVIEW_HEIGHT];
    size_t cursor = 0;
    while (anim_decode_record(data, size, &cursor, frame, ANIM_PREVIEW_WIDTH * ANIM_PREVIEW_HEIGHT) !=
           ANIM_RECORD_END) {
    }
    return 0;
}
