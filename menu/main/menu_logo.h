#pragma once
// The main menu's logo show: 61 logos in a shuffled order, one at a time in
// the band of rows 0-89. Every 481 frames (or at once on L) the current logo
// leaves upward on a back-swing curve and the next drops in with an elastic
// bounce. Each logo's flags choose outline, drop shadow, colour-key colours,
// sway and whether the glowing background hides while it is involved.
#include <stdint.h>

#include "catalog/catalog.h"
#include "menu/menu.h"
#include "menu/common/menu_rand.h"

enum menu_logo_flag : uint64_t {
    logo_flag_key_rainbow = 0x1,       // colour key: rainbow by screen row
    logo_flag_key_shine = 0x2,         // colour key: grey from the shine strip by logo row
    logo_flag_top_align = 0x4,         // a logo taller than the band starts at row 0
    logo_flag_phase_run = 0x8,         // colour phase advances every frame
    logo_flag_phase_32 = 0x10,         // colour phase fixed at 32
    logo_flag_phase_64 = 0x20,         // ... at 64
    logo_flag_phase_96 = 0x40,         // ... at 96
    logo_flag_sway_fast = 0x80,        // a tall logo sways, step 0.04
    logo_flag_sway_slow = 0x100,       // ... step 0.02
    logo_flag_hide_background = 0x200, // the background fades out while involved
    logo_flag_outline = 0x400,         // one-pixel dark outline
    logo_flag_shadow_1 = 0x800,        // dark drop shadow 1 pixel right and down
    logo_flag_shadow_2 = 0x1000,
    logo_flag_shadow_3 = 0x2000,
    logo_flag_shadow_4 = 0x4000,
};

enum {
    MENU_LOGO_COUNT = CATALOG_LOGO_COUNT, // the catalog's whole logo table
    MENU_LOGO_BAND = 90,                  // rows of the logo band
    MENU_LOGO_STAY = 480,                 // countdown between two changes
    MENU_LOGO_LEVEL_STEP = 6,             // background level change per frame
    MENU_LOGO_KEY = 0xFF00FF,             // colour key: magenta in the low 24 bits
};

// One pixel of a logo's outline that the logo itself does not cover, and
// the logo pixel whose darkened background it shows (logo coordinates).
typedef struct menu_logo_edge_t {
    int32_t x, y;           // the outline pixel, -1..width by -1..height
    int32_t from_x, from_y; // the last logo pixel around it that is not transparent
} menu_logo_edge_t;

// A logo's pixels sorted for drawing, worked out at load: its runs of
// opaque pixels row by row, and its partly transparent pixels, the only ones
// that read what was under the logo. Fully transparent pixels are in
// neither and cost nothing.
typedef struct menu_logo_run_t {
    int32_t y, x0, x1; // logo row y, columns x0..x1-1
} menu_logo_run_t;
typedef struct menu_logo_blend_t {
    int32_t x, y;
} menu_logo_blend_t;
typedef struct menu_logo_layout_t {
    menu_logo_run_t* runs; // in row order
    int32_t run_count;
    menu_logo_blend_t* blends; // in row order
    int32_t blend_count;
} menu_logo_layout_t;

typedef struct menu_logo_t {
    uint32_t* pixels;      // width x height pixels; null when the file could not be read
    uint32_t* back_pixels; // the table's second picture when it has the logo's size, else null
    int32_t width;
    int32_t height;
    uint64_t flags; // logo_flag_* bits
    const char* path;
    menu_logo_edge_t* edges; // the outline, worked out at load (menu_logo_prepare); null without
    int32_t edge_count;
    menu_logo_layout_t* layout; // worked out at load (menu_logo_prepare); null: drawn pixel by pixel
} menu_logo_t;

// Loads the picture (and the back picture, kept only at the same size). A
// missing file logs one line and gives a logo without pixels, which draws
// nothing but still takes its turn in the show. A logo wider than the screen
// (drawn cut) and a back picture of another size than its logo (left out)
// log one line each.
menu_logo_t menu_logo_load(const char* path, const char* back_path, uint64_t flags);
void menu_logo_free(menu_logo_t* logo);
// Works out the outline of a logo with logo_flag_outline and the layout of
// every logo (menu_logo_load does it). Without them the logo is drawn pixel
// by pixel, as it was.
void menu_logo_prepare(menu_logo_t* logo);
// The layout alone (menu_logo_layout.cpp); false when memory ran out.
bool menu_logo_layout_prepare(menu_logo_t* logo);
void menu_logo_layout_free(menu_logo_t* logo);
// The whole table, from the content's logo list.
void menu_logos_load(menu_logo_t logos[MENU_LOGO_COUNT]);
void menu_logos_free(menu_logo_t logos[MENU_LOGO_COUNT]);

// The transition record; it names logos by table index, so it stays valid
// when the table is loaded again at the next menu run.
typedef struct menu_logo_show {
    int32_t current;  // the logo shown or coming in
    int32_t previous; // the logo going out, -1 for none
    int32_t phase;    // 0 previous leaving, 1 current entering, 2 at rest
    float timer;      // frames spent in the phase
    float duration;   // length of the phase in frames
} menu_logo_show;

enum { MENU_LOGO_LEAVING = 0, MENU_LOGO_ENTERING = 1, MENU_LOGO_AT_REST = 2 };

// Everything of the show that lives for the whole process.
typedef struct menu_logo_state_t {
    int32_t order[MENU_LOGO_COUNT];
    int32_t ready;    // order built and show set up
    int32_t position; // index into order
    int32_t countdown;
    int32_t colour_phase;
    int32_t sway;
    menu_logo_show show;
    // The buffer as it was before the logo was drawn, where the logo reads
    // it: under its partly transparent pixels (or its rows, drawn without a
    // layout).
    uint32_t saved[MENU_WIDTH * MENU_HEIGHT];
} menu_logo_state_t;

// Builds the shuffled order from `generator` (entries 0 and 1 stay first)
// and sets the show up with the first logo at rest. Only once per process.
void menu_logo_setup(menu_logo_state_t* state, menu_rand_t* generator);
// Starts a change to `logo`: the current one leaves first.
void menu_logo_start(menu_logo_show* show, int32_t logo);
// Draws the logo band into the 420 x 300 buffer; returns the hide-background
// flag. `shine` is the first row of the shine strip, at least 640 pixels.
bool menu_logo_draw(menu_logo_state_t* state, const menu_logo_t logos[MENU_LOGO_COUNT], uint32_t* pixels,
                    const uint32_t* shine);
// One frame of the show: count down or change the logo, draw it, and move
// the background level (0-255) toward hidden or shown.
void menu_logo_step(menu_logo_state_t* state, const menu_logo_t logos[MENU_LOGO_COUNT], uint32_t* pixels,
                    const uint32_t* shine, int32_t* level);

// The same in two halves, for a frame that wants to know where the logo
// goes before the buffer under it is drawn: placing moves the show on
// (countdown, phase, sway, colour phase) without touching the buffer.
typedef struct menu_logo_place_t {
    int32_t logo;   // the logo drawn, -1 for none
    int32_t x0, y0; // its top left corner on the screen
    bool hide;      // the background is to fade out
} menu_logo_place_t;
menu_logo_place_t menu_logo_place(menu_logo_state_t* state, const menu_logo_t logos[MENU_LOGO_COUNT]);
void menu_logo_paint_placed(menu_logo_state_t* state, const menu_logo_t logos[MENU_LOGO_COUNT],
                            const menu_logo_place_t* place, uint32_t* pixels, const uint32_t* shine);
menu_logo_place_t menu_logo_step_place(menu_logo_state_t* state, const menu_logo_t logos[MENU_LOGO_COUNT]);
// Moves the background level (0-255) a step toward hidden or shown, as the
// placed logo asks.
void menu_logo_step_level(const menu_logo_place_t* place, int32_t* level);
// The screen rows the placed logo reads or writes (first to last - 1, not
// cut to the screen); false when it draws nothing.
bool menu_logo_rows(const menu_logo_place_t* place, const menu_logo_t logos[MENU_LOGO_COUNT], int32_t* first,
                    int32_t* last);
