// Burning Bytes (1996), the group's PC production: the pictures, tables and
// texts the VGA program draws with, made on the build machine and written
// into an assembler include file (burn_gen). The program runs in mode 13h
// (320 x 200, 256 colours): a fire field of 160 x 100 heat cells, each shown
// as 2 x 2 pixels, with the title above it and a wavy scroller.
#pragma once
#include <stdint.h>

#include <string>
#include <vector>

enum {
    BURN_SCREEN_W = 320,
    BURN_SCREEN_H = 200,
    BURN_FIRE_W = 160,
    BURN_FIRE_ROWS = 100, // shown; two more hidden rows below feed the flames
    BURN_HEAT_MAX = 127,  // heat is the palette index: 0-127 are the flames
    BURN_FIRE_COOL = 2,   // heat a cell loses as it rises one row, besides rounding
    BURN_PAL_TITLE = 128, // 24 rows of the title's gradient
    BURN_PAL_TITLE_EDGE = 152,
    BURN_PAL_TITLE_SHADOW = 153,
    BURN_PAL_SCROLL = 160, // 16 rows of the scroller's gradient
    BURN_PAL_SCROLL_SHADOW = 176,
    BURN_PAL_WORD = 192,    // the burning word's rows, one colour each ...
    BURN_WORD_COLOURS = 32, // ... going round: the program rolls them
    BURN_PAL_WORD_EDGE = 224,
    BURN_GLYPHS = 64, // characters blank to '_' of the house font
    BURN_SCROLL_Y = 44,
    BURN_WAVE_DEPTH = 12, // the scroller swings over this many lines
};

// 256 colours as VGA DAC values (6 bits per channel, red first).
void burn_palette(uint8_t out[768]);

// The scroller's text: the title as the menu shows it, then the credits,
// in the glyph numbers of burn_font_columns (character - 32).
std::string burn_scroll_text(void);

// Column bits of the 64 glyphs, 8 columns each, bit 0 the top row.
void burn_font_columns(uint8_t out[BURN_GLYPHS * 8]);

// What is drawn over the fire each frame (the title at the top, the word the
// flames rise from) as runs of pixels: little-endian screen offset, length,
// that many colour indices; an offset of 0xFFFF ends the list.
std::vector<uint8_t> burn_overlay_runs(void);

// Offsets into the heat field of the cells under the word the flames rise
// from; they get new heat every frame.
std::vector<uint16_t> burn_word_cells(void);

// One period of the scroller's wave over 256 steps, 0 to BURN_WAVE_DEPTH.
void burn_wave(uint8_t out[256]);
