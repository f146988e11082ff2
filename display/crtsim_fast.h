#pragma once
// The quick way through the CRT emulators' passes, drawing the same picture:
// blurs at whole-texel offsets read single texels, the small blur reads
// three, the afterglow is written straight into the persistence target, and
// at time 0 the window pass reads what depends on the window position alone
// from static textures drawn once per window size. On software renderers
// (fast.cpu_passes) the passes at buffer size run on the CPU instead
// (crtsim_cpu_passes.h), and so does the window pass of an emulator that
// describes its tube for it (crtsim_cpu_window.h, program_sources'
// window_tube and window_fragment): one upload and one point-read draw.
// Otherwise, or when its tables find no memory, the window pass reads the
// picture as 2x2 blocks per channel with point reads, tube()'s noise from a
// texture drawn once in the window, and covers only the tiles where the
// picture shows.
// crtsim_core calls it unless core->straight is set.
#include "display/crtsim_core.h"

// Builds the quick path's programs and static framebuffer and looks up the
// uniforms of all programs. When the driver rejects one of the programs it
// sets core->straight instead; false only when a texture or framebuffer name
// could not be made (the core's destroy releases whatever was).
bool crtsim_fast_create(crtsim_core_t* core, const crtsim_program_sources_t* sources);
void crtsim_fast_destroy(crtsim_core_t* core);

// The passes at buffer size on the CPU, from the caller's pixels (the GL
// targets already at width x height) to the picture and blur targets; false
// (having drawn nothing) when the CPU's buffers cannot be had: the GL passes
// take over from then on.
bool crtsim_fast_cpu_passes(crtsim_core_t* core, const void* pixels, int32_t width, int32_t height);
// Brings the picture target up to date after the CPU's passes, for a window
// pass that reads it whole (they leave it to be asked for).
void crtsim_fast_upload_picture(crtsim_core_t* core);
// The passes at buffer size, with the viewport and the full-target quad
// already set and the pixel buffer uploaded.
void crtsim_fast_offscreen_passes(crtsim_core_t* core, int32_t width, int32_t height);
// The frame program's first draw, over the frame tiles in the window's
// back buffer (every window pass clears it first), when the software window
// pass still draws them (see crtsim_fast_t.frame_program_ready) and a
// window pass has cut the tiles; nothing otherwise.
void crtsim_fast_prepare_frame_program(crtsim_core_t* core);
// The window pass at time 0; false (having drawn nothing) when the driver
// cannot render the static textures or the viewport does not start at the
// window's corner.
bool crtsim_fast_final_pass(crtsim_core_t* core, const crtsim_final_pass_t* pass, const GLint viewport[4]);
