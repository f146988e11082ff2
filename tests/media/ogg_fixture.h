#pragma once
// Small Ogg Vorbis files made on the spot, so no test depends on shipped audio.
#include <stdint.h>

// Writes `frames` frames of a sine tone (`frequency` Hz, amplitude 0.5) at
// `rate` Hz with `channels` channels. Returns false when the file can't be written.
bool ogg_fixture_write_tone(const char* path, int32_t frames, int32_t channels, int32_t rate, float frequency);
// Writes `seconds` of a busier stereo signal (a moving chord with noise) at
// 44,100 Hz and about 128 kbit/s, the load of a real background track.
bool ogg_fixture_write_music(const char* path, int32_t seconds);
