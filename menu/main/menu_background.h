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
    MENU_CLOUD_STRIDE = 512, // a plane row and its copy
    MENU_PALETTE_SIZE = 512, // palette picture, indexed with & 511
    MENU_BLOB_COUNT = 43,
    MENU_BLOB_CENTRE_X = 210,
    MENU_BLOB_CENTRE_Y = 45,
};

// "data/clouds1.tga" .. "data/clouds3.tga" and "data/palette.tga", and
// what the pattern reads of them, prepared at load: the four channels it
// uses as byte planes, and the palette stored row for column, since the
// pattern walks the palette's rows as it walks along a screen row. Each
// plane row is stored twice over, so that a run of texels from any column
// on is one read that never wraps (menu_cloud_simd.h reads them so).
typedef struct menu_clouds_t {
    image_t clouds[3];
    image_t palette;
    uint8_t* red1;       // 256 rows of MENU_CLOUD_STRIDE: red of clouds1
    uint8_t* red2;       // red of clouds2
    uint8_t* green2;     // green of clouds2
    uint8_t* green3;     // green of clouds3
    uint32_t* palette_t; // 512 x 512: palette_t[v + 512 u] = palette[u + 512 v]
} menu_clouds_t;

// Loads the four pictures and prepares them; a missing or too small one is
// replaced by black of the right size (one log line each). Returns false
// when any was replaced.
bool menu_clouds_load(menu_clouds_t* clouds);
void menu_clouds_free(menu_clouds_t* clouds);
// Prepares the planes from the pictures (menu_clouds_load does it); false
// when memory ran out, and the pattern then draws nothing.
bool menu_clouds_prepare(menu_clouds_t* clouds);
// Whether the pattern can be drawn.
bool menu_clouds_ready(const menu_clouds_t* clouds);

// The cloud pattern along one row y of frame f: its four texture rows and
// where the row starts in the palette.
typedef struct menu_cloud_row_t {
    const uint8_t* red1; // rows (f + y) of red1, red2 and green3 ...
    const uint8_t* red2;
    const uint8_t* green3;
    const uint8_t* green2; // ... and row (y - f) of green2
    const uint32_t* palette_t;
    int32_t f, u0, v0;
} menu_cloud_row_t;

static inline menu_cloud_row_t menu_cloud_row(const menu_clouds_t* clouds, int32_t f, int32_t y)
{
    menu_cloud_row_t row;
    row.red1 = clouds->red1 + MENU_CLOUD_STRIDE * ((f + y) & 255);
    row.red2 = clouds->red2 + MENU_CLOUD_STRIDE * ((f + y) & 255);
    row.green3 = clouds->green3 + MENU_CLOUD_STRIDE * ((f + y) & 255);
    row.green2 = clouds->green2 + MENU_CLOUD_STRIDE * ((y - f) & 255);
    row.palette_t = clouds->palette_t;
    row.f = f;
    row.u0 = f / 3 + y;
    row.v0 = f / 2;
    return row;
}

// Where the pattern at x of the row reads the transposed palette: two cloud
// lookups that scroll with the frame and two that scroll against it bend the
// palette coordinates, which themselves drift with the frame.
static inline uint32_t menu_cloud_index(const menu_cloud_row_t* row, int32_t x)
{
    const int32_t c1 = row->red2[(row->f + x) & 255];
    const int32_t c2 = row->red1[(row->f + x) & 255];
    const int32_t c3 = row->green3[(x - row->f) & 255];
    const int32_t c4 = row->green2[(x - row->f) & 255];
    const int32_t u = row->u0 - ((c1 * c3) >> 10);
    const int32_t v = row->v0 + ((c2 * c4) >> 10) - x;
    return (uint32_t)((v & 511) + 512 * (u & 511));
}

// The pattern's palette colour at x of the row.
static inline uint32_t menu_cloud_at(const menu_cloud_row_t* row, int32_t x)
{
    return row->palette_t[menu_cloud_index(row, x)];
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

// A rectangle (columns x0..x1-1, rows y0..y1-1) that the caller paints over
// completely before anything reads it.
typedef struct menu_cover_t {
    int32_t x0, x1, y0, y1;
} menu_cover_t;
enum { MENU_BACKGROUND_MAX_COVERS = 8 };
// The same, leaving out what the covers hide (at most 8 are heeded): the
// pixels there are left as they are.
void menu_background_draw_covered(uint32_t* pixels, const uint8_t* trail, const menu_clouds_t* clouds, int32_t phase,
                                  int32_t level, const menu_cover_t* covers, int32_t cover_count);
// The same, taking rows 0..black_rows-1 as black whatever they hold: every
// pixel there that no cover hides is written, so the caller need not clear
// those rows first (the rows' pixels are not read).
void menu_background_draw_onto_black(uint32_t* pixels, const uint8_t* trail, const menu_clouds_t* clouds, int32_t phase,
                                     int32_t level, const menu_cover_t* covers, int32_t cover_count,
                                     int32_t black_rows);
