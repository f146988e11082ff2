#include <stdlib.h>

#include "host/host_log.h"
#include "media/media_file.h"
#include "media/music.h"
#include "media/ogg_vorbis.h"

// The one current stream of the process; the decoder reads from `bytes`, so
// both live and die together.
static ogg_vorbis_t music_vorbis;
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
    return music_stream_open_memory(bytes, size, path);
}

bool music_stream_open_memory(uint8_t* bytes, size_t size, const char* name)
{
    music_stream_close();
    if (!ogg_vorbis_open(&music_vorbis, bytes, size, name)) {
        free(bytes);
        return false;
    }
    // Nothing converts rates on the way to the output: a track made at
    // another rate plays, but at the wrong speed and pitch.
    if (music_vorbis.sample_rate != MUSIC_SAMPLE_RATE)
        host_logf(HOST_LOG_WARNING, "\"%s\" is %d Hz and plays at %d Hz", name, (int)music_vorbis.sample_rate,
                  MUSIC_SAMPLE_RATE);
    music_bytes = bytes;
    return true;
}

void music_stream_close(void)
{
    ogg_vorbis_close(&music_vorbis);
    free(music_bytes);
    music_bytes = NULL;
}

bool music_stream_is_open(void)
{
    return music_vorbis.decoder != NULL;
}

int32_t music_stream_decode(int16_t* samples, int32_t frames)
{
    if (!music_vorbis.decoder || frames <= 0) {
        return 0;
    }
    return ogg_vorbis_read(&music_vorbis, samples, 2, frames);
}
