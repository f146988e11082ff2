// A logo look: lettering plus a stack of treatments (glow, outer rim,
// extrusion, outline, bevelled face with a fill), rendered to RGBA.
#pragma once
#include "content/typeset.h"

enum {
    LOGO_FILL_RAMP = 0,     // vertical colour ramp over the letter height
    LOGO_FILL_CHROME,       // ramp plus a wavy horizon reflection
    LOGO_FILL_LETTER_HUE,   // each letter its own hue, shaded by the ramp
    LOGO_FILL_KEY,          // magenta colour key inside a bevelled rim
    LOGO_FILL_CHECKER,      // two ramp colours in a slanted checkerboard
    LOGO_FILL_MARBLE,       // noise-veined ramp
    LOGO_FILL_BARS,         // horizontal copper bars
    LOGO_FILL_BRUSHED,      // streaked metal
};

typedef struct logo_style_t {
    typeset_t type;
    int fill;
    ramp_t ramp;             // face colours
    float fill_period;       // pixels, for checker/bars/marble
    float bevel;             // bevel width in pixels (0 = flat)
    float bevel_light;       // 0..1
    int extrude_dx, extrude_dy, extrude_depth;
    ramp_t side;             // extrusion colours, front to back
    float outline;           // pixels
    uint32_t outline_rgb;
    float rim;               // second, outer outline in pixels
    uint32_t rim_rgb;
    float glow;              // soft glow radius (pixels); alpha falls off
    uint32_t glow_rgb;
    float key_border;        // LOGO_FILL_KEY: width of the shaded rim
    uint32_t seed;
} logo_style_t;

cimg_t logo_render(const logo_style_t *s);
