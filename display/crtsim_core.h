#pragma once
// What both CRT emulators are made of: the render targets, the frame
// overlay, the five programs and their entry points, and the passes over
// them. Each emulator embeds one core and adds its own programs, tube
// geometry and extras; the core never allocates or frees itself.
#include <stdint.h>
#include "display/crtsim_gl.h"

typedef struct crtsim_core_t {
    GLuint vertex_buffer;
    GLuint source_texture;
    GLuint picture_texture;
    GLuint persistence_texture;
    GLuint picture_framebuffer;
    GLuint persistence_framebuffer;
    GLuint blur_texture;
    GLuint scratch_texture;
    GLuint blur_framebuffer;
    GLuint scratch_framebuffer;
    GLuint frame_texture;
    float use_frame;
    GLuint crt_program;
    GLuint blur_program;
    GLuint persist_program;
    GLuint glow_program;
    GLuint copy_program;
    int32_t target_width;
    int32_t target_height;
    // Entry points come through gl_loader_lookup, which on Windows is the
    // opengl32.dll export table with wglGetProcAddress behind it.
    crtsim_gl_t gl;
} crtsim_core_t;

// Window-pixel rectangle (origin bottom left) of the tube picture.
typedef struct crtsim_rect_t {
    float x0, y0, x1, y1;
} crtsim_rect_t;

enum { CRTSIM_PROGRAM_COUNT = 5 };

// Sources of the five programs, in creation order: crt, blur, persist, glow,
// copy; and the name of the blur program's sampler.
typedef struct crtsim_program_sources_t {
    const char* vertex;
    const char* fragment[CRTSIM_PROGRAM_COUNT];
    const char* blur_sampler;
} crtsim_program_sources_t;

// What an emulator decides for its window pass.
typedef struct crtsim_final_pass_t {
    crtsim_rect_t rect;
    float resolution_x, resolution_y;
    uint64_t time_us;
    uint32_t modulate;
    uint32_t clear_colour;
} crtsim_final_pass_t;

// Loads the entry points and builds programs, textures, framebuffers and the
// vertex buffer in a zero-filled core; needs a current GL context. False
// when an entry point is missing or a program does not build: everything
// made so far has been released then.
bool crtsim_core_create(crtsim_core_t* core, const crtsim_program_sources_t* sources);
// Deletes every GL object the core holds; the core's memory is the caller's.
void crtsim_core_destroy(crtsim_core_t* core);

// pixels null (or an empty size) switches the overlay off.
void crtsim_core_set_frame_image(crtsim_core_t* core, const void* pixels, int32_t width, int32_t height);

// The nine passes at buffer size: targets (reallocated when the size
// changes), upload, afterglow and blurs. Stores the caller's viewport in
// viewport[4] and restores it before returning.
void crtsim_core_offscreen_passes(crtsim_core_t* core, const char* blur_sampler, const void* pixels, int32_t width,
                                  int32_t height, GLint viewport[4]);
// The crt program over the tube rectangle in the default framebuffer, on a
// cleared window; viewport is the one the offscreen passes saved.
void crtsim_core_final_pass(crtsim_core_t* core, const crtsim_final_pass_t* pass, const GLint viewport[4]);
