#pragma once
// Fixed variant of the CRT emulator: GLSL 3.30 programs, softer curvature, the
// picture shrunk inside the tube, weaker ghosting, no scanline roll and a tube
// locked to 43:30. Same passes, targets and ownership as crtsim.
#include <stdint.h>
#include "display/crtsim_core.h"

typedef int(GL_APIENTRY* crtsim_swap_interval_fn)(int interval);

// The shared part lives in the core (crtsim_core.h), as in crtsim_t.
typedef struct crtsim_fixed_t {
    crtsim_core_t core;
    // The platform's swap-interval extension, null when absent.
    crtsim_swap_interval_fn swap_interval;
} crtsim_fixed_t;

// Needs a context that accepts "#version 330" (3.3 or later, compatibility
// profile: the emulator draws without a vertex array object).
crtsim_fixed_t* crtsim_fixed_create(void);
// As crtsim_destroy; null is ignored.
void crtsim_fixed_destroy(crtsim_fixed_t* crt);
void crtsim_fixed_set_frame_image(crtsim_fixed_t* crt, const void* pixels, int32_t width, int32_t height);
void crtsim_fixed_render(crtsim_fixed_t* crt, uint64_t time_us, const void* pixels, int32_t width, int32_t height,
                         uint32_t modulate, uint32_t clear_colour, float width_scale);
// As crtsim_prepare.
void crtsim_fixed_prepare(crtsim_fixed_t* crt, const void* pixels, int32_t width, int32_t height);

// The 43:30 tube with its integer truncations, widened by width_scale.
// Also gives the whole-pixel size the crt program gets as its resolution.
crtsim_rect_t crtsim_fixed_screen_rect(int32_t viewport_width, int32_t viewport_height, float width_scale,
                                       int32_t* tube_width, int32_t* tube_height);
