#pragma once
// The CRT emulators' passes at buffer size (afterglow, glow, the small and
// the wide blur) worked out on the CPU, for software GL: a few straight
// loops over the buffer cost a fraction of what the rasteriser spends on
// the same nine-tap blurs. Every step stores 8-bit values where the
// straightforward passes store into their 8-bit targets, and the edges
// behave as those targets' wrap modes do, so the window pass gets the
// textures the GL passes would have drawn.
#include <stdint.h>

enum { CRTSIM_CPU_CHANNELS = 3, CRTSIM_CPU_BANDS = 2 };

// The thread that works out the lower band of rows (crtsim_cpu_passes.cpp).
typedef struct crtsim_cpu_helper_t crtsim_cpu_helper_t;

typedef struct crtsim_cpu_passes_t {
    int32_t width, height;
    // Planes of bytes, red, green and blue one after the other, width *
    // height each: the alpha the targets carry never reaches the picture.
    uint8_t* persistence; // the afterglow, carried from frame to frame
    uint8_t* glow;
    uint8_t* scratch; // between the two directions of a blur
    // The small blur across, which the wide blur across cannot overwrite
    // while the other band still reads it.
    uint8_t* soft_scratch;
    uint8_t* picture; // the picture after the small blur
    // What the window pass samples, RGBA bytes: the wide blur of the
    // picture, and on request the picture itself.
    uint8_t* blur_rgba;
    uint8_t* picture_rgba;
    // The picture once more as one RGBA texture per channel, (width + 3) x
    // (height + 3): texel (i, j) holds that channel's 2x2 texels from
    // (i - 2, j - 2) on, black outside the picture. One point read of it
    // gives everything a filtered read of the picture at that spot mixes.
    uint8_t* picture_blocks[CRTSIM_CPU_CHANNELS];
    // Per band of rows: one row as floats with 4 pixels either side, for the
    // blurs; and one as bytes with 2 black pixels either side, for the
    // blocks.
    float* row[CRTSIM_CPU_BANDS];
    uint8_t* padded[CRTSIM_CPU_BANDS];
    // The upper band of every step runs on the caller's thread, the lower
    // one here at the same time; null (the caller's thread takes both) when
    // the system gives no thread.
    crtsim_cpu_helper_t* helper;
} crtsim_cpu_passes_t;

// How much of the old picture each keep-brighter step keeps.
typedef struct crtsim_cpu_keep_t {
    float persistence, glow;
} crtsim_cpu_keep_t;

// (Re)allocates for a width x height buffer with a black afterglow, and
// starts the helper thread; false (with everything freed) when memory runs
// out or the size is empty.
bool crtsim_cpu_passes_resize(crtsim_cpu_passes_t* passes, int32_t width, int32_t height);
void crtsim_cpu_passes_free(crtsim_cpu_passes_t* passes);
// Ends the helper thread: from then on (until the next resize) the caller's
// thread works out every band, with the same bytes as a result.
void crtsim_cpu_passes_stop_helper(crtsim_cpu_passes_t* passes);

// One frame from source (RGBA bytes at the allocated size) into
// passes->picture, passes->picture_blocks and passes->blur_rgba.
// picture_wraps: the picture target still repeats at its sides (the GL
// targets do until the window pass first sets their transparent border);
// the other blur targets always repeat.
void crtsim_cpu_passes_run(crtsim_cpu_passes_t* passes, const uint8_t* source, crtsim_cpu_keep_t keep,
                           bool picture_wraps);

// Work split in two bands of rows like the passes' steps: job(argument, 0)
// on the caller's thread while the helper thread runs job(argument, 1), or
// both on the caller's thread without a helper. Returns when both are done.
typedef void (*crtsim_cpu_job)(void* argument, int32_t band);
void crtsim_cpu_passes_share(crtsim_cpu_passes_t* passes, crtsim_cpu_job job, void* argument);
// First and one past the last row of a band (0 or 1), out of `rows`: the
// split the passes' steps use, for jobs to split alike.
void crtsim_cpu_passes_band(int32_t rows, int32_t band, int32_t* first, int32_t* end);

// The last frame's picture as RGBA bytes (passes->picture_rgba), for a
// window pass that reads it whole.
const uint8_t* crtsim_cpu_passes_picture_rgba(crtsim_cpu_passes_t* passes);
