/*
 * Converts colours between RGB and HSV with plain arithmetic and no shared state. Both directions
 * handle grey first, where hue has no meaning, then work in sixths of a turn around the colour
 * wheel.
 */
#include "media/color.h"

#include <math.h>

color4f_t color_rgb_to_hsv(float r, float g, float b, float extra)
{
    float lo = r < g ? r : g;
    lo = lo < b ? lo : b;
    float hi = r > g ? r : g;
    hi = hi > b ? hi : b;
    float d = hi - lo;
    color4f_t out = {0.0f, 0.0f, hi, extra};
    // Grey, black included, leaves here with hue and saturation 0, before the divisions by d and
    // hi.
    if (d == 0.0f) {
        return out;
    }
    out.y = d / hi;
    float dr = ((hi - r) / 6.0f + d / 2.0f) / d;
    float dg = ((hi - g) / 6.0f + d / 2.0f) / d;
    float db = ((hi - b) / 6.0f + d / 2.0f) / d;
    float h;
    // The strongest channel picks the base hue, red winning ties. For (1, 0.5, 0), db - dg is
    // 0.6667 - 0.5833 = 0.0833, a twelfth of a turn.
    if (r == hi) {
        h = db - dg;
    } else if (g == hi) {
        h = 0.33333334f + dr - db;
    } else {
        h = 0.6666667f + dg - dr;
    }
    if (h < 0.0f) {
        h += 1.0f;
    }
    if (h > 1.0f) {
        h -= 1.0f;
    }
    out.x = h;
    return out;
}

color4f_t color_hsv_to_rgb(float h, float s, float v, float extra)
{
    color4f_t out = {v, v, v, extra};
    if (s == 0.0f) {
        return out;
    }
    float k = h * 6.0f;
    // Hue 1 is the same red as hue 0; without the wrap it would fall into the last sector and come
    // out magenta.
    if (k == 6.0f) {
        k = 0.0f;
    }
    float i = floorf(k);
    float f = k - i;
    float p = v * (1.0f - s);
    float q = v * (1.0f - s * f);
    float t = v * (1.0f - s * (1.0f - f));
    // Out-of-range hues (negative, or far past one turn) land in the last row
    // rather than being cast to an out-of-range integer.
    int sector = (i >= 0.0f && i < 6.0f) ? (int)i : 5;
    switch (sector) {
    case 0:
        out.x = v;
        out.y = t;
        out.z = p;
        break;
    case 1:
        out.x = q;
        out.y = v;
        out.z = p;
        break;
    case 2:
        out.x = p;
        out.y = v;
        out.z = t;
        break;
    case 3:
        out.x = p;
        out.y = q;
        out.z = v;
        break;
    case 4:
        out.x = t;
        out.y = p;
        out.z = v;
        break;
    default:
        out.x = v;
        out.y = p;
        out.z = q;
        break;
    }
    return out;
}
