// Ogg Vorbis played as the jukebox streams it: open over the bytes, decode
// callback-sized pieces to the end (or a minute of sound), close.
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include "media/music.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static int16_t samples[2 * 2920];
    uint8_t* bytes = (uint8_t*)malloc(size ? size : 1);
    if (!bytes)
        return 0;
    memcpy(bytes, data, size);
    if (!music_stream_open_memory(bytes, size, "fuzz.ogg"))
        return 0;
    for (int32_t done = 0; done < 60 * MUSIC_SAMPLE_RATE;) {
        const int32_t n = music_stream_decode(samples, 2920);
        if (n <= 0)
            break;
        done += n;
    }
    music_stream_close();
    return 0;
}
