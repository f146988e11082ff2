#pragma once
// The main menu screen: the logo band, the carousel of twelve previews with
// their titles, the large-font scroller, the glowing background, a 3-bit
// colour reduction with ordered dithering, and the keys that move, launch,
// quit, toggle CRT and plain presentation, change the music and the logo.
//
// A menu run's state lives in menu_main_t; what outlives a run (logo show,
// background, scroller strip) lives in menu_world_t. Frames are moved on by
// menu_main_advance and drawn by menu_main_draw without a window; the screen
// runner yields, reads the events, paces and presents.
#include <stdint.h>

#include "host/host_events.h"
#include "media/font.h"
#include "media/image.h"
#include "menu/menu.h"
#include "menu/main/menu_background.h"
#include "menu/common/menu_screen.h"
#include "menu/main/menu_logo.h"

enum {
    MENU_ENTRY_SPACING = 233, // pixels between two preview windows
    MENU_PREVIEW_LEFT = 110,  // left edge of the selected window at rest
    MENU_PREVIEW_WIDTH = 200,
    MENU_PREVIEW_HEIGHT = 130,
    MENU_PREVIEW_TOP = 90, // first picture row; the border is on rows 89 and 220
    MENU_TITLE_ROW = 225,
    MENU_SCROLLER_ROW = 236,
    MENU_SHINE_MIN_WIDTH = 640,
};

// What outlives a menu run: the logo show, the background and the scroller
// strip continue across runs and across the productions started between.
typedef struct menu_world_t {
    menu_logo_state_t logo;
    menu_background_t background;
    uint32_t strip[FONT_STRIP_WIDTH * FONT_STRIP_HEIGHT];
} menu_world_t;

// The process's one world.
menu_world_t* menu_world_process(void);

// The pictures and text of a run. Pictures the frame indexes directly are
// loaded at their guaranteed sizes (black stand-ins for missing files).
typedef struct menu_main_assets_t {
    image_t shine;    // "data/blenk.png": its first row, at least 640 wide
    image_t font;     // "data/gravesfont.png": the scroller's glyph sheet
    image_t backdrop; // "data/gravesback.png": shows through the scroller's colour key
    image_t titles;   // "data/ravesfnt.png": the 8 x 8 title font
    menu_clouds_t clouds;
    char* scroll_text; // "data/scroll_text.txt" with a NUL
    menu_logo_t logos[MENU_LOGO_COUNT];
} menu_main_assets_t;

// Everything but the logos (menu_logos_load).
void menu_main_assets_load(menu_main_assets_t* assets);
// The text, the pictures and the logos.
void menu_main_assets_free(menu_main_assets_t* assets);

// One menu run.
typedef struct menu_main_t {
    uint32_t pixels[MENU_WIDTH * MENU_HEIGHT];
    int32_t selection;
    float scroll;
    int32_t plain;
    int32_t bg_phase;
    int32_t shine_phase;
    font_scroller_t scroller;
    int32_t entry0_armed;
    int32_t leaving;
    menu_logo_place_t logo_place; // where this frame's logo is drawn
    int32_t background_level;     // the level this frame's background is drawn at
    menu_main_assets_t assets;
    menu_world_t* world;
} menu_main_t;

// Takes selection, mode, phases and scroller position from the record; the
// selected window starts centred.
void menu_main_begin(menu_main_t* menu, const menu_handoff_t* handoff, menu_world_t* world);

// What the events of a frame asked of the presentation.
enum { MENU_INPUT_TOGGLED = 1 }; // Tab: the CRT emulator is to be rebuilt

// Examines the frame's events in order: moves, launches (writing the record),
// quits, toggles. Returns MENU_INPUT_* bits.
int32_t menu_main_input(menu_main_t* menu, const host_event_t* events, int32_t count, menu_handoff_t* handoff);
// Moves everything on by a frame: scroller, background, logo show, previews,
// carousel, shine.
void menu_main_advance(menu_main_t* menu);
// Draws the current state into menu->pixels; changes nothing else (the
// logo show's copy of the buffer under the logo is its scratch space).
void menu_main_draw(menu_main_t* menu);
// One frame as the screen runs it: advance, then draw.
void menu_main_frame(menu_main_t* menu);

// A run of the main menu as a menu screen (menu/common/menu_screen.h): the
// menu, the record it hands over and the state every run shares. Loading
// reads the logos (and sets the show up once per process); starting reads
// the other pictures, plays the intro when it is due, opens the jukebox's
// sound and begins the run from the record. menu_main_proc runs it.
typedef struct menu_main_run_t {
    menu_main_t* menu;
    menu_handoff_t* handoff;
    menu_world_t* world;
} menu_main_run_t;
menu_screen_t menu_main_screen(menu_main_run_t* run);

// Left edge of entry d's window at a scroll offset, and whether it is in view.
int32_t menu_entry_x(float scroll, int32_t entry);
bool menu_entry_visible(int32_t x);
// One frame of the carousel's easing toward the selected entry.
float menu_scroll_ease(float scroll, int32_t selection);

// One preview window with its shining border. `frame` holds 210 x 141 colour
// values; `shine` is the strip's first row, `shine_width` pixels (> 0).
void menu_draw_preview(const uint16_t* frame, int32_t x, uint32_t* pixels, const uint32_t* shine, int32_t shine_width,
                       int32_t t);
uint32_t menu_shine_pixel(const uint32_t* shine, int32_t shine_width, int32_t t, int32_t x, int32_t y, int32_t level);
// Reduces every channel to 8 levels (0, 36, ..., 252) with ordered
// dithering; alpha becomes 0.
void menu_reduce_colours(uint32_t* pixels, int32_t width, int32_t height);
