/*
 * Expands the run-length frame into RGBA in two passes over the same pixels, grey first and alpha
 * second, with both limits, stream size and pixel count, checked on the way.
 */
#include "display/frame_image.h"

static uint32_t crtsim_read_le32(const uint8_t* p)
{
    return (uint32_t)p[0] | ((uint32_t)p[1] << 8) | ((uint32_t)p[2] << 16) | ((uint32_t)p[3] << 24);
}

// One pass over a stream; alpha_pass selects writing grey or OR-ing alpha.
static bool crtsim_decode_pass(uint8_t* pixels, const uint8_t* stream, size_t size, bool alpha_pass)
{
    if (!stream || size < CRTSIM_RUNS_HEADER)
        return false;
    size_t count = crtsim_read_le32(stream);
    bool whole = true;
    // A declared count beyond the data is cut to what is there, and the result becomes false.
    if (count > size - CRTSIM_RUNS_HEADER) {
        count = size - CRTSIM_RUNS_HEADER;
        whole = false;
    }
    const uint8_t* pairs = stream + CRTSIM_RUNS_HEADER;
    size_t pixel = 0;
    // An odd last byte has no partner and is skipped; a run of 0 writes nothing.
    for (size_t i = 0; i + 1 < count; i += 2) {
        uint8_t run = pairs[i];
        uint8_t value = pairs[i + 1];
        for (uint32_t k = 0; k < run; ++k) {
            uint8_t* p = pixels + pixel * 4;
            if (alpha_pass) {
                // OR gives the exact value only because the grey pass zeroed this byte.
                p[3] |= value;
            } else {
                p[0] = value;
                p[1] = value;
                p[2] = value;
                p[3] = 0;
            }
            if (++pixel == CRTSIM_FRAME_PIXELS)
                return whole;
        }
    }
    return whole;
}

bool crtsim_decode_frame_runs(void* destination, const uint8_t* grey_runs, size_t grey_size, const uint8_t* alpha_runs,
                              size_t alpha_size)
{
    uint8_t* pixels = (uint8_t*)destination;
    if (!pixels)
        return false;
    bool grey_ok = crtsim_decode_pass(pixels, grey_runs, grey_size, false);
    // Runs even if the grey pass failed.
    bool alpha_ok = crtsim_decode_pass(pixels, alpha_runs, alpha_size, true);
    return grey_ok && alpha_ok;
}
