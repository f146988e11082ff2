#pragma once
// An emulator's window pass at time 0 on the CPU, for software GL: what its
// software window program (CRTSIM_GLSL_SOFTWARE_STEPS with the emulator's
// bend, picture_spot and light, described by crtsim_cpu_window_tube_t)
// works out per window pixel, with the same float steps, four pixels at a
// time in SSE2 where the target has it (eight in AVX2). Everything that
// depends on the window position alone comes from tables made once per
// window size out of the static textures and the noise (crtsim_glsl.h);
// each frame reads the CPU passes' picture blocks and wide blur
// (crtsim_cpu_passes.h) and gives the window's RGBA bytes over the tube
// rectangle's bounding box, modulate applied where the tube applies it, for
// one upload. Llvmpipe spends about seven times as much processor time on a
// pixel of that program as these loops do.
#include <stdint.h>

#include "display/crtsim_cpu_passes.h"

enum { CRTSIM_CPU_GHOSTS = 3 };

// Where the emulators' window programs differ, as numbers: each program's
// curve(), the spot its reads start from, its picture_spot(), the
// channels' offsets, the ghosts' strength, and where modulate applies.
typedef struct crtsim_cpu_window_tube_t {
    // curve(p): q = (p - 0.5) * 2 * bend_scale - bend_shift, bent, then
    // (q / 2 + 0.5) * bend_out_scale + bend_out_offset.
    float bend_scale[2], bend_shift[2];
    float bend_out_scale, bend_out_offset;
    // curved_uv = bend_weight * curve(uv) + flat_weight * uv.
    float bend_weight, flat_weight;
    // The reads start from curved_uv * at_scale + at_offset.
    float at_scale, at_offset[2];
    // picture_spot(tc): (tc * spot_scale + spot_offset) * spot_zoom +
    // spot_zoom_offset, then (x, 1 - y).
    float spot_scale[2], spot_offset[2];
    float spot_zoom, spot_zoom_offset;
    // The picture's red, green and blue reads from the wobbled spot.
    float channel_x[3], channel_y[3];
    float ghost_strength;
    // 1: light() takes the samples times modulate (the picture and the
    // ghosts) and the colour is left as it comes; 0: the final colour is
    // multiplied by modulate.
    int32_t modulate_light;
} crtsim_cpu_window_tube_t;

// The menu emulator's tube (crtsim.cpp) and the fixed one's
// (crtsim_fixed.cpp).
extern const crtsim_cpu_window_tube_t crtsim_cpu_window_menu_tube;
extern const crtsim_cpu_window_tube_t crtsim_cpu_window_fixed_tube;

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
    // The tube the tables are made for and the frames drawn with.
    crtsim_cpu_window_tube_t tube;
} crtsim_cpu_window_t;

// (Re)allocates the tables for a width x height box at (x0, y0) and a
// picture_width x picture_height buffer, for that tube; false (everything
// freed) when memory runs out or a size is empty.
bool crtsim_cpu_window_resize(crtsim_cpu_window_t* window, const crtsim_cpu_window_tube_t* tube, int32_t x0, int32_t y0,
                              int32_t width, int32_t height, int32_t picture_width, int32_t picture_height);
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

// One frame into window->pixels from the passes' last frame, with modulate
// (0xRRGGBB) where the tube applies it; the passes' helper thread takes
// half the rows. False (nothing drawn) when the passes' buffer is not the
// size the tables were made for.
bool crtsim_cpu_window_draw(crtsim_cpu_window_t* window, crtsim_cpu_passes_t* passes, uint32_t modulate);

// Pixel (x, y) of the box (RGBA bytes, red lowest) after a draw, worked
// out one value at a time with the window program's steps as written: the
// path of targets without SSE2, and what the vector paths are checked
// against. 0 outside the box or for passes of another size.
uint32_t crtsim_cpu_window_pixel(const crtsim_cpu_window_t* window, const crtsim_cpu_passes_t* passes,
                                 uint32_t modulate, int32_t x, int32_t y);
