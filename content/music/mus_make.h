// From a piece to the bytes of its file.
#pragma once
#include <stddef.h>
#include <stdint.h>

#include "content/music/mus.h"

// Register frames of a piece (compose and drive). NULL on failure.
uint8_t* mus_make_frames(const mus_piece_t* piece, uint32_t* count);

// The piece as an Ogg Vorbis file (stereo, 44100 Hz). NULL on failure.
// `peak` and `rms`, when given, receive the levels before encoding.
uint8_t* mus_make_ogg(const mus_piece_t* piece, size_t* size, float* peak, float* rms);

// The piece as a YM5 file (interleaved, 50 Hz, 2 MHz, loop frame 0) packed
// into a level-0 -lh5- archive that ends with a zero byte. NULL on failure.
uint8_t* mus_make_ym_archive(const mus_piece_t* piece, size_t* size);

// Vorbis quality of the tracks: small files, and quick enough to encode at
// build time.
#define MUS_OGG_QUALITY 0.1f
