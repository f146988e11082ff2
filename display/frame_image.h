#pragma once
// The television-frame image both CRT emulators lay over their picture:
// 1024 x 1024 RGBA (bytes R, G, B, A; alpha = how much the frame covers).
// Two stored forms are compiled in: run-length grey + alpha streams for
// crtsim (first stored row at the bottom of the tube) and the raw image for
// crtsim_fixed (first stored row at the top).
#include <stddef.h>
#include <stdint.h>

enum {
    CRTSIM_FRAME_SIZE = 1024,
    CRTSIM_FRAME_PIXELS = CRTSIM_FRAME_SIZE * CRTSIM_FRAME_SIZE,
    CRTSIM_FRAME_BYTES = CRTSIM_FRAME_PIXELS * 4,
};

// A run-length stream: little-endian byte count N, one unused 32-bit word,
// then N bytes of (count, value) pairs.
enum { CRTSIM_RUNS_HEADER = 8 };

// Fills destination (CRTSIM_FRAME_BYTES) from the two streams: grey runs set
// R = G = B = value and A = 0, then alpha runs OR their value into A. Each
// pass stops after the last pixel or when its pairs run out, leaving the
// rest as it was. Returns false when a stream is shorter than its header
// says (what it holds is still decoded), has no header at all, or there is
// no destination.
bool crtsim_decode_frame_runs(void* destination, const uint8_t* grey_runs, size_t grey_size, const uint8_t* alpha_runs,
                              size_t alpha_size);

// The compiled-in run-length frame (library crtsim_frame_rle).
extern const uint8_t crtsim_frame_grey_runs[];
extern const size_t crtsim_frame_grey_runs_size;
extern const uint8_t crtsim_frame_alpha_runs[];
extern const size_t crtsim_frame_alpha_runs_size;
void crtsim_decode_frame_image(void* destination);

// The compiled-in raw frame for crtsim_fixed (library crtsim_frame_raw):
// CRTSIM_FRAME_BYTES ready to upload.
extern const uint8_t crtsim_frame_raw[];
const void* crtsim_frame_raw_image(void);
