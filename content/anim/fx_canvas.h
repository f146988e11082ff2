// Drawing surface of the animation generator: a float RGB picture that is
// cut down to the 9-bit colours of the ".anm" files at the end of each frame.
#pragma once
#include <math.h>
#include <stdint.h>

#define FX_TAU 6.28318530717958647692f

typedef struct fx_rgb_t {
    float r, g, b; // 0..1
} fx_rgb_t;

typedef struct fx_canvas_t {
    int w, h;
    fx_rgb_t* px; // w * h, row 0 at the top
} fx_canvas_t;

// An RGBA picture read from a PNG (bytes R, G, B, A).
typedef struct fx_image_t {
    int w, h;
    uint8_t* px;
} fx_image_t;

bool fx_canvas_create(fx_canvas_t* c, int w, int h);
void fx_canvas_destroy(fx_canvas_t* c);
void fx_canvas_copy(fx_canvas_t* dst, const fx_canvas_t* src); // same size

static inline fx_rgb_t fx_rgb(float r, float g, float b)
{
    fx_rgb_t c = {r, g, b};
    return c;
}
static inline fx_rgb_t fx_hex(uint32_t rgb)
{
    return fx_rgb(((rgb >> 16) & 255) / 255.0f, ((rgb >> 8) & 255) / 255.0f, (rgb & 255) / 255.0f);
}
static inline fx_rgb_t fx_mix(fx_rgb_t a, fx_rgb_t b, float t)
{
    return fx_rgb(a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t);
}
static inline fx_rgb_t fx_scale(fx_rgb_t a, float k)
{
    return fx_rgb(a.r * k, a.g * k, a.b * k);
}
static inline fx_rgb_t fx_add(fx_rgb_t a, fx_rgb_t b)
{
    return fx_rgb(a.r + b.r, a.g + b.g, a.b + b.b);
}
static inline float fx_clampf(float v, float lo, float hi)
{
    return v < lo ? lo : v > hi ? hi : v;
}
static inline float fx_smooth(float e0, float e1, float x)
{
    float t = fx_clampf((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}
// Hue in turns (0..1), saturation and value 0..1.
fx_rgb_t fx_hsv(float h, float s, float v);
// A colour ramp through n stops spread evenly over 0..1.
fx_rgb_t fx_ramp(const uint32_t* stops, int n, float t);

// Small deterministic noise: a hash and a generator.
uint32_t fx_hash(uint32_t x);
static inline float fx_hashf(uint32_t x) // 0..1
{
    return (fx_hash(x) >> 8) * (1.0f / 16777216.0f);
}

static inline fx_rgb_t* fx_at(fx_canvas_t* c, int x, int y)
{
    return c->px + (long)y * c->w + x;
}
static inline void fx_put(fx_canvas_t* c, int x, int y, fx_rgb_t v)
{
    if (x >= 0 && y >= 0 && x < c->w && y < c->h) {
        c->px[(long)y * c->w + x] = v;
    }
}
static inline void fx_blend(fx_canvas_t* c, int x, int y, fx_rgb_t v, float a)
{
    if (x >= 0 && y >= 0 && x < c->w && y < c->h) {
        fx_rgb_t* p = &c->px[(long)y * c->w + x];
        *p = fx_mix(*p, v, a);
    }
}
void fx_clear(fx_canvas_t* c, fx_rgb_t v);
void fx_fill_rect(fx_canvas_t* c, int x, int y, int w, int h, fx_rgb_t v);
void fx_fill_disc(fx_canvas_t* c, float cx, float cy, float r, fx_rgb_t v);
// Filled polygon (n corners, xy pairs), pixel centres inside by the even-odd rule.
void fx_fill_poly(fx_canvas_t* c, const float* xy, int n, fx_rgb_t v);
// Polygon outline of the given thickness.
void fx_line(fx_canvas_t* c, float x0, float y0, float x1, float y1, float width, fx_rgb_t v);

// The house 8x8 font, scaled by whole numbers; the colour runs from `top` to
// `bottom` over the glyph height. A shadow is drawn one scaled pixel down-right
// when `shadow` is set.
void fx_text8(fx_canvas_t* c, int x, int y, const char* text, int scale, fx_rgb_t top, fx_rgb_t bottom,
              bool shadow);
static inline int fx_text8_width(const char* text, int scale)
{
    int n = 0;
    while (text[n]) {
        n++;
    }
    return n * 8 * scale;
}
// Whether font pixel (x, y) of character ch is set.
bool fx_glyph_pixel(int ch, int x, int y);

// Cuts the picture to 3 bits per channel. With `dither` a fixed 4x4 ordered
// pattern spreads the remainder, which stays put while the picture moves.
void fx_quantize(const fx_canvas_t* c, uint16_t* values, bool dither);

// Appends a record that changes nothing (the picture stays for one more
// frame) without comparing the whole frame again.
struct anim_writer_t;
bool fx_add_same_frame(struct anim_writer_t* writer);

bool fx_image_load(fx_image_t* img, const char* path);
void fx_image_free(fx_image_t* img);
static inline fx_rgb_t fx_image_rgb(const fx_image_t* img, int x, int y)
{
    const uint8_t* p = img->px + ((long)y * img->w + x) * 4;
    return fx_rgb(p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f);
}
static inline uint32_t fx_image_word(const fx_image_t* img, int x, int y) // 0xRRGGBB
{
    const uint8_t* p = img->px + ((long)y * img->w + x) * 4;
    return ((uint32_t)p[0] << 16) | ((uint32_t)p[1] << 8) | p[2];
}
