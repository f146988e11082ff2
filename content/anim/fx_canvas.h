// Drawing surface of the animation generator: a float RGB picture that is
// cut down to the 9-bit colours of the ".anm" files at the end of each frame.
// Its colours, random numbers and input pictures are the content
// generator's own (col_t, rng.h, cimg_t).
#pragma once
#include <math.h>
#include <stdint.h>

#include "content/col.h"
#include "content/rng.h"
#include "media/anim_writer.h"

#define FX_TAU 6.28318530717958647692f

typedef struct fx_canvas_t {
    int w, h;
    col_t* px; // w * h, row 0 at the top
} fx_canvas_t;

bool fx_canvas_create(fx_canvas_t* c, int w, int h);
void fx_canvas_destroy(fx_canvas_t* c);
void fx_canvas_copy(fx_canvas_t* dst, const fx_canvas_t* src); // same size

static inline col_t* fx_at(fx_canvas_t* c, int x, int y)
{
    return c->px + (long)y * c->w + x;
}
static inline void fx_put(fx_canvas_t* c, int x, int y, col_t v)
{
    if (x >= 0 && y >= 0 && x < c->w && y < c->h) {
        c->px[(long)y * c->w + x] = v;
    }
}
void fx_clear(fx_canvas_t* c, col_t v);
void fx_fill_rect(fx_canvas_t* c, int x, int y, int w, int h, col_t v);
void fx_fill_disc(fx_canvas_t* c, float cx, float cy, float r, col_t v);
// Filled polygon (n corners, xy pairs), pixel centres inside by the even-odd rule.
void fx_fill_poly(fx_canvas_t* c, const float* xy, int n, col_t v);
// Polygon outline of the given thickness.
void fx_line(fx_canvas_t* c, float x0, float y0, float x1, float y1, float width, col_t v);

// The house 8x8 font, scaled by whole numbers; the colour runs from `top` to
// `bottom` over the glyph height; text8_width (content/text8.h) measures
// it. A shadow is drawn one scaled pixel down-right
// when `shadow` is set.
void fx_text8(fx_canvas_t* c, int x, int y, const char* text, int scale, col_t top, col_t bottom, bool shadow);
// Whether font pixel (x, y) of character ch is set.
bool fx_glyph_pixel(int ch, int x, int y);

// Cuts the picture to 3 bits per channel. With `dither` a fixed 4x4 ordered
// pattern spreads the remainder, which stays put while the picture moves.
void fx_quantize(const fx_canvas_t* c, uint16_t* values, bool dither);

// Renders an animation of `frames` frames of w x h: draw(user, f, canvas)
// paints frame f on every `hold`-th frame, and the frames between show the
// same picture again. The ".anm" bytes move to *out (the caller frees them
// with anim_bytes_free); false on running out of memory, *out untouched.
typedef void (*fx_draw_fn)(void* user, int f, fx_canvas_t* c);
bool fx_render(anim_bytes_t* out, int w, int h, int frames, int hold, bool dither, fx_draw_fn draw, void* user);
