#include "media/pcm.h"

#include <stdlib.h>
#include <string.h>

#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

#include "host/host.h"

int32_t pcm_decode_file(const char* path, int32_t* channels, int32_t* sample_rate, int16_t** samples)
{
    int ch = 0, rate = 0;
    short* output = NULL;
    int frames = stb_vorbis_decode_filename(path, &ch, &rate, &output);
    if (frames < 0 || !output) {
        host_logf(HOST_LOG_ERROR, "Can't decode \"%s\": %s", path,
                  frames == -2 ? "out of memory" : "missing or not an Ogg Vorbis stream");
        free(output);
        *channels = 0;
        *sample_rate = 0;
        *samples = NULL;
        return frames < 0 ? frames : -1;
    }
    *channels = ch;
    *sample_rate = rate;
    *samples = output;
    return frames;
}

bool pcm_loop_load(pcm_loop_t* loop, const char* path)
{
    loop->samples = NULL;
    loop->frames = 0;
    loop->position.store(0);
    int32_t channels = 0, rate = 0;
    int16_t* samples = NULL;
    int32_t frames = pcm_decode_file(path, &channels, &rate, &samples);
    if (frames < 0) {
        return false;
    }
    if (rate != 44100) {
        host_logf(HOST_LOG_WARNING, "\"%s\" is %d Hz and plays at 44100 Hz", path, (int)rate);
    }
    if (channels != 2) {
        // The loop always holds (left, right) frames.
        int16_t* stereo = (int16_t*)malloc((size_t)(frames > 0 ? frames : 1) * 4);
        if (!stereo) {
            host_logf(HOST_LOG_ERROR, "Can't decode \"%s\": out of memory", path);
            free(samples);
            return false;
        }
        for (int32_t i = 0; i < frames; i++) {
            const int16_t* in = samples + (size_t)i * (size_t)channels;
            stereo[2 * (size_t)i] = in[0];
            stereo[2 * (size_t)i + 1] = channels > 1 ? in[1] : in[0];
        }
        free(samples);
        samples = stereo;
    }
    loop->samples = samples;
    loop->frames = frames;
    return true;
}

void pcm_loop_free(pcm_loop_t* loop)
{
    free(loop->samples);
    loop->samples = NULL;
    loop->frames = 0;
    loop->position.store(0);
}

void pcm_loop_callback(int16_t* samples, int32_t frames, void* user)
{
    if (frames <= 0) {
        return;
    }
    memset(samples, 0, (size_t)frames * 4);
    pcm_loop_t* loop = (pcm_loop_t*)user;
    if (!loop || !loop->samples || loop->frames <= 0) {
        return;
    }
    int64_t total = loop->frames;
    int64_t position = loop->position.load();
    if (position < 0 || position >= total) {
        position = 0;
    }
    int64_t count = position + frames < total ? frames : total - position;
    memcpy(samples, loop->samples + position * 2, (size_t)count * 4);
    int64_t next = position + frames;
    if (position + 2 * (int64_t)frames >= total) {
        next = 0;
    }
    loop->position.store((int32_t)next);
}
