// Colours of the generators: float RGB (0..1, free to overshoot while
// mixing), ramps through colour stops, and the steps between colours and
// the bytes of a picture.
#pragma once
#include <stdint.h>

#include "content/cimg.h"

typedef struct col_t {
    float r, g, b;
} col_t;

static inline float clampf(float v, float lo, float hi)
{
    return v < lo ? lo : v > hi ? hi : v;
}

static inline col_t col_make(float r, float g, float b)
{
    col_t c = {r, g, b};
    return c;
}
static inline col_t col_hex(uint32_t rgb) // 0xRRGGBB
{
    return col_make(((rgb >> 16) & 255) / 255.0f, ((rgb >> 8) & 255) / 255.0f, (rgb & 255) / 255.0f);
}
static inline col_t col_lerp(col_t a, col_t b, float t)
{
    return col_make(a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t);
}
static inline col_t col_scale(col_t a, float k)
{
    return col_make(a.r * k, a.g * k, a.b * k);
}
static inline col_t col_add(col_t a, col_t b)
{
    return col_make(a.r + b.r, a.g + b.g, a.b + b.b);
}
// Hue in turns (any value, wraps), saturation and value 0..1.
col_t col_hsv(float h, float s, float v);
// A channel as a byte, rounded and clamped.
static inline int col_byte(float v)
{
    int i = (int)(v * 255.0f + 0.5f);
    return i < 0 ? 0 : i > 255 ? 255 : i;
}

// Piecewise-linear ramp through up to twelve stops at chosen positions,
// written as data (positions 0..1 and 0xRRGGBB colours) and made ready to
// look up with ramp_make.
typedef struct ramp_def_t {
    int n;
    float pos[12];
    uint32_t rgb[12];
} ramp_def_t;
typedef struct ramp_t {
    int n;
    float pos[12];
    col_t col[12];
} ramp_t;
ramp_t ramp_make(const ramp_def_t* d);
col_t ramp_at(const ramp_t* r, float t);
// A ramp through n stops (0xRRGGBB) spread evenly over 0..1; t is clamped.
col_t ramp_even(const uint32_t* rgb, int n, float t);

// Picture pixels as colours and back.
static inline col_t cimg_col(const cimg_t* img, int x, int y)
{
    const uint8_t* p = cimg_at(img, x, y);
    return col_make(p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f);
}
void cimg_put(cimg_t* img, int x, int y, col_t c, int a);   // alpha a 0..255, replaces the pixel
void cimg_mix(cimg_t* img, int x, int y, col_t c, float a); // blend with coverage 0..1
