// YM files, plain or packed: loading, the facts and the first fifth of a
// second of sound; odd-sized inputs loop, so short songs wrap through their
// loop frame.
#include <stdint.h>
#include <stdlib.h>

#include "ym/ym.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static ym_t* ym = ym_create(44100);
    static int16_t frames[2 * 4410];
    if (!ym || !ym_load_memory(ym, data, size))
        return 0;
    ym_info_t info;
    ym_get_info(ym, &info);
    ym_set_loop(ym, (size & 1) != 0);
    ym_play(ym);
    for (int i = 0; i < 2; i++)
        ym_compute_stereo(ym, frames, 4410);
    ym_stop(ym);
    return 0;
}
