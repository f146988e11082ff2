#pragma once
// The More screen: the menu's second, smaller menu. The user walks a little
// character left and right along a scrolling two-floor landscape past two
// burning fires; ten items (guest screens and unreleased extras) stand in it,
// and two stairs connect the floors. Standing at an item fades in its three
// lines of text; Space or Return picks it. A logo drops in with a bounce and
// later waves like a flag, and the screen loops its own music.
//
// A run's state lives in menu_more_t. Frames are drawn by menu_more_frame
// without a window; menu_more_run only yields, reads the events, paces and
// presents.
#include <stdint.h>

#include "catalog/catalog.h"
#include "display/crtsim.h"
#include "host/frame_pacer.h"
#include "host/host.h"
#include "media/image.h"
#include "media/pcm.h"
#include "menu/menu.h"
#include "menu/common/menu_rand.h"
#include "menu/common/menu_screen.h"

enum {
    MENU_MORE_SCENE_WIDTH = 320,
    MENU_MORE_SCENE_HEIGHT = 200,
    MENU_MORE_SCENE_LEFT = 54, // where the scene sits in the presented buffer
    MENU_MORE_SCENE_TOP = 38,

    // The landscape: at least this big; its rows 0-119 fill scene rows 40-159.
    MENU_MORE_LAND_WIDTH = 960,
    MENU_MORE_LAND_HEIGHT = 120,
    MENU_MORE_LAND_TOP = 40,
    MENU_MORE_CAMERA_LEAD = 160, // the camera keeps the character centred ...
    MENU_MORE_CAMERA_MAX = 640,  // ... until the landscape's right end shows

    // The character: its x is a landscape column.
    MENU_MORE_X_MIN = 12,
    MENU_MORE_X_MAX = 948,
    MENU_MORE_X_NO_ITEM = 911, // where a run without a picked item starts (lower floor)
    MENU_MORE_UPPER_ROW = 7,   // sprite top, in landscape rows, per floor
    MENU_MORE_LOWER_ROW = 64,
    MENU_MORE_WALK_START = 14, // walk counter at a start or after stairs
    MENU_MORE_WALK_PERIOD = 7, // frames per walk image
    MENU_MORE_WALK_STEPS = 8,
    MENU_MORE_SPRITE_WIDTH = 32,
    MENU_MORE_SPRITE_HEIGHT = 50,
    MENU_MORE_SPRITE_FRAMES = 7, // images side by side in each walk sheet
    MENU_MORE_SPRITE_LEAD = 5,   // the figure stands this far toward where it faces

    // The logo.
    MENU_MORE_LOGO_ROWS = 40, // at most; one wave offset per row
    MENU_MORE_DROP_FRAMES = 40,
    MENU_MORE_WAVE_DELAY = 600, // frames before the flag starts to wave

    // Items: column n spans landscape positions 912 - 48n .. 960 - 48n.
    MENU_MORE_ITEM_COUNT = 12,
    MENU_MORE_ZONE_RIGHT = 960,
    MENU_MORE_ZONE_WIDTH = 48,
    MENU_MORE_NO_ENTRY = -1,

    // Stairs: the scene fades out, the floor changes in the dark, it fades in.
    MENU_MORE_SWITCH_FRAMES = 40,
    MENU_MORE_SWITCH_SWAP = 20, // countdown at which the floor changes
    MENU_MORE_SWITCH_FADE = 15, // frames of fading at either end

    // Item texts below the landscape.
    MENU_MORE_TEXT_ROW1 = 167,
    MENU_MORE_TEXT_ROW2 = 180,
    MENU_MORE_TEXT_ROW3 = 193,
    MENU_MORE_RAMP_LENGTH = 22,
    MENU_MORE_RAMP_START = 22, // ramp index where a reveal or a hide begins
    MENU_MORE_TEXT_IDLE = 23,  // a text that has never been shown
    MENU_MORE_RAMP_STEP = 2,   // ramp entries per frame
};

// Where an item stands: its floor, or the stairs between the floors.
enum {
    MENU_MORE_UPPER = 0,
    MENU_MORE_LOWER = 1,
    MENU_MORE_STAIRS = 2,
};

enum {
    MENU_FIRE_WIDTH = 48,
    MENU_FIRE_HEIGHT = 51, // row 0 is the heat source, rows 1-50 are drawn
    MENU_FIRE_SIZE = MENU_FIRE_WIDTH * MENU_FIRE_HEIGHT,
    MENU_FIRE_PALETTE_SIZE = 256,
    MENU_FIRE_GRADIENT = 110,  // entries from the sine blend; the rest climb toward white
    MENU_FIRE_SEED_RUNS = 250, // updates before the first frame, so the fires burn at once
};

typedef struct menu_more_item_t {
    int32_t kind;   // MENU_MORE_UPPER, MENU_MORE_LOWER or MENU_MORE_STAIRS
    int32_t column; // zone column
    int32_t entry;  // index into catalog_guests, MENU_MORE_NO_ENTRY for stairs
} menu_more_item_t;

// The twelve places in the landscape, right to left.
extern const menu_more_item_t guest_items[MENU_MORE_ITEM_COUNT];
// Atari ST colour words (0xRGB, 3 bits per channel): white through yellow
// and red to black, and black through blue and cyan to white.
extern const uint16_t ramp_in[MENU_MORE_RAMP_LENGTH];
extern const uint16_t ramp_out[MENU_MORE_RAMP_LENGTH];
// Walk-sheet image for each step of the cycle.
extern const int32_t menu_more_walk_cycle[MENU_MORE_WALK_STEPS];

// One item's three lines. a0 counts down to a1 while they fade in, then a2
// to a3 while they fade out; a text never starts hiding before it has shown.
typedef struct menu_more_text_t {
    int32_t shown;
    int32_t a0, a1; // reveal index and end
    int32_t a2, a3; // hide index and end
} menu_more_text_t;

typedef struct menu_more_logo_t {
    int8_t offsets[MENU_MORE_LOGO_ROWS]; // per-row shift; new values enter at the bottom row
    float wave_timer;                    // negative until the wave starts
    float frequency;                     // degrees per frame
    float amplitude;                     // pixels
    int32_t drop;                        // frames of the drop so far
    int32_t top;                         // scene row of the logo's first row
} menu_more_logo_t;

typedef struct menu_more_walker_t {
    int32_t x;         // landscape column
    int32_t facing;    // 1 left, 0 right
    int32_t upper;     // on the upper floor
    int32_t floor_row; // MENU_MORE_UPPER_ROW or MENU_MORE_LOWER_ROW
    int32_t walk;      // walk counter
    int32_t left_held, right_held;
    // Presses of this frame.
    int32_t up, down, space, enter;
} menu_more_walker_t;

typedef struct menu_more_switch_t {
    int32_t countdown; // frames left, 0 = no switch
    int32_t target;    // landscape column the character stands at afterwards
    int32_t level;     // darkening of the landscape, 0-255
} menu_more_switch_t;

typedef struct menu_more_pictures_t {
    image_t back; // landscape
    image_t logo;
    image_t font;  // 8 x 8 glyphs in 16 x 16 cells, 20 per row, " " to "Z"
    image_t left;  // walk images facing left
    image_t right; // walk images facing right
} menu_more_pictures_t;

// One run of the screen. Big (about 750 KB): the program keeps one in static
// storage; tests allocate theirs zero-filled.
typedef struct menu_more_t {
    uint32_t scene[MENU_MORE_SCENE_WIDTH * MENU_MORE_SCENE_HEIGHT];
    uint32_t pixels[MENU_WIDTH * MENU_SHOW_HEIGHT]; // presented; black around the scene
    menu_more_pictures_t pictures;
    pcm_loop_t music;
    uint8_t fire_a[MENU_FIRE_SIZE];
    uint8_t fire_b[MENU_FIRE_SIZE];
    uint8_t fire_palette[MENU_FIRE_PALETTE_SIZE][3]; // 6-bit red, green, blue
    menu_more_text_t texts[CATALOG_GUEST_COUNT];
    menu_more_logo_t logo;
    menu_more_walker_t walker;
    menu_more_walker_t drawn_walker; // as the frame shows it: walked, not yet moved by a floor switch
    menu_more_switch_t floor_switch;
    int32_t with_emulator; // a pick hands over the CRT program, else the plain one
    int32_t done;          // picked or left: the run ends after this frame
} menu_more_t;

// The screen and the record it reads and writes: the screen's state.
typedef struct menu_more_run_t {
    menu_more_t more;
    menu_handoff_t* handoff;
    bool loaded; // the files are in and the music plays
} menu_more_run_t;

// The screen as a menu screen (menu/common/menu_screen.h) over the program's one
// run: 30 black frames, load, the music, and frames until a pick, Escape or
// a closed window. The result is in the record (see menu_more_advance and
// menu_more_input); a closed window writes nothing, files that fail to load
// write the Escape result (menu_more_load). Without an emulator a pick hands
// over the plain program. menu_more_proc and menu_more_plain_proc
// (menu/menu.h) run it; one that cannot be set up writes the Escape result.
menu_screen_t menu_more_screen(menu_handoff_t* handoff);

// Loads the five pictures and decodes the music into a released (or
// zero-filled) record; menu_more_release frees them. A picture that is
// missing, unreadable or of the wrong size, or music that cannot be decoded,
// logs one line naming the file, releases what was loaded, writes the Escape
// result into the record and returns false: in guest mode the launcher runs
// this screen again on every pass until it is left, so a failing screen has
// to leave rather than end like a closed window.
bool menu_more_load(menu_more_t* more, menu_handoff_t* handoff);
// Frees the pictures and the music; safe on a record never or only partly
// loaded. The sound output must be closed first.
void menu_more_release(menu_more_t* more);
// The state of a new run: black buffers, logo at rest above the scene, fire
// palette, fires burning (250 updates each, drawing from `rand`), texts
// hidden, the character where the record says it stood (guest_selection,
// guest_state). with_emulator selects which program a pick hands over.
void menu_more_start(menu_more_t* more, const menu_handoff_t* handoff, int32_t with_emulator, menu_rand_t* rand);

// Examines one frame's events in order: held Left/Right, this frame's Up,
// Down, Space and Return; Escape writes the Escape result and sets done.
void menu_more_input(menu_more_t* more, const host_event_t* events, int32_t count, menu_handoff_t* handoff);
// Moves everything on by a frame: logo, walking, fires (drawing from
// `rand`), items, stairs, texts. A Space or Return at an item writes the
// pick into the record and sets done.
void menu_more_advance(menu_more_t* more, menu_handoff_t* handoff, menu_rand_t* rand);
// Draws the current frame into more->pixels; changes nothing else.
void menu_more_draw(menu_more_t* more);

// The Escape result: no item, facing left, leave guest mode.
void menu_more_leave(menu_handoff_t* handoff);
// Whether landscape position x lies in the zone of item column `column`
// (both ends included, so neighbouring zones share a position), and the
// zone's centre, where the character stands in front of the item.
bool menu_more_in_zone(int32_t column, int32_t x);
int32_t menu_more_zone_centre(int32_t column);

// ---- Fire --------------------------------------------------------------------

// The 256 fire colours, 6 bits per channel: a sine blend from black through
// red and orange, then a climb toward white.
void menu_fire_palette(uint8_t palette[MENU_FIRE_PALETTE_SIZE][3]);
// One step of a 48 x 51 fire buffer (row r, column k at byte 48r + k).
void menu_fire_update(uint8_t* fire, menu_rand_t* rand);
// Blends rows 1-50 of a fire into the 320 x 200 scene with its top-left at
// (left, top), clipped; touched pixels end with 3 bits per channel and alpha 0.
void menu_fire_draw(const uint8_t* fire, const uint8_t palette[MENU_FIRE_PALETTE_SIZE][3], int32_t left, int32_t top,
                    uint32_t* scene);

// ---- Text ------------------------------------------------------------------

// Draws `text` in the 8 x 8 font at (x, y) of the 320 x 200 scene, clipped.
// Character c takes its colour from ramp_in[i1 + c] and ramp_out[i2 + c]
// (indices limited to the ramps): not drawn when either is black, else the
// darker of the two (ramp_in on a tie). Characters outside " ".."Z" are
// skipped but take their place. Reads the font through image_pixel, so any
// picture (even an empty one) is safe.
void menu_ramp_text(uint32_t* scene, const char* text, int32_t x, int32_t y, const image_t* font, int32_t i1,
                    int32_t i2);
// Starts the text of `entry` fading in, or fading out once its fade-in is
// through.
void menu_more_text_reveal(menu_more_text_t* text, const catalog_guest_t* entry);
void menu_more_text_hide(menu_more_text_t* text, const catalog_guest_t* entry);
// Moves every text on by a frame.
void menu_more_texts_advance(menu_more_t* more);
// Draws every text below the landscape.
void menu_more_texts_draw(menu_more_t* more);
