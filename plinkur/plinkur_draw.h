#pragma once
// Plinkur's pictures: every frame drawn in software into a 320 x 200 screen
// of RGBA pixels (R in the lowest byte) from the game record, with the house
// font and art made when the program starts.
#include <stdint.h>

#include "plinkur/plinkur_game.h"
#include "plinkur/plinkur_text.h"

enum { PLINKUR_WIDTH = 320, PLINKUR_HEIGHT = 200, PLINKUR_POPUP_FRAMES = 50, PLINKUR_TRAIL = 10 };

// What the pictures remember between frames (the game has no need of it).
typedef struct plinkur_view_t {
    uint32_t background[PLINKUR_WIDTH * PLINKUR_HEIGHT];
    int32_t frame;
    int32_t popup_frames; // frames left of the "+points" over the last slot
    int32_t popup_slot, popup_points;
    int32_t shown_score;                                    // counts up to the score
    int32_t trail_x[PLINKUR_TRAIL], trail_y[PLINKUR_TRAIL]; // the falling ball's last places, in pixels
    int32_t trail_length;
} plinkur_view_t;

void plinkur_view_init(plinkur_view_t* view);
// Takes in what the last step did (landings), then draws it all.
void plinkur_draw(plinkur_view_t* view, const plinkur_game_t* game, const plinkur_texts_t* texts, uint32_t* screen);

// Text in the house font at a whole-number scale: a top-to-bottom colour
// gradient (0xRRGGBB), with a black shadow one scale step down and right.
// Clipped to the screen; bytes the font lacks draw nothing.
void plinkur_draw_text(uint32_t* screen, int32_t x, int32_t y, const char* text, int32_t scale, uint32_t top,
                       uint32_t bottom, int32_t shadow);
int32_t plinkur_text_width(const char* text, int32_t scale);
// Whether the font has a glyph for every byte of the text.
int32_t plinkur_text_drawable(const char* text);
