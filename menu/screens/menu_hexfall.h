#pragma once
// The hexfall player: the production's 420 x 283 animation played once, one
// record per frame at 60 frames per second, over its music, until the
// records run out or the user presses Escape. Picture and sound start
// together and are not kept in step afterwards.
#include <stdint.h>

#include <atomic>

#include "display/crtsim.h"
#include "host/frame_pacer.h"
#include "host/host.h"
#include "media/anim.h"
#include "menu/menu.h"
#include "menu/common/menu_screen.h"

#define MENU_HEXFALL_SHOW_PATH "data/hexfall/hexfall.anm"
#define MENU_HEXFALL_MUSIC_PATH "data/hexfall/hexfall.ogg"

enum { MENU_HEXFALL_PIXELS = ANIM_SHOW_WIDTH * ANIM_SHOW_HEIGHT };

// The decoded music as the mixing thread plays it: once, then silence.
typedef struct menu_hexfall_music_t {
    int16_t* samples;              // interleaved left, right; malloc'd, null for none
    int32_t frames;                // stereo frames in samples
    std::atomic<int32_t> position; // next frame to play; moved only by the mixing thread while playing
} menu_hexfall_music_t;

// One showing. Zero-filled before the first use; the program keeps one static
// record, so the frame loop allocates nothing.
typedef struct menu_hexfall_t {
    uint32_t screen[MENU_HEXFALL_PIXELS]; // what is presented, rebuilt every frame
    anim_t show;                          // the file's bytes, the read cursor and the colour frame
    menu_hexfall_music_t music;
    int32_t stop; // Escape was pressed
} menu_hexfall_t;

// Reads the whole animation, clears the screen and the colour frame to black.
// A missing, unreadable or empty file logs one line naming it, leaves nothing
// to free and returns false.
bool menu_hexfall_open(menu_hexfall_t* player, const char* show_path);
// Decodes the whole music file and sets the play position to 0. The samples
// are played as 44,100 Hz stereo frames whatever the file says (a file of
// another shape logs one line and plays at the wrong speed). A file that
// cannot be decoded logs one line and returns false with no music.
bool menu_hexfall_load_music(menu_hexfall_t* player, const char* music_path);
// Frees the animation and the music. The sound output must be closed before
// (menu_hexfall_end): the mixing thread reads the samples.
void menu_hexfall_free(menu_hexfall_t* player);

// The top of a frame: the frame's key presses (Escape stops the show).
// Returns false when the show is over, stopped or out of records; nothing is
// decoded or presented in that pass.
bool menu_hexfall_update(menu_hexfall_t* player, const host_event_t* events, int32_t count);
// Applies the next record to the colour frame (a damaged record changes
// nothing and ends the show).
void menu_hexfall_advance(menu_hexfall_t* player);
// Converts the whole colour frame into the screen. Works on the record's
// buffers only.
void menu_hexfall_draw(menu_hexfall_t* player);

// Starts the music from the play position through the host's sound output.
void menu_hexfall_start_sound(host_t* host, menu_hexfall_t* player);
// Closes the sound output, which waits for the mixing thread, and then frees
// the animation and the music: music longer than the show is cut here.
void menu_hexfall_end(host_t* host, menu_hexfall_t* player);
// host_sound_callback with a menu_hexfall_music_t: copies the next `frames`
// stereo frames and moves the position on; past the end it gives silence.
// Runs on the mixing thread and touches nothing but the music.
void menu_hexfall_sound(int16_t* samples, int32_t frames, void* music);

// The player as a menu screen (menu/common/menu_screen.h) over the program's one
// record: a bad animation file ends it before anything is shown, bad music
// right after the half second of black that precedes the show; each after
// its log line.
menu_screen_t menu_hexfall_screen(void);
