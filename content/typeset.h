// Lays a line of the house font out as a smooth, scalable shape: the 8x8
// cells are interpolated and thresholded, so enlarged letters get cut
// diagonals and rounded joins instead of staircases.
#pragma once
#include "content/draw.h"

typedef struct typeset_t {
    const char* text;
    float scale_x, scale_y;    // pixels per font cell
    float shear;               // horizontal shift per pixel of height (italics)
    float spacing;             // extra cells between letters
    float roundness;           // blur radius in cells before thresholding
    float weight;              // threshold: 0.5 normal, lower is bolder
    float wave_amp, wave_freq; // vertical letter offset in pixels
    int margin;                // free pixels on every side
    bool display_face;         // the twelve-row display capitals where they exist
} typeset_t;

typeset_t typeset_default(const char* text, float sx, float sy);
// Coverage field (0..1, anti-aliased). letter receives, when not null, the
// index of the letter each pixel belongs to (-1 for none).
fld_t typeset_render(const typeset_t* t, fld_t* letter);
