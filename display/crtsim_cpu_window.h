#pragma once
// The menu emulator's window pass at time 0 on the CPU, for software GL:
// what its software window program (crtsim.cpp, CRTSIM_GLSL_SOFTWARE_STEPS)
// works out per window pixel, with the same float steps, four pixels at a
// time in SSE2 where the target has it. Everything that depends on the
// window position alone comes from tables made once per window size out of
// the static textures and the noise (crtsim_glsl.h); each frame reads the
// CPU passes' picture blocks and wide blur (crtsim_cpu_passes.h) and gives
// the window's RGBA bytes over the tube rectangle's bounding box, modulate
// applied, for one upload. Llvmpipe spends about seven times as much
// processor time on a pixel of that program as these loops do.
#include <stdint.h>

#include "display/crtsim_cpu_passes.h"

enum { CRTSIM_CPU_GHOSTS = 3 };

typedef struct crtsim_cpu_window_t {
    // The box in window pixels (origin bottom left), its rows `stride`
    // pixels apart (a whole number of eight-pixel groups), and the size of
    // the CPU passes' buffer the ghost reads were worked out for.
    int32_t x0, y0, width, height, stride;
    int32_t picture_width, picture_height;
    // Per pixel of the box, rows from the bottom. The tube coordinate the
    // picture's reads start from: across with the wobble added, and down.
    float* spot_x;
    float* spot_y;
    // Each ghost's filtered read of the blur: the texel below left of the
    // spot in `blur`, and the fractions towards the next texels, 8 bits
    // across and 8 bits up (x | y << 8).
    int32_t* ghost_texel[CRTSIM_CPU_GHOSTS];
    uint16_t* ghost_fraction[CRTSIM_CPU_GHOSTS];
    // Half floats as the static textures hold them: the tube gain, and the
    // frame's colour (red, green, blue) and the picture's weight.
    uint16_t* gain;
    uint16_t* cover[4];
    // The noise texture's RGBA bytes.
    uint8_t* noise;
    // Per frame: the wide blur as RGBA with a transparent ring (one texel
    // left and below, two right and above), and the result.
    uint8_t* blur;
    uint8_t* pixels;
    // 1: the processor has AVX2 and FMA, and the frames take eight pixels
    // at a time (crtsim_cpu_window_avx2.cpp).
    int32_t avx2;
} crtsim_cpu_window_t;

// (Re)allocates the tables for a width x height box at (x0, y0) and a
// picture_width x picture_height buffer; false (everything freed) when
// memory runs out or a size is empty.
bool crtsim_cpu_window_resize(crtsim_cpu_window_t* window, int32_t x0, int32_t y0, int32_t width, int32_t height,
                              int32_t picture_width, int32_t picture_height);
void crtsim_cpu_window_free(crtsim_cpu_window_t* window);

// Fills row `row` of the tables from that row of the static textures
// (RGBA floats, `width` texels each, from the box's left edge) and of the
// noise (RGBA bytes); tube is the tube rectangle (x0, y0, x1, y1) in window
// pixels.
void crtsim_cpu_window_set_row(crtsim_cpu_window_t* window, int32_t row, const float* const statics[3],
                               const uint8_t* noise, const float tube[4]);

// Rows first..first + count - 1 of the tables from as many rows of the
// static textures and the noise, one after the other; the passes' helper
// thread takes half of them.
void crtsim_cpu_window_set_rows(crtsim_cpu_window_t* window, crtsim_cpu_passes_t* passes, int32_t first, int32_t count,
                                const float* const statics[3], const uint8_t* noise, const float tube[4]);

// One frame into window->pixels from the passes' last frame, times modulate
// (0xRRGGBB); the passes' helper thread takes half the rows. False (nothing
// drawn) when the passes' buffer is not the size the tables were made for.
bool crtsim_cpu_window_draw(crtsim_cpu_window_t* window, crtsim_cpu_passes_t* passes, uint32_t modulate);

// Pixel (x, y) of the box (RGBA bytes, red lowest) after a draw, worked
// out one value at a time with the window program's steps as written: the
// path of targets without SSE2, and what the vector paths are checked
// against. 0 outside the box or for passes of another size.
uint32_t crtsim_cpu_window_pixel(const crtsim_cpu_window_t* window, const crtsim_cpu_passes_t* passes,
                                 uint32_t modulate, int32_t x, int32_t y);

#if defined(CRTSIM_WINDOW_AVX2)
// Rows first..end - 1 of a frame, eight pixels at a time; only where the
// processor has AVX2 and FMA (window->avx2).
void crtsim_cpu_window_rows_avx2(const crtsim_cpu_window_t* window, const crtsim_cpu_passes_t* passes,
                                 const float modulate[3], int32_t first, int32_t end);
#endif
