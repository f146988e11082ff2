// Small software rasteriser for the generated art: tileable noise, float
// fields with distance transforms, and anti-aliased primitives (with the
// random numbers and colours they are drawn with).
#pragma once
#include <stdint.h>
#include "content/cimg.h"
#include "content/col.h"
#include "content/rng.h"

// Value noise on a lattice that wraps every `period` cells: tiles seamlessly.
float noise_value(float x, float y, int period, uint32_t seed);
float noise_fbm(float x, float y, int octaves, int period, uint32_t seed); // about 0..1

typedef struct fld_t {
    int w, h;
    float* v;
} fld_t;
fld_t fld_create(int w, int h);
void fld_destroy(fld_t* f);
static inline float fld_get(const fld_t* f, int x, int y)
{
    if (x < 0 || y < 0 || x >= f->w || y >= f->h)
        return 0.0f;
    return f->v[(size_t)y * f->w + x];
}
static inline float* fld_ref(fld_t* f, int x, int y)
{
    return &f->v[(size_t)y * f->w + x];
}
void fld_blur(fld_t* f, int radius); // box blur, three passes
// Distance in pixels to the nearest cell where (value >= 0.5) differs:
// inside distance for covered cells, 0 elsewhere (or the opposite with outside).
fld_t fld_distance(const fld_t* mask, bool outside);
fld_t fld_clone(const fld_t* f);

// Anti-aliased primitives (coverage by 4x4 supersampling).
void draw_disc(cimg_t* img, float cx, float cy, float r, col_t c, float a);
void draw_line(cimg_t* img, float x0, float y0, float x1, float y1, float width, col_t c, float a);
void draw_rect(cimg_t* img, int x, int y, int w, int h, col_t c);
void draw_polygon(cimg_t* img, const float* xy, int n, col_t c, float a);
// Coverage of a rounded rectangle at a point (1 inside, 0 outside, soft over 1 px).
float shape_round_rect(float x, float y, float x0, float y0, float x1, float y1, float radius);
float smoothstepf(float e0, float e1, float x);
