#include <limits.h>
#include <stdlib.h>

#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

#include "host/host.h"
#include "media/media_file.h"
#include "media/music.h"

// The one current stream of the process; the decoder reads from `bytes`, so
// both live and die together.
static stb_vorbis* music_vorbis;
static uint8_t* music_bytes;

bool music_stream_open(const char* path)
{
    // There is only one current stream: opening replaces it.
    music_stream_close();
    size_t size = 0;
    uint8_t* bytes = media_read_file(path, &size);
    if (!bytes) {
        return false;
    }
    if (size > (size_t)INT_MAX) {
        host_logf(HOST_LOG_ERROR, "Can't play \"%s\": file too large", path);
        free(bytes);
        return false;
    }
    int error = 0;
    stb_vorbis* vorbis = stb_vorbis_open_memory(bytes, (int)size, &error, NULL);
    if (!vorbis) {
        host_logf(HOST_LOG_ERROR, "Can't play \"%s\": not an Ogg Vorbis stream (stb_vorbis error %d)", path, error);
        free(bytes);
        return false;
    }
    music_vorbis = vorbis;
    music_bytes = bytes;
    return true;
}

void music_stream_close(void)
{
    if (music_vorbis) {
        stb_vorbis_close(music_vorbis);
    }
    free(music_bytes);
    music_vorbis = NULL;
    music_bytes = NULL;
}

bool music_stream_is_open(void)
{
    return music_vorbis != NULL;
}

int32_t music_stream_decode(int16_t* samples, int32_t frames)
{
    if (!music_vorbis || frames <= 0) {
        return 0;
    }
    return stb_vorbis_get_samples_short_interleaved(music_vorbis, 2, samples, frames * 2);
}
