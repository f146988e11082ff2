/*
 * Decodes Ogg Vorbis data completely into malloc'd 16-bit samples and plays such a buffer as an
 * endless stereo loop. Loading runs from file bytes through the decoder to a two-channel buffer
 * that the loop owns; the callback then copies from it, and the stored position carries the place
 * from one call to the next. Loading overwrites the sample pointer, so a filled loop has to be
 * freed first, and neither step may overlap a running callback.
 */
#include "media/pcm.h"

#include <stdlib.h>
#include <string.h>

#include "host/host_log.h"
#include "media/media_file.h"
#include "media/ogg_vorbis.h"

// Returning -1 sets a failure apart from a stream of 0 frames, which still succeeds with a buffer.
static int32_t pcm_fail(int32_t* channels, int32_t* sample_rate, int16_t** samples)
{
    *channels = 0;
    *sample_rate = 0;
    *samples = NULL;
    return -1;
}

int32_t pcm_decode_memory(const uint8_t* bytes, size_t size, const char* name, int32_t* channels, int32_t* sample_rate,
                          int16_t** samples)
{
    ogg_vorbis_t vorbis;
    if (!ogg_vorbis_open(&vorbis, bytes, size, name))
        return pcm_fail(channels, sample_rate, samples);
    const int32_t ch = vorbis.channels, vorbis_rate = vorbis.sample_rate;
    // Each read fills the free part of the buffer, which doubles (up to the
    // limit) whenever less than `room` samples are free.
    const size_t room = (size_t)ch * 4096;
    size_t capacity = room * 4, used = 0;
    int16_t* output = (int16_t*)malloc(capacity * sizeof(int16_t));
    const char* problem = output ? NULL : "out of memory";
    while (!problem) {
        const int32_t n = ogg_vorbis_read(&vorbis, output + used, ch, (int32_t)((capacity - used) / (size_t)ch));
        if (n <= 0)
            break;
        used += (size_t)n * (size_t)ch;
        if (used > PCM_MAX_SAMPLES) {
            problem = "too long (more than 64 Mi samples)";
        } else if (capacity - used < room) {
            // Stereo starts at 32768 samples and goes to 65536 once fewer than 8192 are free. The
            // last step adds `room` beyond the limit, so a track that is too long can still be
            // read past it and caught by the check above.
            const size_t wanted = capacity * 2 < PCM_MAX_SAMPLES ? capacity * 2 : PCM_MAX_SAMPLES + room;
            int16_t* larger = (int16_t*)realloc(output, wanted * sizeof(int16_t));
            if (larger) {
                output = larger;
                capacity = wanted;
            } else {
                problem = "out of memory";
            }
        }
    }
    ogg_vorbis_close(&vorbis);
    if (problem) {
        host_logf(HOST_LOG_ERROR, "Can't decode \"%s\": %s", name, problem);
        free(output);
        return pcm_fail(channels, sample_rate, samples);
    }
    *channels = ch;
    *sample_rate = vorbis_rate;
    *samples = output;
    return (int32_t)(used / (size_t)ch);
}

int32_t pcm_decode_file(const char* path, int32_t* channels, int32_t* sample_rate, int16_t** samples)
{
    size_t size = 0;
    uint8_t* bytes = media_read_file(path, &size);
    if (!bytes)
        return pcm_fail(channels, sample_rate, samples);
    const int32_t frames = pcm_decode_memory(bytes, size, path, channels, sample_rate, samples);
    free(bytes);
    return frames;
}

bool pcm_loop_load(pcm_loop_t* loop, const char* path)
{
    // Emptied first, so that after a failed load the callback plays silence.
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
    // Mono goes to both sides; of more than two channels the first two are kept. At least one
    // frame is allocated, so NULL can only mean out of memory.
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
    // Starts over unless the next buffer of this size would end before the last frame. With 1000
    // frames and buffers of 300, the positions run 0, 300, 600 and then 0 again, because 600 + 600
    // reaches past 1000.
    if (position + 2 * (int64_t)frames >= total) {
        next = 0;
    }
    loop->position.store((int32_t)next);
}
