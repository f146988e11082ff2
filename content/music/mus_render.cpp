/*
 * Renders register frames to levelled float stereo in memory. mus_render lays out the frames to
 * play, twice over for a loop, and has render_voice run the whole tune once per voice, each run
 * adding its panned sound to one shared mix. Only then are the level and peak measured, since the
 * gain must suit the sum of the voices and not each one alone.
 */
#include "content/music/mus_render.h"

#include "content/music/mus.h"
#include "ym/ym.h"
#include "ym/ym5_write.h"

#include <math.h>
#include <stdlib.h>
#include <string.h>

namespace {

// Lead a little left, arpeggios and snare a little right, bass and kick in
// the middle: wide enough to hear three players, narrow enough for
// headphones.
const float PAN[MUS_VOICES][2] = {{0.72f, 0.38f}, {0.38f, 0.72f}, {0.6f, 0.6f}};
const double TARGET_RMS = 0.178; // -15 dBFS
const double PEAK_LIMIT = 0.84;  // -1.5 dBFS

// Plays the frames with only `voice` audible and adds it into `mix`.
bool render_voice(const uint8_t* frames, uint32_t count, int voice, size_t skip, size_t want, float* mix)
{
    uint8_t* solo = (uint8_t*)malloc((size_t)count * MUS_REGS);
    if (!solo)
        return false;
    memcpy(solo, frames, (size_t)count * MUS_REGS);
    for (uint32_t f = 0; f < count; f++) {
        uint8_t* r = solo + (size_t)f * MUS_REGS;
        for (int w = 0; w < MUS_VOICES; w++) {
            if (w == voice)
                continue;
            // A zero volume register also clears the 0x10 envelope bit, which would otherwise let
            // a buzz bass through. The mixer bits are off when set: for voice 1 the mask is 0x12,
            // tone and noise together. Registers shared by the voices stay as they are.
            r[8 + w] = 0;
            r[7] |= (uint8_t)((1u << w) | (8u << w));
        }
    }
    size_t file_size = 0;
    uint8_t* file = ym5_write(solo, count, MUS_FRAME_RATE, MUS_CLOCK, 0, "", "", "", &file_size);
    free(solo);
    ym_t* ym = file ? ym_create(MUS_SAMPLE_RATE) : NULL;
    bool ok = ym && ym_load_memory(ym, file, file_size);
    ym_free(file);
    if (ok) {
        ym_set_loop(ym, false);
        ym_play(ym);
        enum { CHUNK = 4096 };
        int16_t buf[2 * CHUNK];
        size_t pos = 0;
        while (pos < skip + want) {
            size_t left = skip + want - pos;
            int n = left < (size_t)CHUNK ? (int)left : (int)CHUNK;
            ym_compute_stereo(ym, buf, n);
            for (int i = 0; i < n; i++, pos++) {
                // The first pass of a loop still has to be computed to bring the player to the
                // right state; its samples are just not mixed.
                if (pos < skip)
                    continue;
                // Only the left sample is read, scaled to [-1, 1); the place between the speakers
                // comes from PAN alone.
                float v = buf[2 * i] / 32768.0f;
                float* o = mix + 2 * (pos - skip);
                o[0] += v * PAN[voice][0];
                o[1] += v * PAN[voice][1];
            }
        }
    }
    ym_destroy(ym);
    return ok;
}

} // namespace

bool mus_render(const uint8_t* frames, uint32_t count, bool loop, mus_audio_t* out)
{
    // Cleared first, so `out` is empty rather than stale on every failure path.
    memset(out, 0, sizeof *out);
    if (!frames || count == 0)
        return false;
    uint8_t* twice = NULL;
    const uint8_t* play = frames;
    uint32_t play_count = count;
    size_t skip = 0, want = (size_t)count * MUS_SAMPLES_PER_FRAME;
    if (loop) {
        twice = (uint8_t*)malloc((size_t)count * 2 * MUS_REGS);
        if (!twice)
            return false;
        memcpy(twice, frames, (size_t)count * MUS_REGS);
        memcpy(twice + (size_t)count * MUS_REGS, frames, (size_t)count * MUS_REGS);
        play = twice;
        play_count = count * 2;
        // Skips exactly one pass: 2920 register frames are 2920 * 882 = 2575440 sample frames.
        skip = want;
    } else {
        want += MUS_SAMPLES_PER_FRAME; // the player's closing fade
    }
    // One sample frame more than is rendered, as room for the loop's spare frame.
    float* mix = (float*)calloc((want + 1) * 2, sizeof(float));
    bool ok = mix != NULL;
    for (int v = 0; ok && v < MUS_VOICES; v++)
        ok = render_voice(play, play_count, v, skip, want, mix);
    free(twice);
    if (!ok) {
        free(mix);
        return false;
    }
    double sum = 0.0, peak = 0.0;
    for (size_t i = 0; i < want * 2; i++) {
        sum += (double)mix[i] * mix[i];
        if (fabs(mix[i]) > peak)
            peak = fabs(mix[i]);
    }
    double rms = sqrt(sum / (double)(want * 2));
    double gain = rms > 0.0 ? TARGET_RMS / rms : 1.0;
    // The peak limit wins over the loudness target. With rms 0.1 and peak 0.6 the gain would be
    // 1.78 and the peak 1.07, so the gain drops to 1.4 and the rms ends at 0.14.
    if (peak * gain > PEAK_LIMIT)
        gain = PEAK_LIMIT / peak;
    for (size_t i = 0; i < want * 2; i++)
        mix[i] = (float)(mix[i] * gain);
    if (loop) {
        // Copied after the gain is applied, so the spare frame matches the first one exactly.
        mix[2 * want] = mix[0];
        mix[2 * want + 1] = mix[1];
        want++;
    }
    out->samples = mix;
    out->frames = want;
    out->peak = (float)(peak * gain);
    out->rms = (float)(rms * gain);
    return true;
}

void mus_audio_free(mus_audio_t* audio)
{
    if (!audio)
        return;
    free(audio->samples);
    memset(audio, 0, sizeof *audio);
}
