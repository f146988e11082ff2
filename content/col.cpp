/*
 * Computes colours as floats, from hue or by interpolating between ramp stops, and rounds them to
 * bytes only when they enter a picture.
 */
#include "content/col.h"

#include <math.h>
#include <string.h>

col_t col_hsv(float h, float s, float v)
{
    // Wraps negative hues too: -0.25 becomes 0.75.
    h = h - floorf(h);
    float hh = h * 6;
    int i = (int)hh;
    float f = hh - i, p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    // A tiny negative hue can round up to exactly 1, making i 6; the modulo returns it to red.
    switch (i % 6) {
    case 0:
        return col_make(v, t, p);
    case 1:
        return col_make(q, v, p);
    case 2:
        return col_make(p, v, t);
    case 3:
        return col_make(p, q, v);
    case 4:
        return col_make(t, p, v);
    default:
        return col_make(v, p, q);
    }
}

ramp_t ramp_make(const ramp_def_t* d)
{
    ramp_t r;
    memset(&r, 0, sizeof r);
    // Stops beyond the twelve the arrays hold are dropped.
    r.n = d->n > 12 ? 12 : d->n;
    for (int i = 0; i < r.n; i++) {
        r.pos[i] = d->pos[i];
        r.col[i] = col_hex(d->rgb[i]);
    }
    return r;
}

col_t ramp_at(const ramp_t* r, float t)
{
    if (r->n == 0)
        return col_make(0, 0, 0);
    if (t <= r->pos[0])
        return r->col[0];
    // Positions must be in ascending order; past the last stop its colour is held.
    for (int i = 1; i < r->n; i++)
        if (t <= r->pos[i]) {
            float span = r->pos[i] - r->pos[i - 1];
            return col_lerp(r->col[i - 1], r->col[i], span > 0 ? (t - r->pos[i - 1]) / span : 1.0f);
        }
    return r->col[r->n - 1];
}

col_t ramp_even(const uint32_t* rgb, int n, float t)
{
    t = clampf(t, 0.0f, 1.0f) * (float)(n - 1);
    int i = (int)t;
    // At t = 1 there is no next stop to read. With n = 3, t = 0.75 scales to 1.5, halfway between
    // stops 1 and 2.
    if (i >= n - 1)
        return col_hex(rgb[n - 1]);
    return col_lerp(col_hex(rgb[i]), col_hex(rgb[i + 1]), t - (float)i);
}

void cimg_put(cimg_t* img, int x, int y, col_t c, int a)
{
    cimg_set(img, x, y, col_byte(c.r), col_byte(c.g), col_byte(c.b), a);
}
void cimg_mix(cimg_t* img, int x, int y, col_t c, float a)
{
    cimg_blend(img, x, y, col_byte(c.r), col_byte(c.g), col_byte(c.b), (int)(a * 255 + 0.5f));
}
