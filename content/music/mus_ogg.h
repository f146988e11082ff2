// Ogg Vorbis encoding of the rendered tracks (stereo, 44100 Hz).
#pragma once
#include <stddef.h>
#include <stdint.h>

// Encodes interleaved stereo float samples in [-1, 1] at VBR `quality`
// (-0.1 to 1.0). The stream serial number is fixed by the caller, so equal
// input gives equal bytes. Returns a malloc'd file (free with free()) or NULL.
uint8_t* mus_ogg_encode(const float* samples, size_t frames, float quality, uint32_t serial, const char* title,
                        size_t* size);
