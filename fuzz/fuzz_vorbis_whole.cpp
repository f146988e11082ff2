// Ogg Vorbis decoded whole, as the intro, More and hexfall pieces are.
#include <stdint.h>
#include <stdlib.h>

#include "media/pcm.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    int32_t channels = 0, rate = 0;
    int16_t* samples = NULL;
    const int32_t frames = pcm_decode_memory(data, size, "fuzz.ogg", &channels, &rate, &samples);
    if (frames > 0 && samples) {
        // The last sample is there to read.
        volatile int16_t last = samples[(size_t)frames * (size_t)channels - 1];
        (void)last;
    }
    free(samples);
    return 0;
}
