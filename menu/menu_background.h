#pragma once
// The glowing background behind the main menu: 43 ellipses orbit (210, 45)
// and leave fading trails, and wherever a trail glows, the still-black parts
// of the screen show a moving cloud pattern coloured from a palette picture.
// The intro draws the same cloud pattern at full strength.
#include <stdint.h>

#include "media/image.h"
#include "menu/menu.h"

enum {
    MENU_CLOUD_SIZE = 256,   // cloud textures, indexed with & 255
    MENU_PALETTE_SIZE = 512, // palette picture, indexed with & 511
    MENU_BLOB_COUNT = 43,
    MENU_BLOB_CENTRE_X = 210,
    MENU_BLOB_CENTRE_Y = 45,
};

// "data/clouds1.tga" .. "data/clouds3.tga" and "data/palette.tga".
typedef struct menu_clouds_t {
    image_t clouds[3];
    image_t palette;
} menu_clouds_t;

// Loads the four pictures; a missing or too small one is replaced by black
// of the right size (one log line each). Returns false when any was replaced.
bool menu_clouds_load(menu_clouds_t* clouds);
void menu_clouds_free(menu_clouds_t* clouds);
// Whether all four pictures hold pixels (false only when memory ran out).
bool menu_clouds_ready(const menu_clouds_t* clouds);

// The cloud pattern's palette colour at (x, y) for frame f.
static inline uint32_t menu_cloud_colour(const menu_clouds_t* clouds, int32_t f, int32_t x, int32_t y)
{
    const uint32_t* c1 = clouds->clouds[0].pixels;
    const uint32_t* c2 = clouds->clouds[1].pixels;
    const uint32_t* c3 = clouds->clouds[2].pixels;
    const int32_t a = ((f + x) & 255) + 256 * ((f + y) & 255);
    const int32_t r2 = (int32_t)(c2[a] & 0xFF);
    const int32_t r1 = (int32_t)(c1[a] & 0xFF);
    const int32_t g3 = (int32_t)((c3[((x - f) & 255) + 256 * ((f + y) & 255)] >> 8) & 0xFF);
    const int32_t g2 = (int32_t)((c2[((x - f) & 255) + 256 * ((y - f) & 255)] >> 8) & 0xFF);
    const int32_t u = f / 3 - ((r2 * g3) >> 10) + y;
    const int32_t v = f / 2 + ((r1 * g2) >> 10) - x;
    return clouds->palette.pixels[(u & 511) + 512 * (v & 511)];
}

// Background state that lives for the whole process.
typedef struct menu_background_t {
    uint8_t blobs[MENU_WIDTH * MENU_HEIGHT]; // redrawn every frame
    uint8_t trail[MENU_WIDTH * MENU_HEIGHT]; // kept from frame to frame and run to run
    int32_t level;                           // overall strength, 0-255
} menu_background_t;

float menu_wave_a(float p, float lo, float hi);
float menu_wave_b(float p, float lo, float hi);
// Clears the w x h layer and adds the 43 ellipses of frame `frame`.
void menu_blobs_draw(uint8_t* layer, int32_t w, int32_t h, int32_t cx, int32_t cy, int32_t frame);
// Adds k (saturating at 255) to the bytes of a filled ellipse, drawn with the
// integer midpoint rule and clipped span by span to the layer.
void menu_fill_ellipse_add(uint8_t* layer, int32_t w, int32_t h, int32_t cx, int32_t cy, int32_t rx, int32_t ry,
                           int32_t k);
// Trails fade by 1 per frame and grow where a blob glows.
void menu_trail_update(uint8_t* trail, const uint8_t* blobs, int32_t count);
// Fills every pixel of the 420 x 300 buffer whose colour is still 0 from the
// cloud pattern of frame `phase`, lit by the trail and the level.
void menu_background_draw(uint32_t* pixels, const uint8_t* trail, const menu_clouds_t* clouds, int32_t phase,
                          int32_t level);
