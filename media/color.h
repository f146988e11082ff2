#pragma once
// RGB <-> HSV in single precision. All channels 0..1; hue is one full turn
// over 0..1. The fourth value rides along unchanged.

typedef struct color4f_t {
    float x, y, z, w; // RGB: red, green, blue, extra; HSV: hue, saturation, value, extra
} color4f_t;

color4f_t color_rgb_to_hsv(float r, float g, float b, float extra);
color4f_t color_hsv_to_rgb(float h, float s, float v, float extra);
