#pragma once
// The intro, played once per process before the first main menu: the
// group's logo over the moving cloud pattern, with music, for up to 30
// seconds. The picture comes up from black with a brief over-bright flash
// while the logo turns from a dark silhouette to white and then to its
// colours; Space, Escape or the music's 30 seconds fade picture and sound
// out.
#include <stdint.h>

#include "display/crtsim.h"
#include "host/frame_pacer.h"
#include "host/host.h"
#include "media/pcm.h"
#include "menu/menu.h"
#include "menu/main/menu_background.h"
#include "menu/common/menu_screen.h"

enum {
    MENU_INTRO_LOGO_X = 72,
    MENU_INTRO_LOGO_Y = 100,
    MENU_INTRO_FADE_IN_STEP = 4,
    MENU_INTRO_STEP_SPACE = 2,
    MENU_INTRO_STEP_ESCAPE = 4,
    MENU_INTRO_END_POSITION = 1322999, // sample frames: 30 seconds at 44,100 Hz
    MENU_INTRO_FRAME_SAMPLES = 735,    // sample frames per 60 Hz frame
    // The loop restarts once the next callback would reach its end, so its
    // play position passes the end position only when it is this long.
    MENU_INTRO_MUSIC_MIN_FRAMES = MENU_INTRO_END_POSITION + 2 * MENU_SOUND_FRAMES + 1,
};

typedef struct menu_intro_t {
    uint32_t pixels[MENU_WIDTH * MENU_HEIGHT];
    int32_t fade_in;  // 255 = black, falls by 4 per frame to 0
    int32_t fade_out; // 255 = full, falls by the step once ending
    int32_t step;     // fade-out step
    int32_t ending;
    int32_t frame;
    menu_clouds_t clouds;
    image_t logo;     // "data/intrologo.png", drawn at (72, 100), cut at the screen's edges
    pcm_loop_t music; // "data/intro.ogg"
} menu_intro_t;

// Loads the pictures and the music and sets the fades to their start.
// Missing files are logged; the intro then shows black in their place, and
// without music its 30 seconds are counted in frames. Music shorter than the
// intro logs one line and loops: only Space or Escape ends the intro then.
void menu_intro_load(menu_intro_t* intro);
void menu_intro_free(menu_intro_t* intro);
// Moves the pictures and the music of `loaded` (from menu_intro_load, on any
// thread) into `intro`, which holds none, and sets the fades as
// menu_intro_load does; `loaded` is left holding nothing.
void menu_intro_take(menu_intro_t* intro, menu_intro_t* loaded);
// The top of a frame: the fades and the frame's key presses (Escape fades
// out fast, Space at half speed). Returns false once the fade-out is over.
bool menu_intro_update(menu_intro_t* intro, const host_event_t* events, int32_t count);
// What times the intro, in sample frames: the music's play position when
// there is music and a sound output plays it, else the frames counted so far.
int32_t menu_intro_position(const menu_intro_t* intro, bool sound_playing);
// After pacing: the music's position (sample frames) ends the intro at 30
// seconds; then the frame counter moves on.
void menu_intro_tick(menu_intro_t* intro, int32_t music_position);
// Draws the frame: clouds, logo, the fade-out.
void menu_intro_draw(menu_intro_t* intro);
// The sound volume that goes with the fade-out (1 while it has not begun).
float menu_intro_volume(const menu_intro_t* intro);

// The intro and the host whose sound it times itself by and fades: the
// screen's state.
typedef struct menu_intro_run_t {
    menu_intro_t intro;
    host_t* host;
    bool sound_playing; // a sound output plays the music, so its position times the intro
} menu_intro_run_t;

// The intro as a menu screen (menu/common/menu_screen.h) over the program's one
// record; the main menu runs it on its own stage. It warms the emulator up,
// then starts and stops its own sound output.
menu_screen_t menu_intro_screen(void);
