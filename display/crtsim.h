#pragma once
// CRT emulator: afterglow, ghosting, curvature, scanlines, shadow mask, tone
// map, noise, flicker and a television-frame overlay, as nine small
// render-to-texture passes at the buffer's size and one pass over the window
// (drawn the same, with less work, by the quick path of crtsim_fast.h).
// Owned by the screen that uses it; needs the host's GL context current.
#include <stdint.h>
#include "display/crtsim_core.h"

// Everything lives in the core (crtsim_core.h): crt->core.crt_program,
// crt->core.use_frame and so on.
typedef struct crtsim_t {
    crtsim_core_t core;
} crtsim_t;

// Returns null when an entry point is missing or a program does not build;
// everything made so far is released then.
crtsim_t* crtsim_create(void);
// Releases everything the emulator made and frees it; null is ignored.
void crtsim_destroy(crtsim_t* crt);
// pixels may be null: that switches the overlay off.
void crtsim_set_frame_image(crtsim_t* crt, const void* pixels, int32_t width, int32_t height);
// Draws one frame into the default framebuffer of the current viewport; no
// swap. time_us drives the wobble, roll, noise and flicker (0 freezes them).
void crtsim_render(crtsim_t* crt, uint64_t time_us, const void* pixels, int32_t width, int32_t height,
                   uint32_t modulate, uint32_t clear_colour, float y_offset);
// While an emulator has been shown nothing but pixels of zero bytes, its
// afterglow and blurs are all zero, and crtsim_render leaves their passes
// out: a driver that compiles a program at its first use then has not yet
// done so for them. This runs them once on `pixels` (zero bytes, the size
// later frames have), which changes no picture, so that the first picture
// that is not black comes without that wait; nothing when the emulator has
// shown other pixels or `pixels` are not all zero. On software GL it then
// draws the frame program once (see crtsim_fast_t.frame_program_ready) into
// the window's back buffer, which the next crtsim_render clears; nothing is
// shown until that render's swap.
void crtsim_prepare(crtsim_t* crt, const void* pixels, int32_t width, int32_t height);

// Buffer pixels are shown 1.1 times taller than wide, centred.
crtsim_rect_t crtsim_screen_rect(int32_t viewport_width, int32_t viewport_height, int32_t width, int32_t height,
                                 float y_offset);
