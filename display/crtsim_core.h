#pragma once
// What both CRT emulators are made of: the render targets, the frame
// overlay, the five programs and their entry points, and the passes over
// them. Each emulator embeds one core and adds its own programs, tube
// geometry and extras; the core never allocates or frees itself.
#include <stdint.h>
#include "display/crtsim_cpu_passes.h"
#include "display/crtsim_cpu_window.h"
#include "display/crtsim_gl.h"

// Window-pixel rectangle (origin bottom left) of the tube picture.
typedef struct crtsim_rect_t {
    float x0, y0, x1, y1;
} crtsim_rect_t;

enum { CRTSIM_STATIC_TEXTURE_COUNT = 3, CRTSIM_PICTURE_CHANNELS = 3 };

// Uniform locations of one program, looked up once after linking; -1 where
// the program has no such uniform.
typedef struct crtsim_uniforms_t {
    GLint blur, source, tex0, tex1;
    GLint backbuffer, blurbuffer, frametexture, use_frame, time, resolution, modulate;
    GLint static_texture[CRTSIM_STATIC_TEXTURE_COUNT];
    GLint static_size;
    GLint picture_channel[CRTSIM_PICTURE_CHANNELS], picture_size, noise;
} crtsim_uniforms_t;

// The quick path's own programs and targets (crtsim_fast.cpp): what the crt
// program works out from the window position alone is drawn once into the
// static textures, at the viewport's size, and kept while nothing it
// depends on changes.
typedef struct crtsim_fast_t {
    GLuint static_program;
    GLuint crt_program;
    GLuint soft_blur_program;
    GLuint software_crt_program;
    GLuint noise_program;
    crtsim_uniforms_t static_uniforms, crt_uniforms, soft_blur_uniforms, software_crt_uniforms, noise_uniforms;
    crtsim_uniforms_t blur_uniforms, persist_uniforms, glow_uniforms;
    GLuint static_textures[CRTSIM_STATIC_TEXTURE_COUNT];
    GLuint static_framebuffer;
    int32_t static_width, static_height; // size the static targets were allocated for
    int32_t static_unsupported;          // the driver cannot render them: straight window pass
    int32_t static_valid;                // they hold the data for the key below
    crtsim_rect_t static_rect;
    float static_resolution_x, static_resolution_y;
    float static_use_frame;
    uint32_t static_frame_serial;
    // 1: the passes at buffer size run on the CPU (crtsim_cpu_passes.h) and
    // only their two results are uploaded; chosen for software renderers.
    int32_t cpu_passes;
    crtsim_cpu_passes_t cpu;
    // The CPU's picture as one texture per channel of 2x2 blocks
    // (crtsim_cpu_passes.h), for the software window pass.
    GLuint picture_blocks[CRTSIM_PICTURE_CHANNELS];
    int32_t blocks_width, blocks_height;
    // The CPU's passes ran since the picture target was last uploaded.
    int32_t picture_stale;
    // tube()'s noise at time 0 for the software window pass, over 0..1, at
    // the static textures' size.
    GLuint noise_texture;
    // The tube rectangle cut into tiles (crtsim_fast.cpp): first those where
    // the picture shows, then those the frame covers whole, which the frame
    // program draws from the static textures alone. Two triangles a tile.
    GLuint tile_buffer;
    GLuint frame_program;
    crtsim_uniforms_t frame_uniforms;
    int32_t picture_tiles, frame_tiles;
    // The frame program draws the frame tiles. Until then the software
    // window pass draws them with the rest, which shows the very same there
    // (where the frame covers the tube whole it adds nothing to the frame's
    // colour), so that a driver that builds a program at its first draw has
    // one program less to build before the first frame. Set by
    // crtsim_core_prepare_passes, or by the first picture that is not all
    // zero bytes.
    int32_t frame_program_ready;
    // The window pass has set the transparent border on the picture target.
    int32_t picture_clamped;
    // The CPU passes ran since the blur and the picture blocks were last
    // uploaded: only a window pass in GL reads them.
    int32_t inputs_stale;
    // The window pass itself on the CPU (crtsim_cpu_window.h), after the
    // CPU passes, where the emulator has one (window_program): its tables
    // are made with the static textures, and each frame's pixels go up into
    // window_texture, which window_program draws over the tube rectangle.
    // window_ready is 0 while the tables are missing (the software window
    // program draws then).
    crtsim_cpu_window_t window;
    const crtsim_cpu_window_tube_t* window_tube;
    GLuint window_program;
    GLint window_sampler, window_origin, window_size;
    GLuint window_texture;
    int32_t window_ready;
} crtsim_fast_t;

typedef struct crtsim_core_t {
    // The buffer passes' factors, from the program sources.
    crtsim_cpu_keep_t keep;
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
    // Counts frame images set, so the static textures know when theirs is old.
    uint32_t frame_serial;
    // 1: every frame takes the straightforward passes, with no static
    // textures: the reference the tests and the benchmark compare against.
    int32_t straight;
    // 1 while the targets hold nothing but zero: since they were made, every
    // picture was zero bytes, and its passes were skipped.
    int32_t dark;
    crtsim_fast_t fast;
} crtsim_core_t;

enum { CRTSIM_PROGRAM_COUNT = 5, CRTSIM_FAST_PROGRAM_COUNT = 6 };

// Sources of the five programs, in creation order: crt, blur, persist, glow,
// copy; and the name of the blur program's sampler.
typedef struct crtsim_program_sources_t {
    const char* vertex;
    const char* fragment[CRTSIM_PROGRAM_COUNT];
    const char* blur_sampler;
    // The quick path's programs: static, crt over the static textures, the
    // small blur as three texels, the window pass after the CPU's buffer
    // passes, the noise it reads, and the frame alone.
    const char* fast_fragment[CRTSIM_FAST_PROGRAM_COUNT];
    // The persist and glow programs' factors, for the CPU's passes.
    crtsim_cpu_keep_t keep;
    // The program that draws the window pass worked out on the CPU, and
    // the emulator's tube as crtsim_cpu_window works it out; without them
    // the window pass stays in GL.
    const char* window_fragment;
    const crtsim_cpu_window_tube_t* window_tube;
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

// Every target at buffer size black again, as after a change of size: the
// afterglow starts over.
void crtsim_core_forget_afterglow(crtsim_core_t* core);

// pixels null (or an empty size) switches the overlay off.
void crtsim_core_set_frame_image(crtsim_core_t* core, const void* pixels, int32_t width, int32_t height);

// Builds one program (vertex stage, then fragment stage, "pos" at
// attribute 0); 0 when either stage or the link fails.
GLuint crtsim_core_build_program(crtsim_core_t* core, const char* vertex_source, const char* fragment_source);
// Writes the quad into the vertex buffer and points attribute 0 at it.
void crtsim_core_write_quad(crtsim_core_t* core, const float vertices[16]);
// Binds texture on unit with the given filter for both directions.
void crtsim_core_bind(crtsim_core_t* core, GLenum unit, GLuint texture, GLint filter);
// Clamping to a transparent border, as the window pass leaves its inputs.
void crtsim_core_clamp_to_border(crtsim_core_t* core);

// The passes at buffer size: targets (reallocated when the size changes),
// upload, afterglow and blurs; the nine straightforward ones with
// core->straight, else the quick path's (crtsim_fast.h). Stores the caller's viewport in
// viewport[4] and restores it before returning. A picture of zero bytes on a
// dark core leaves out everything after the targets: they stay as they are.
void crtsim_core_offscreen_passes(crtsim_core_t* core, const char* blur_sampler, const void* pixels, int32_t width,
                                  int32_t height, GLint viewport[4]);
// The same passes on a dark core for a picture of zero bytes, which they
// leave dark (see crtsim_prepare), then the frame program's first draw
// (crtsim_fast_prepare_frame_program). Viewport and framebuffer are left as
// they were.
void crtsim_core_prepare_passes(crtsim_core_t* core, const char* blur_sampler, const void* pixels, int32_t width,
                                int32_t height);
// The tube rectangle of `pass` as the quad to draw, in the viewport's clip
// space: the quick and the straight window passes draw the very same
// vertices, so the rasteriser gives both the same coordinates to the bit.
void crtsim_core_write_window_quad(crtsim_core_t* core, const crtsim_final_pass_t* pass, const GLint viewport[4]);

// The crt program over the tube rectangle in the default framebuffer, on a
// cleared window; viewport is the one the offscreen passes saved. At time 0
// and without core->straight it reads the quick path's static textures.
void crtsim_core_final_pass(crtsim_core_t* core, const crtsim_final_pass_t* pass, const GLint viewport[4]);
