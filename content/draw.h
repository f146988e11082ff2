// Small software rasteriser for the generated art: deterministic random
// numbers, tileable noise, colour ramps, float fields with distance
// transforms, and anti-aliased primitives.
#pragma once
#include <stdint.h>
#include "content/cimg.h"

typedef struct rng_t { uint32_t s; } rng_t;
static inline rng_t rng_make(uint32_t seed) { rng_t r = {seed * 2654435761u + 0x9E3779B9u}; if (!r.s) r.s = 1; return r; }
static inline uint32_t rng_next(rng_t *r) { uint32_t x = r->s; x ^= x << 13; x ^= x >> 17; x ^= x << 5; r->s = x; return x; }
static inline float rng_float(rng_t *r) { return (rng_next(r) >> 8) * (1.0f / 16777216.0f); }
static inline int rng_range(rng_t *r, int n) { return n > 0 ? (int)(rng_next(r) % (uint32_t)n) : 0; }
static inline float rng_between(rng_t *r, float a, float b) { return a + (b - a) * rng_float(r); }

uint32_t hash_u32(uint32_t x);
// Value noise on a lattice that wraps every `period` cells: tiles seamlessly.
float noise_value(float x, float y, int period, uint32_t seed);
float noise_fbm(float x, float y, int octaves, int period, uint32_t seed); // about 0..1

typedef struct col_t { float r, g, b; } col_t;
static inline col_t col_make(float r, float g, float b) { col_t c = {r, g, b}; return c; }
col_t col_hex(uint32_t rgb); // 0xRRGGBB
col_t col_lerp(col_t a, col_t b, float t);
col_t col_scale(col_t a, float k);
col_t col_add(col_t a, col_t b);
col_t col_hsv(float h, float s, float v);
static inline int col_byte(float v) { int i = (int)(v * 255.0f + 0.5f); return i < 0 ? 0 : i > 255 ? 255 : i; }
void cimg_put(cimg_t *img, int x, int y, col_t c, int a);
void cimg_mix(cimg_t *img, int x, int y, col_t c, float a); // blend with coverage 0..1

// Piecewise-linear colour ramp.
typedef struct ramp_t { int n; float pos[12]; col_t col[12]; } ramp_t;
ramp_t ramp_make(int n, const float *pos, const uint32_t *rgb);
col_t ramp_at(const ramp_t *r, float t);

typedef struct fld_t { int w, h; float *v; } fld_t;
fld_t fld_create(int w, int h);
void fld_destroy(fld_t *f);
static inline float fld_get(const fld_t *f, int x, int y)
{
    if (x < 0 || y < 0 || x >= f->w || y >= f->h) return 0.0f;
    return f->v[(size_t)y * f->w + x];
}
static inline float *fld_ref(fld_t *f, int x, int y) { return &f->v[(size_t)y * f->w + x]; }
void fld_blur(fld_t *f, int radius);                // box blur, three passes
// Distance in pixels to the nearest cell where (value >= 0.5) differs:
// inside distance for covered cells, 0 elsewhere (or the opposite with outside).
fld_t fld_distance(const fld_t *mask, bool outside);
fld_t fld_clone(const fld_t *f);

// Anti-aliased primitives (coverage by 4x4 supersampling).
void draw_disc(cimg_t *img, float cx, float cy, float r, col_t c, float a);
void draw_line(cimg_t *img, float x0, float y0, float x1, float y1, float width, col_t c, float a);
void draw_rect(cimg_t *img, int x, int y, int w, int h, col_t c);
void draw_polygon(cimg_t *img, const float *xy, int n, col_t c, float a);
// Coverage of a rounded rectangle at a point (1 inside, 0 outside, soft over 1 px).
float shape_round_rect(float x, float y, float x0, float y0, float x1, float y1, float radius);
float smoothstepf(float e0, float e1, float x);
static inline float clampf(float v, float lo, float hi) { return v < lo ? lo : v > hi ? hi : v; }
