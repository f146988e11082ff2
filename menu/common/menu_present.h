#pragma once
// How every menu screen shows a frame: through its CRT emulator when it has
// one, else through the host's plain presenter. A screen whose emulator
// could not be created simply passes none and makes no emulator call.
#include <stdint.h>

#include "display/crtsim.h"
#include "display/crtsim_fixed.h"
#include "host/frame_pacer.h"
#include "host/host.h"

enum {
    MENU_MODULATE = 0xFFFFFF,  // white: the picture unchanged
    MENU_CRT_CLEAR = 0x181818, // the emulator's dark grey around the tube
    MENU_WARM_UP_FRAMES = 20,
    MENU_LEAD_IN_FRAMES = 30, // black frames before a special screen starts
};

// Decodes the television frame image for crtsim into a process-wide
// 1024 x 1024 buffer and returns it (decoded again on every call, as each
// screen start does).
const uint32_t* menu_frame_image_decode(void);
// crtsim_create and crtsim_set_frame_image with `frame_image`; null (and
// nothing set) when the emulator cannot be created.
crtsim_t* menu_crt_create(const uint32_t* frame_image);
// crtsim_fixed_create with the raw television frame image; null on failure.
crtsim_fixed_t* menu_crt_fixed_create(void);

// One frame: crtsim_render (time 0, modulate white, clear 0x181818, y offset
// 0) and a swap, or host_present of the pixels when crt is null.
void menu_present(host_t* host, crtsim_t* crt, const uint32_t* pixels, int32_t width, int32_t height);
// The same through the fixed emulator with its width scale.
void menu_present_fixed(host_t* host, crtsim_fixed_t* crt, const uint32_t* pixels, int32_t width, int32_t height,
                        float width_scale);
// 20 renders of `pixels` through crt with a swap each, unpaced, so the
// emulator's afterglow starts settled; then crtsim_prepare, so that a screen
// warmed up on black shows its first picture without a wait. Nothing
// without an emulator.
void menu_crt_warm_up(host_t* host, crtsim_t* crt, const uint32_t* pixels, int32_t width, int32_t height);
// A 1 x 1 fully transparent pointer with hot spot (0, 0).
void menu_hide_pointer(host_t* host);

// What a special screen's procedure sets up around its run: a pacer at 60
// frames per second and, in a CRT variant, the emulator it uses.
typedef enum menu_emulator_kind {
    MENU_NO_EMULATOR = 0,
    MENU_EMULATOR = 1,       // crtsim with the decoded television frame
    MENU_EMULATOR_FIXED = 2, // crtsim_fixed with the raw television frame
} menu_emulator_kind;

typedef struct menu_stage_t {
    frame_pacer_t* pacer;
    crtsim_t* crt;               // MENU_EMULATOR, when it could be created
    const uint32_t* frame_image; // MENU_EMULATOR: the decoded frame, for an emulator made again
    crtsim_fixed_t* crt_fixed;   // MENU_EMULATOR_FIXED, when it could be created
} menu_stage_t;

// Creates the pacer and the emulator of `kind` (a screen runs plainly when
// it cannot be created), then yields once. Returns false, with one log line
// naming `screen` and nothing left to close, when there is no pacer.
bool menu_stage_open(menu_stage_t* stage, host_t* host, menu_emulator_kind kind, const char* screen);
void menu_stage_close(menu_stage_t* stage);
// crtsim_prepare or crtsim_fixed_prepare on the stage's emulator, if any.
void menu_stage_prepare(const menu_stage_t* stage, const uint32_t* pixels, int32_t width, int32_t height);
