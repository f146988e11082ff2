#pragma once
// One way to run a menu screen: every screen fills in a menu_screen_t (how
// it loads, reads a frame's events, moves on by a frame, draws, releases,
// and which pixels it shows) and menu_screen_run takes it through the host
// frame by frame. Tests take a screen through the same record without a
// window (menu_screen_step).
#include <stdint.h>

#include "host/host.h"
#include "menu/common/menu_present.h"

// What a frame's events leave of the screen.
typedef enum menu_screen_step_t {
    MENU_SCREEN_GO = 0,   // this frame is paced, advanced, drawn and shown; more follow
    MENU_SCREEN_LAST = 1, // this frame is still shown, then the screen ends
    MENU_SCREEN_END = 2,  // the screen ends at once: nothing more is shown
} menu_screen_step_t;
// Added to a step: the CRT emulator is rebuilt before the frame is shown.
enum { MENU_SCREEN_REBUILD_CRT = 4, MENU_SCREEN_STEP_MASK = 3 };

// The pixels a screen shows; plain ones skip the emulator for this frame.
typedef struct menu_screen_view_t {
    const uint32_t* pixels;
    int32_t width;
    int32_t height;
    bool plain;
} menu_screen_view_t;

enum { MENU_SCALE_KEEP = -1 }; // a screen that leaves the host's scale mode as it is

// Hooks left null do nothing (load and start then succeed); view is always
// there. `state` is the screen's own record, handed to every hook.
typedef struct menu_screen_t {
    const char* name;            // logged as "Screen: <name>" when it starts; names its error lines
    menu_emulator_kind emulator; // what the CRT variant presents through
    int32_t scale_mode;          // the host's scale mode while it runs, or MENU_SCALE_KEEP
    float width_scale;           // of the fixed emulator
    int32_t lead_in_frames;      // the view shown unpaced between load and start
    bool warms_up;               // start warms the emulator up (menu_crt_warm_up) and so prepares it
    void* state;
    // Reads the screen's files. False: it ends at once with nothing to release.
    bool (*load)(void* state);
    // After the lead-in: sound and the state of a new run. False: it ends
    // (release still runs).
    bool (*start)(void* state, host_t* host, const menu_stage_t* stage);
    // The frame's events: a menu_screen_step_t, maybe with MENU_SCREEN_REBUILD_CRT.
    int32_t (*update)(void* state, const host_event_t* events, int32_t count);
    // Moves everything on by a frame, after pacing.
    void (*advance)(void* state);
    // Draws the current state into the view's pixels; changes nothing else.
    void (*draw)(void* state);
    // Closes the sound the screen opened and frees what load read.
    void (*release)(void* state, host_t* host);
    menu_screen_view_t (*view)(const void* state);
} menu_screen_t;

// The whole screen in the host's window: its scale mode, its stage (the CRT
// variant's emulator when with_crt), then menu_screen_run_on. False, after
// one log line, when the stage cannot be set up; the screen has not started.
bool menu_screen_run(host_t* host, const menu_screen_t* screen, bool with_crt);
// The screen on a stage already set up (the intro runs on the main menu's):
// hidden pointer, load, lead-in, start, then per frame yield, events,
// update, pacing, advance, draw and present, until the update or a closed
// window ends it; then release. After a lead-in the emulator is prepared
// (menu_stage_prepare) unless start warms it up.
void menu_screen_run_on(host_t* host, const menu_screen_t* screen, menu_stage_t* stage);
// One frame without a window: update with `events`, then advance and draw
// unless the update ended the screen. Returns the update's step.
int32_t menu_screen_step(const menu_screen_t* screen, const host_event_t* events, int32_t count);
