// Plain text in the house font at whole-number scales, for screens.
#pragma once
#include "content/draw.h"

// Vertical gradient from top to bottom colour, optional one-scale-step shadow.
void text8_draw(cimg_t* img, int x, int y, const char* text, int scale, col_t top, col_t bottom, bool shadow);
int text8_width(const char* text, int scale);
void text8_center(cimg_t* img, int cx, int y, const char* text, int scale, col_t top, col_t bottom, bool shadow);
// A single line rendered in a logo look, centred at cx with its top at y.
void text8_fancy(cimg_t* img, int cx, int y, const char* text, float scale, const ramp_def_t* face, int extrude,
                 uint32_t glow_rgb, float glow);
