#pragma once
// The effect scene's state and its steps, apart from presentation so that
// tests can run frames without a window.
#include "demo/demo.h"

enum { DEMO_BUBBLES = 50, DEMO_GLYPHS = 59, DEMO_SCROLL_W = 352, DEMO_SCROLL_H = 32 };

typedef struct demo_bubble_t {
    float x, y;
    int32_t type;
    float speed;
} demo_bubble_t;

typedef struct demo_glyph_t {
    uint8_t character;
    demo_image_t image;
} demo_glyph_t;

typedef struct demo_scene_t {
    demo_image_t bubble_images[3];
    demo_image_t background;
    demo_image_t logo;
    demo_image_t photos[6];
    demo_glyph_t glyphs[DEMO_GLYPHS];
    int32_t glyph_count;
    demo_image_t scroll_buffer;
    const uint8_t* text;
    uint32_t text_size;
    uint32_t text_position;
    demo_bubble_t bubbles[DEMO_BUBBLES];
    float t;
    float s;
    float delay;
    float phase;
    int32_t picture;
    int32_t corner_x, corner_y;
    bool leaving;
} demo_scene_t;

// The characters of the font sheet's cells, in order.
extern const uint8_t demo_font_chars[DEMO_GLYPHS];

// Set-up in the order that fixes which random numbers go where. Starts the
// fade-in but not the music.
void demo_scene_setup(demo_scene_t* scene);
// Frees the scene's pictures and buffers. The program itself never calls it:
// the scene lives until the process ends.
void demo_scene_release(demo_scene_t* scene);
// Draws one frame into demo_screen (everything after the present).
void demo_scene_frame(demo_scene_t* scene);
// The logo's screen rectangle at zoom m (inclusive bounds).
void demo_logo_rect(float m, int32_t* top, int32_t* bottom, int32_t* left, int32_t* right);
// Cuts up to DEMO_GLYPHS glyphs from a sheet with magenta separator lines;
// returns how many were found.
int32_t demo_cut_glyphs(demo_image_t sheet, demo_glyph_t* glyphs);
