// A logo look: lettering plus a stack of treatments (glow, outer rim,
// extrusion, outline, bevelled face with a fill), rendered to RGBA.
#pragma once
#include "content/typeset.h"

enum {
    LOGO_FILL_RAMP = 0,   // vertical colour ramp over the letter height
    LOGO_FILL_CHROME,     // ramp plus a wavy horizon reflection
    LOGO_FILL_LETTER_HUE, // each letter its own hue, shaded by the ramp
    LOGO_FILL_KEY,        // magenta colour key inside a bevelled rim
    LOGO_FILL_CHECKER,    // two ramp colours in a slanted checkerboard
    LOGO_FILL_MARBLE,     // noise-veined ramp
    LOGO_FILL_BARS,       // horizontal copper bars
    LOGO_FILL_BRUSHED,    // streaked metal
};

typedef struct logo_style_t {
    typeset_t type;
    int fill;
    ramp_t ramp;       // face colours
    float fill_period; // pixels, for checker/bars/marble
    float bevel;       // bevel width in pixels (0 = flat)
    float bevel_light; // 0..1
    int extrude_dx, extrude_dy, extrude_depth;
    ramp_t side;   // extrusion colours, front to back
    float outline; // pixels
    uint32_t outline_rgb;
    float rim; // second, outer outline in pixels
    uint32_t rim_rgb;
    float glow; // soft glow radius (pixels); alpha falls off
    uint32_t glow_rgb;
    float key_border; // LOGO_FILL_KEY: width of the shaded rim
    uint32_t seed;
} logo_style_t;

// The picture of the style; the caller owns it (cimg_destroy).
cimg_t logo_render(const logo_style_t* s);

// The house chrome look on `text`: the face ramp as sky and ground over the
// letter height, slightly rounded letters, and an extrusion `depth` pixels
// down and right shading from side_front to side_back; a bevel, once the
// caller gives it a width, is lit at 0.85. No margin, outline or glow: the
// caller adds what it wants.
logo_style_t logo_chrome(const char* text, float scale_x, float scale_y, const ramp_def_t* face, int depth,
                         uint32_t side_front, uint32_t side_back);

// Renders the style, narrowing the lettering (and flattening it by steps of
// 5%) until the picture is at most max_w wide and max_h high (0: no limit),
// within a dozen tries; s keeps the scales it ended with. The caller owns
// the picture.
cimg_t logo_render_fit(logo_style_t* s, int max_w, int max_h);
// The same for a picture built around the lettering: render(s, user) makes it.
typedef cimg_t (*logo_render_fn)(const logo_style_t* s, const void* user);
cimg_t logo_render_fit_with(logo_style_t* s, int max_w, int max_h, logo_render_fn render, const void* user);
