// Turns register frames into the stereo sound of the Ogg tracks: each voice
// is played by its own emulated chip (the other two silenced), so the three
// voices can sit at different places between the speakers.
#pragma once
#include <stddef.h>
#include <stdint.h>

enum { MUS_SAMPLE_RATE = 44100, MUS_SAMPLES_PER_FRAME = MUS_SAMPLE_RATE / 50 };

typedef struct mus_audio_t {
    float* samples; // interleaved left, right
    size_t frames;  // sample frames
    float peak;     // largest magnitude after levelling
    float rms;      // over both channels after levelling
} mus_audio_t;

// Renders `count` register frames at 44100 Hz. With `loop` the tune is
// played twice and the second pass kept, so its start carries the end's
// decays and the file loops without a seam; otherwise the tune plays once
// and fades over one frame. A loop ends with one spare sample frame equal
// to its first, for players that stop one frame short of the end. The result is levelled to about -15 dBFS RMS
// with peaks no higher than -1.5 dBFS. False when out of memory.
bool mus_render(const uint8_t* frames, uint32_t count, bool loop, mus_audio_t* out);
void mus_audio_free(mus_audio_t* audio);
