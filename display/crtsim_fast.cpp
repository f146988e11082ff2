/*
 * Draws the tube picture with OpenGL, moving work to the CPU where GL itself runs in software.
 * Each frame has two stages. The picture's glow and blurs are made by crtsim_fast_offscreen_passes
 * in GL or by crtsim_fast_cpu_passes in memory, then crtsim_fast_final_pass puts them in the
 * window. Whatever depends only on the tube's geometry and frame is drawn once into static
 * textures and kept until crtsim_fast_static_matches finds a change. After CPU passes the window
 * is drawn by the CPU window pass if its tables exist, else by a GL program over sorted tiles, and
 * stale flags delay texture uploads until a GL pass needs them.
 */
#include "display/crtsim_fast.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

// Units of the window pass beyond the core's first three.
enum {
    // Units 0 to 2 hold the picture, the blur and the frame texture. The groups follow each other
    // without overlap: with three static textures and three picture channels they take units 3 to
    // 5, 6 to 8 and 9.
    CRTSIM_STATIC_UNIT = 3,
    CRTSIM_BLOCKS_UNIT = CRTSIM_STATIC_UNIT + CRTSIM_STATIC_TEXTURE_COUNT,
    CRTSIM_NOISE_UNIT = CRTSIM_BLOCKS_UNIT + CRTSIM_PICTURE_CHANNELS,
};

// One lookup serves all the programs, though none needs every name. GL gives -1 for a name the
// program does not use and ignores a value set at -1, so the callers need not ask which uniforms
// exist. The blur's input sampler has a name chosen by the caller.
static crtsim_uniforms_t crtsim_fast_uniforms(crtsim_core_t* core, GLuint program, const char* blur_sampler)
{
    crtsim_gl_t* gl = &core->gl;
    crtsim_uniforms_t u;
    u.blur = gl->GetUniformLocation(program, "blur");
    u.source = gl->GetUniformLocation(program, blur_sampler);
    u.tex0 = gl->GetUniformLocation(program, "tex0");
    u.tex1 = gl->GetUniformLocation(program, "tex1");
    u.backbuffer = gl->GetUniformLocation(program, "backbuffer");
    u.blurbuffer = gl->GetUniformLocation(program, "blurbuffer");
    u.frametexture = gl->GetUniformLocation(program, "frametexture");
    u.use_frame = gl->GetUniformLocation(program, "use_frame");
    u.time = gl->GetUniformLocation(program, "time");
    u.resolution = gl->GetUniformLocation(program, "resolution");
    u.modulate = gl->GetUniformLocation(program, "modulate");
    u.static_texture[0] = gl->GetUniformLocation(program, "static0");
    u.static_texture[1] = gl->GetUniformLocation(program, "static1");
    u.static_texture[2] = gl->GetUniformLocation(program, "static2");
    u.noise = gl->GetUniformLocation(program, "noise");
    u.picture_channel[0] = gl->GetUniformLocation(program, "picture_r");
    u.picture_channel[1] = gl->GetUniformLocation(program, "picture_g");
    u.picture_channel[2] = gl->GetUniformLocation(program, "picture_b");
    u.picture_size = gl->GetUniformLocation(program, "picture_size");
    u.static_size = gl->GetUniformLocation(program, "static_size");
    return u;
}

// Renderers that draw on the CPU, where the buffer passes cost less as
// plain loops than as fragments.
static bool crtsim_fast_software_renderer(crtsim_core_t* core)
{
    // GetString gives null on an error, for instance without a current context; that counts as
    // hardware, so the passes stay in GL.
    const char* renderer = (const char*)core->gl.GetString(GL_RENDERER);
    if (!renderer)
        return false;
    static const char* const names[] = {"llvmpipe", "softpipe", "SwiftShader", "Software Rasterizer"};
    for (const char* name : names)
        if (strstr(renderer, name))
            return true;
    return false;
}

// Builds the programs, looks up their uniforms and makes the GL objects, but gives no texture any
// storage: the sizes are known only when a frame is drawn. False means that an object could not be
// made; a program that fails to build is not an error here, as the straight passes take over.
bool crtsim_fast_create(crtsim_core_t* core, const crtsim_program_sources_t* sources)
{
    crtsim_fast_t* fast = &core->fast;
    // The order must be that of sources->fast_fragment, since the loop pairs both by index.
    GLuint* programs[CRTSIM_FAST_PROGRAM_COUNT] = {&fast->static_program,    &fast->crt_program,
                                                   &fast->soft_blur_program, &fast->software_crt_program,
                                                   &fast->noise_program,     &fast->frame_program};
    for (int i = 0; i < CRTSIM_FAST_PROGRAM_COUNT; ++i) {
        *programs[i] = crtsim_core_build_program(core, sources->vertex, sources->fast_fragment[i]);
        if (!*programs[i]) {
            // A driver that rejects them still has the straightforward way.
            crtsim_fast_destroy(core);
            // With straight set and true returned, creation counts as a success. Everything built
            // so far has been released by then, so nothing of the fast way is left half made.
            core->straight = 1;
            return true;
        }
    }
    // The uniforms are looked up after all the programs are built. The blur, persist and glow
    // programs belong to the core, so they must exist before this function runs, and
    // crtsim_fast_destroy leaves them alone.
    fast->static_uniforms = crtsim_fast_uniforms(core, fast->static_program, sources->blur_sampler);
    fast->crt_uniforms = crtsim_fast_uniforms(core, fast->crt_program, sources->blur_sampler);
    fast->soft_blur_uniforms = crtsim_fast_uniforms(core, fast->soft_blur_program, sources->blur_sampler);
    fast->software_crt_uniforms = crtsim_fast_uniforms(core, fast->software_crt_program, sources->blur_sampler);
    fast->noise_uniforms = crtsim_fast_uniforms(core, fast->noise_program, sources->blur_sampler);
    fast->frame_uniforms = crtsim_fast_uniforms(core, fast->frame_program, sources->blur_sampler);
    fast->blur_uniforms = crtsim_fast_uniforms(core, core->blur_program, sources->blur_sampler);
    fast->persist_uniforms = crtsim_fast_uniforms(core, core->persist_program, sources->blur_sampler);
    fast->glow_uniforms = crtsim_fast_uniforms(core, core->glow_program, sources->blur_sampler);

    // Decided once here. Afterwards it can only drop to 0, when crtsim_fast_cpu_passes finds no
    // memory or when everything is destroyed.
    fast->cpu_passes = crtsim_fast_software_renderer(core);
    fast->window_tube = sources->window_tube;
    if (fast->cpu_passes && sources->window_fragment && sources->window_tube) {
        // Without it the software window program draws: no loss but time.
        fast->window_program = crtsim_core_build_program(core, sources->vertex, sources->window_fragment);
        if (fast->window_program) {
            fast->window_sampler = core->gl.GetUniformLocation(fast->window_program, "window");
            fast->window_origin = core->gl.GetUniformLocation(fast->window_program, "window_origin");
            fast->window_size = core->gl.GetUniformLocation(fast->window_program, "window_size");
            core->gl.GenTextures(1, &fast->window_texture);
        }
    }
    core->gl.GenTextures(CRTSIM_STATIC_TEXTURE_COUNT, fast->static_textures);
    core->gl.GenTextures(CRTSIM_PICTURE_CHANNELS, fast->picture_blocks);
    core->gl.GenTextures(1, &fast->noise_texture);
    core->gl.GenBuffers(1, &fast->tile_buffer);
    core->gl.GenFramebuffers(1, &fast->static_framebuffer);
    core->gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
    // GL never hands out 0 as a new name, so a zero here means that the object was not made. For
    // the arrays the last name stands for the whole batch.
    return fast->static_textures[CRTSIM_STATIC_TEXTURE_COUNT - 1] &&
           fast->picture_blocks[CRTSIM_PICTURE_CHANNELS - 1] && fast->noise_texture && fast->tile_buffer &&
           fast->static_framebuffer;
}

// Every handle is tested before its deletion and zeroed after it, so this works on a partly built
// state, as crtsim_fast_create needs when a program fails, and a second call finds nothing to
// delete.
void crtsim_fast_destroy(crtsim_core_t* core)
{
    crtsim_fast_t* fast = &core->fast;
    crtsim_gl_t* gl = &core->gl;
    crtsim_cpu_passes_free(&fast->cpu);
    crtsim_cpu_window_free(&fast->window);
    fast->cpu_passes = 0;
    fast->picture_stale = 0;
    fast->inputs_stale = 0;
    fast->window_ready = 0;
    if (fast->window_program) {
        gl->DeleteProgram(fast->window_program);
        fast->window_program = 0;
    }
    if (fast->window_texture) {
        gl->DeleteTextures(1, &fast->window_texture);
        fast->window_texture = 0;
    }
    for (GLuint& t : fast->static_textures)
        if (t) {
            gl->DeleteTextures(1, &t);
            t = 0;
        }
    for (GLuint& t : fast->picture_blocks)
        if (t) {
            gl->DeleteTextures(1, &t);
            t = 0;
        }
    // Size 0 matches no picture, so the next upload allocates storage with TexImage2D. Kept sizes
    // would lead it to TexSubImage2D on new texture names that have no storage.
    fast->blocks_width = fast->blocks_height = 0;
    if (fast->noise_texture) {
        gl->DeleteTextures(1, &fast->noise_texture);
        fast->noise_texture = 0;
    }
    if (fast->tile_buffer) {
        gl->DeleteBuffers(1, &fast->tile_buffer);
        fast->tile_buffer = 0;
    }
    // The counts are offsets into the tile buffer just deleted; at zero no tile draw can start
    // from them.
    fast->picture_tiles = fast->frame_tiles = 0;
    if (fast->static_framebuffer) {
        gl->DeleteFramebuffers(1, &fast->static_framebuffer);
        fast->static_framebuffer = 0;
    }
    GLuint* programs[CRTSIM_FAST_PROGRAM_COUNT] = {&fast->static_program,    &fast->crt_program,
                                                   &fast->soft_blur_program, &fast->software_crt_program,
                                                   &fast->noise_program,     &fast->frame_program};
    for (GLuint* p : programs)
        if (*p) {
            gl->DeleteProgram(*p);
            *p = 0;
        }
}

// One direction of a blur: from source (read texel by texel) into the
// framebuffer, stepping (step_x, step_y) in texture coordinates.
static void crtsim_fast_blur(crtsim_core_t* core, GLuint program, const crtsim_uniforms_t* u, GLuint source,
                             GLuint framebuffer, float step_x, float step_y)
{
    crtsim_gl_t* gl = &core->gl;
    gl->BindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    gl->UseProgram(program);
    gl->Uniform2f(u->blur, step_x, step_y);
    gl->Uniform1i(u->source, 0);
    crtsim_core_bind(core, GL_TEXTURE0, source, GL_NEAREST);
    // The four corners come from whatever attribute 0 reads, which must be the core's quad here.
    // That is why each user of the tile buffer points the attribute back to core->vertex_buffer
    // when it is done.
    gl->DrawArrays(GL_TRIANGLE_FAN, 0, 4);
}

// Hands two textures of the same size to a program that combines them into the framebuffer, with a
// modulate of 1 so that neither is dimmed. The framebuffer must not be the one behind tex0 or
// tex1, as GL leaves reading a texture while drawing into it undefined.
static void crtsim_fast_keep_brighter(crtsim_core_t* core, GLuint program, const crtsim_uniforms_t* u,
                                      GLuint framebuffer, GLuint tex0, GLuint tex1)
{
    crtsim_gl_t* gl = &core->gl;
    gl->BindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    gl->UseProgram(program);
    gl->Uniform1i(u->tex0, 0);
    gl->Uniform1i(u->tex1, 1);
    gl->Uniform1f(u->modulate, 1.0f);
    crtsim_core_bind(core, GL_TEXTURE1, tex1, GL_NEAREST);
    crtsim_core_bind(core, GL_TEXTURE0, tex0, GL_NEAREST);
    gl->DrawArrays(GL_TRIANGLE_FAN, 0, 4);
}

// Every pass samples its targets at texel centres (the targets and the
// viewport have the buffer's size), so a linear read at a whole-texel offset
// is the texel itself: those reads go through GL_NEAREST, which the driver
// does far faster. The wrap modes stay as the straight passes leave them.
void crtsim_fast_offscreen_passes(crtsim_core_t* core, int32_t w, int32_t h)
{
    crtsim_fast_t* fast = &core->fast;
    // One texel in texture coordinates: a picture 320 wide gives 1 / 320 = 0.003125. Each blur
    // gets a step along one axis and 0 along the other, so two cheap passes make up a blur in both
    // directions.
    const float dx = 1.0f / (float)w;
    const float dy = 1.0f / (float)h;

    // Afterglow: the old persistence blurred, kept where brighter than the
    // new picture, written straight back as the next persistence.
    crtsim_fast_blur(core, core->blur_program, &fast->blur_uniforms, core->persistence_texture,
                     core->scratch_framebuffer, dx, 0.0f);
    crtsim_fast_blur(core, core->blur_program, &fast->blur_uniforms, core->scratch_texture, core->blur_framebuffer,
                     0.0f, dy);
    // The old persistence has already been read into the blur target by the two passes above, so
    // its own texture can now be overwritten. Moving this draw before them would lose the
    // afterglow of the earlier frames.
    crtsim_fast_keep_brighter(core, core->persist_program, &fast->persist_uniforms, core->persistence_framebuffer,
                              core->source_texture, core->blur_texture);
    // Glow, the small blur of the picture and the wide one for the ghosts.
    crtsim_fast_keep_brighter(core, core->glow_program, &fast->glow_uniforms, core->picture_framebuffer,
                              core->source_texture, core->persistence_texture);
    // The picture goes across into the scratch target and comes back down into its own, so no pass
    // reads the texture it draws into.
    crtsim_fast_blur(core, fast->soft_blur_program, &fast->soft_blur_uniforms, core->picture_texture,
                     core->scratch_framebuffer, dx, 0.0f);
    crtsim_fast_blur(core, fast->soft_blur_program, &fast->soft_blur_uniforms, core->scratch_texture,
                     core->picture_framebuffer, 0.0f, dy);
    // The wide blur starts from the softened picture, not from the source. It reuses the scratch
    // and blur targets, whose afterglow contents are no longer needed once the persistence is
    // written; the result stays in blur_texture for the final pass.
    crtsim_fast_blur(core, core->blur_program, &fast->blur_uniforms, core->picture_texture, core->scratch_framebuffer,
                     dx, 0.0f);
    crtsim_fast_blur(core, core->blur_program, &fast->blur_uniforms, core->scratch_texture, core->blur_framebuffer,
                     0.0f, dy);
    core->gl.BindTexture(GL_TEXTURE_2D, 0);
}

// Does on the CPU what crtsim_fast_offscreen_passes does in GL, leaving the results in fast->cpu.
// Buffers are resized only when the picture's size changes. False means that there was no memory
// for the new size and that this frame still has no passes done.
bool crtsim_fast_cpu_passes(crtsim_core_t* core, const void* pixels, int32_t w, int32_t h)
{
    crtsim_fast_t* fast = &core->fast;
    if ((w != fast->cpu.width || h != fast->cpu.height) && !crtsim_cpu_passes_resize(&fast->cpu, w, h)) {
        // With this at 0 the final pass no longer takes the software way, even if fast->cpu still
        // has a matching size.
        fast->cpu_passes = 0;
        return false;
    }
    crtsim_cpu_passes_run(&fast->cpu, (const uint8_t*)pixels, core->keep, !fast->picture_clamped);
    // The textures wait for a window pass in GL that reads them.
    fast->picture_stale = 1;
    // There are two flags because the programs need different things: the software window program
    // reads the blur and the channel blocks, the other one the whole picture. When the CPU window
    // pass draws the frame, neither is uploaded at all.
    fast->inputs_stale = 1;
    return true;
}

// Brings the blur target and the picture blocks up to date after the CPU's
// passes, for a window pass in GL.
static void crtsim_fast_upload_inputs(crtsim_core_t* core)
{
    crtsim_fast_t* fast = &core->fast;
    crtsim_gl_t* gl = &core->gl;
    if (!fast->inputs_stale)
        return;
    // Cleared before the upload, so further window passes of the same picture cost no transfer
    // until crtsim_fast_cpu_passes runs again.
    fast->inputs_stale = 0;
    const int32_t w = fast->cpu.width, h = fast->cpu.height;
    gl->ActiveTexture(GL_TEXTURE0);
    gl->BindTexture(GL_TEXTURE_2D, core->blur_texture);
    gl->TexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, fast->cpu.blur_rgba);
    // Storage is made anew only for a new size; otherwise the contents are replaced in place,
    // which spares the driver an allocation each frame.
    const bool resized = w != fast->blocks_width || h != fast->blocks_height;
    for (int c = 0; c < CRTSIM_PICTURE_CHANNELS; ++c) {
        gl->BindTexture(GL_TEXTURE_2D, fast->picture_blocks[c]);
        if (resized) {
            // The blocks are three wider and higher than the picture because of the ring around
            // it. For a picture 320 wide there are 323 columns, 0 to 322, and the CPU's reads,
            // clamped to 320 + 2.99, end in column 322.
            gl->TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w + 3, h + 3, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                           fast->cpu.picture_blocks[c]);
            // A block's four bytes are one channel at four neighbouring texels, which the reader
            // blends itself. Linear filtering would mix the bytes of different blocks, so the
            // reads must be nearest.
            gl->TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
            gl->TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
            gl->TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            gl->TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        } else {
            gl->TexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, w + 3, h + 3, GL_RGBA, GL_UNSIGNED_BYTE,
                              fast->cpu.picture_blocks[c]);
        }
    }
    fast->blocks_width = w;
    fast->blocks_height = h;
    gl->BindTexture(GL_TEXTURE_2D, 0);
}

// For the window program that reads the whole picture: brings the blur up to date and then the
// picture texture. When the passes ran in GL both flags are 0 and the textures already hold the
// result, so nothing is sent.
void crtsim_fast_upload_picture(crtsim_core_t* core)
{
    crtsim_fast_t* fast = &core->fast;
    crtsim_fast_upload_inputs(core);
    if (!fast->picture_stale)
        return;
    fast->picture_stale = 0;
    core->gl.ActiveTexture(GL_TEXTURE0);
    core->gl.BindTexture(GL_TEXTURE_2D, core->picture_texture);
    core->gl.TexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, fast->cpu.width, fast->cpu.height, GL_RGBA, GL_UNSIGNED_BYTE,
                           crtsim_cpu_passes_picture_rgba(&fast->cpu));
    core->gl.BindTexture(GL_TEXTURE_2D, 0);
}

// (Re)allocates the static textures at the viewport's size; false when the
// driver cannot render into them.
static bool crtsim_fast_static_targets(crtsim_core_t* core, int32_t vw, int32_t vh)
{
    crtsim_fast_t* fast = &core->fast;
    crtsim_gl_t* gl = &core->gl;
    // The size is recorded only after the framebuffer proved complete, so a match means that the
    // textures have usable storage.
    if (vw == fast->static_width && vh == fast->static_height)
        return true;
    gl->BindFramebuffer(GL_FRAMEBUFFER, fast->static_framebuffer);
    GLenum attachments[CRTSIM_STATIC_TEXTURE_COUNT];
    for (int i = 0; i < CRTSIM_STATIC_TEXTURE_COUNT; ++i) {
        gl->ActiveTexture(GL_TEXTURE0 + CRTSIM_STATIC_UNIT + i);
        gl->BindTexture(GL_TEXTURE_2D, fast->static_textures[i]);
        // Half floats, since the tables hold values that eight bits would round too coarsely or
        // cut off at 1. Drawing into this format is what a driver may refuse, hence the check
        // below.
        gl->TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA16F, vw, vh, 0, GL_RGBA, GL_FLOAT, nullptr);
        gl->TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        gl->TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        attachments[i] = GL_COLOR_ATTACHMENT0 + i;
        gl->FramebufferTexture2D(GL_FRAMEBUFFER, attachments[i], GL_TEXTURE_2D, fast->static_textures[i], 0);
    }
    // One draw fills all the static textures, each from its own output of the program. The list
    // belongs to the framebuffer object, so setting it here is enough for later draws.
    gl->DrawBuffers(CRTSIM_STATIC_TEXTURE_COUNT, attachments);
    gl->ActiveTexture(GL_TEXTURE0 + CRTSIM_NOISE_UNIT);
    gl->BindTexture(GL_TEXTURE_2D, fast->noise_texture);
    gl->TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, vw, vh, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    gl->TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl->TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    bool complete = gl->CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    gl->BindFramebuffer(GL_FRAMEBUFFER, 0);
    gl->ActiveTexture(GL_TEXTURE0);
    // New storage has undefined contents, so the textures have to be drawn again before any use.
    fast->static_valid = 0;
    if (!complete) {
        // Remembered so that crtsim_fast_final_pass turns down each later frame at once instead of
        // allocating and failing again.
        fast->static_unsupported = 1;
        return false;
    }
    fast->static_width = vw;
    fast->static_height = vh;
    return true;
}

// Compares all that the static textures were drawn from. The floats must be equal to the bit, so
// the slightest move of the tube redraws them. Modulate and the clear colour are left out because
// they are applied every frame. The CPU window's tables also depend on the picture's size, which
// counts only while those tables are in use.
static bool crtsim_fast_static_matches(const crtsim_core_t* core, const crtsim_final_pass_t* pass)
{
    const crtsim_fast_t* fast = &core->fast;
    return fast->static_valid && fast->static_rect.x0 == pass->rect.x0 && fast->static_rect.y0 == pass->rect.y0 &&
           fast->static_rect.x1 == pass->rect.x1 && fast->static_rect.y1 == pass->rect.y1 &&
           fast->static_resolution_x == pass->resolution_x && fast->static_resolution_y == pass->resolution_y &&
           fast->static_use_frame == core->use_frame && fast->static_frame_serial == core->frame_serial &&
           (!fast->window_ready ||
            (fast->window.picture_width == core->target_width && fast->window.picture_height == core->target_height));
}

// The side of a window tile in pixels, and also how many rows are read back at a time, which
// bounds the buffers for both.
enum { CRTSIM_TILE = 32 };

// The window pixels the tube rectangle touches, within the vw x vh
// window: x0 <= x < x1, y0 <= y < y1; false when there are none.
static bool crtsim_fast_tube_box(const crtsim_rect_t* r, int32_t vw, int32_t vh, int32_t* x0, int32_t* y0, int32_t* x1,
                                 int32_t* y1)
{
    *x0 = r->x0 > 0.0f ? (int32_t)r->x0 : 0;
    *y0 = r->y0 > 0.0f ? (int32_t)r->y0 : 0;
    *x1 = r->x1 < (float)vw ? (int32_t)r->x1 + 1 : vw;
    *y1 = r->y1 < (float)vh ? (int32_t)r->y1 + 1 : vh;
    // The box is rounded outwards: edges at 10.4 and 99.5 give 10 and 100, the second exclusive. A
    // tube wholly to the right of an 800 pixel window, say from 900 on, gives 900 and 800 and so
    // no box.
    return *x1 > *x0 && *y1 > *y0;
}

// The CPU window pass's tables from the static textures and the noise just
// drawn into the window's back buffer, and its texture; leaves
// window_ready at 0 (the software window program draws) when memory runs
// out.
static void crtsim_fast_build_window(crtsim_core_t* core, const crtsim_final_pass_t* pass, int32_t vw, int32_t vh)
{
    crtsim_fast_t* fast = &core->fast;
    crtsim_gl_t* gl = &core->gl;
    // Cleared first so that every early return leaves the pass in GL; it is set again only at the
    // very end, when tables and texture are both complete.
    fast->window_ready = 0;
    int32_t x0, y0, x1, y1;
    if (!crtsim_fast_tube_box(&pass->rect, vw, vh, &x0, &y0, &x1, &y1))
        return;
    crtsim_cpu_window_t* window = &fast->window;
    const int32_t w = x1 - x0, h = y1 - y0;
    if (!crtsim_cpu_window_resize(window, fast->window_tube, x0, y0, w, h, core->target_width, core->target_height))
        return;
    float* statics[CRTSIM_STATIC_TEXTURE_COUNT];
    bool ok = true;
    // The loop goes on after a failed malloc so that every pointer gets a value, and free accepts
    // the null ones below. For a box 640 wide each buffer takes 640 * 32 * 4 * 4 = 327680 bytes.
    for (float*& rows : statics) {
        rows = (float*)malloc((size_t)w * CRTSIM_TILE * 4 * sizeof(float));
        ok = ok && rows;
    }
    uint8_t* noise = (uint8_t*)malloc((size_t)w * CRTSIM_TILE * 4);
    if (!ok || !noise) {
        fprintf(stderr, "crtsim: no memory to read the static textures, the window pass stays in GL\n");
        for (float* rows : statics)
            free(rows);
        free(noise);
        crtsim_cpu_window_free(window);
        return;
    }
    const float tube[4] = {pass->rect.x0, pass->rect.y0, pass->rect.x1, pass->rect.y1};
    for (int32_t y = y0; y < y1; y += CRTSIM_TILE) {
        // The last strip takes what is left: a box 100 high is read as 32, 32, 32 and 4 rows.
        const int32_t rows = y1 - y < CRTSIM_TILE ? y1 - y : CRTSIM_TILE;
        // The noise is in the window's back buffer and the tables are in the static framebuffer,
        // so each strip switches between the two. Nothing may clear or draw over the window
        // between the noise draw and this loop.
        gl->BindFramebuffer(GL_FRAMEBUFFER, 0);
        gl->ReadPixels(x0, y, w, rows, GL_RGBA, GL_UNSIGNED_BYTE, noise);
        gl->BindFramebuffer(GL_FRAMEBUFFER, fast->static_framebuffer);
        for (int i = 0; i < CRTSIM_STATIC_TEXTURE_COUNT; ++i) {
            gl->ReadBuffer(GL_COLOR_ATTACHMENT0 + i);
            gl->ReadPixels(x0, y, w, rows, GL_RGBA, GL_FLOAT, statics[i]);
        }
        gl->ReadBuffer(GL_COLOR_ATTACHMENT0);
        // Reading used window rows, but the tables count from the box's own bottom row, hence y -
        // y0.
        crtsim_cpu_window_set_rows(window, &fast->cpu, y - y0, rows, statics, noise, tube);
    }
    gl->BindFramebuffer(GL_FRAMEBUFFER, 0);
    for (float* rows : statics)
        free(rows);
    free(noise);

    gl->ActiveTexture(GL_TEXTURE0);
    gl->BindTexture(GL_TEXTURE_2D, fast->window_texture);
    // As wide as the stride, not the box, because the CPU pass writes whole groups of pixels and
    // its rows are uploaded unchanged. The contents come with each frame.
    gl->TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, window->stride, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    gl->TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl->TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    gl->TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl->TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    gl->BindTexture(GL_TEXTURE_2D, 0);
    fast->window_ready = 1;
}

// One tile's two triangles: window pixels x0..x1, y0..y1 inside rect, with
// the tube coordinates the window quad has there.
static float* crtsim_fast_tile(float* v, const crtsim_rect_t* rect, float vw, float vh, float x0, float y0, float x1,
                               float y1)
{
    // Each vertex is a clip position followed by tube coordinates. In a window 800 wide with the
    // tube from 100 to 500, x = 200 gives 200 / 800 * 2 - 1 = -0.5 and (200 - 100) / 400 = 0.25.
    // Neighbouring tiles compute their common edge from the same number, so they neither leave a
    // gap nor overlap.
    const float xs[2] = {x0, x1}, ys[2] = {y0, y1};
    static const int corners[6][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 0}, {1, 1}, {0, 1}};
    for (const int* c : corners) {
        const float x = xs[c[0]], y = ys[c[1]];
        *v++ = x / vw * 2.0f - 1.0f;
        *v++ = y / vh * 2.0f - 1.0f;
        *v++ = (x - rect->x0) / (rect->x1 - rect->x0);
        *v++ = (y - rect->y0) / (rect->y1 - rect->y0);
    }
    // Points just past the 24 floats written, where the next picture tile goes; frame tiles ignore
    // it.
    return v;
}

// Sorts the tube rectangle's tiles by what the static textures say of
// them: the picture shows somewhere in the tile (its weight is above 0),
// or the frame covers it whole. Leaves no tiles (the one window quad is
// drawn then) when memory runs out.
static void crtsim_fast_build_tiles(crtsim_core_t* core, const crtsim_final_pass_t* pass, int32_t vw, int32_t vh)
{
    crtsim_fast_t* fast = &core->fast;
    crtsim_gl_t* gl = &core->gl;
    // Zero tiles is the signal to draw the whole quad, so it has to stand before any early return.
    fast->picture_tiles = fast->frame_tiles = 0;
    const crtsim_rect_t* r = &pass->rect;
    int32_t px0, py0, px1, py1;
    if (!crtsim_fast_tube_box(r, vw, vh, &px0, &py0, &px1, &py1))
        return;
    // Rounded up so that a partial tile at the edge counts: 100 pixels give (100 + 31) / 32 = 4
    // columns, the last one 4 pixels wide.
    const int32_t columns = (px1 - px0 + CRTSIM_TILE - 1) / CRTSIM_TILE;
    const int32_t rows = (py1 - py0 + CRTSIM_TILE - 1) / CRTSIM_TILE;
    const size_t tile_floats = 6 * 4;
    float* strip = (float*)malloc((size_t)(px1 - px0) * CRTSIM_TILE * 4 * sizeof(float));
    float* vertices = (float*)malloc((size_t)columns * rows * tile_floats * sizeof(float));
    uint8_t* shows = (uint8_t*)malloc((size_t)columns * rows);
    if (!strip || !vertices || !shows) {
        fprintf(stderr, "crtsim: no memory for the window tiles, drawing the whole tube\n");
        free(strip);
        free(vertices);
        free(shows);
        return;
    }
    gl->BindFramebuffer(GL_FRAMEBUFFER, fast->static_framebuffer);
    // The picture's weight is the fourth component of the third static texture, so that one alone
    // decides about a tile.
    gl->ReadBuffer(GL_COLOR_ATTACHMENT0 + 2);
    for (int32_t ty = 0; ty < rows; ++ty) {
        const int32_t y = py0 + ty * CRTSIM_TILE;
        const int32_t h = py1 - y < CRTSIM_TILE ? py1 - y : CRTSIM_TILE;
        gl->ReadPixels(px0, y, px1 - px0, h, GL_RGBA, GL_FLOAT, strip);
        for (int32_t tx = 0; tx < columns; ++tx) {
            // The scan stops at the first pixel with any weight. Only a tile where all weights are
            // 0 may go to the frame program, as that program does not read the picture.
            bool any = false;
            for (int32_t j = 0; j < h && !any; ++j)
                for (int32_t i = tx * CRTSIM_TILE; i < (tx + 1) * CRTSIM_TILE && i < px1 - px0 && !any; ++i)
                    any = strip[((size_t)j * (px1 - px0) + i) * 4 + 3] > 0.0f;
            shows[ty * columns + tx] = any;
        }
    }
    gl->ReadBuffer(GL_COLOR_ATTACHMENT0);
    gl->BindFramebuffer(GL_FRAMEBUFFER, 0);

    // Picture tiles from the front of the buffer, frame tiles from the back.
    float* front = vertices;
    // Every tile goes to one end or the other, so the two lists meet exactly and one buffer of
    // full size always suffices. With 12 tiles, 5 of them showing the picture, the frame tiles
    // start at vertex 5 * 6 = 30.
    float* back = vertices + (size_t)columns * rows * tile_floats;
    for (int32_t ty = 0; ty < rows; ++ty)
        for (int32_t tx = 0; tx < columns; ++tx) {
            // Inner edges on whole pixels, outer edges where the window
            // quad has them, so the tiles cover the quad's very pixels.
            const float x0 = tx == 0 ? r->x0 : (float)(px0 + tx * CRTSIM_TILE);
            const float y0 = ty == 0 ? r->y0 : (float)(py0 + ty * CRTSIM_TILE);
            const float x1 = tx == columns - 1 ? r->x1 : (float)(px0 + (tx + 1) * CRTSIM_TILE);
            const float y1 = ty == rows - 1 ? r->y1 : (float)(py0 + (ty + 1) * CRTSIM_TILE);
            if (shows[ty * columns + tx]) {
                front = crtsim_fast_tile(front, r, (float)vw, (float)vh, x0, y0, x1, y1);
                fast->picture_tiles++;
            } else {
                // Stepped back before writing, since the pointer starts past the end of the
                // buffer. The frame tiles thus lie in reverse order, which does not matter as they
                // do not overlap.
                back -= tile_floats;
                crtsim_fast_tile(back, r, (float)vw, (float)vh, x0, y0, x1, y1);
                fast->frame_tiles++;
            }
        }
    gl->BindBuffer(GL_ARRAY_BUFFER, fast->tile_buffer);
    // GL copies the vertices during the call, so the memory can be freed right after it.
    gl->BufferData(GL_ARRAY_BUFFER, (GLsizeiptr)((size_t)columns * rows * tile_floats * sizeof(float)), vertices,
                   GL_STATIC_DRAW);
    free(strip);
    free(vertices);
    free(shows);
}

// Draws the static textures over the tube rectangle (the quad is written).
static void crtsim_fast_draw_static(crtsim_core_t* core, const crtsim_final_pass_t* pass)
{
    crtsim_fast_t* fast = &core->fast;
    crtsim_gl_t* gl = &core->gl;
    const crtsim_uniforms_t* u = &fast->static_uniforms;
    gl->BindFramebuffer(GL_FRAMEBUFFER, fast->static_framebuffer);
    gl->UseProgram(fast->static_program);
    gl->Uniform1i(u->frametexture, 2);
    gl->Uniform1f(u->use_frame, core->use_frame);
    gl->Uniform1f(u->time, 0.0f);
    gl->Uniform2f(u->resolution, pass->resolution_x, pass->resolution_y);
    crtsim_core_bind(core, GL_TEXTURE2, core->frame_texture, GL_LINEAR);
    crtsim_core_clamp_to_border(core);
    gl->DrawArrays(GL_TRIANGLE_FAN, 0, 4);
    gl->BindFramebuffer(GL_FRAMEBUFFER, 0);

    if (fast->cpu_passes) {
        // Into the window, which the window pass clears afterwards.
        gl->UseProgram(fast->noise_program);
        // Time stays at 0 here as in the static program, so neither result changes from frame to
        // frame and both can be kept.
        gl->Uniform1f(fast->noise_uniforms.time, 0.0f);
        gl->Uniform2f(fast->noise_uniforms.resolution, pass->resolution_x, pass->resolution_y);
        gl->DrawArrays(GL_TRIANGLE_FAN, 0, 4);
        gl->ActiveTexture(GL_TEXTURE0 + CRTSIM_NOISE_UNIT);
        gl->BindTexture(GL_TEXTURE_2D, fast->noise_texture);
        // Framebuffer 0 is bound, so this copies from the window. It has to happen before
        // crtsim_fast_final_pass clears the window, and it keeps the noise for the software window
        // program in case the tables cannot be built.
        gl->CopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, fast->static_width, fast->static_height);
        gl->ActiveTexture(GL_TEXTURE0);
        if (fast->window_program)
            crtsim_fast_build_window(core, pass, fast->static_width, fast->static_height);
        // The tiles serve the window pass in GL alone: without them the frame
        // program is never prepared nor drawn.
        if (fast->window_ready)
            fast->picture_tiles = fast->frame_tiles = 0;
        else
            crtsim_fast_build_tiles(core, pass, fast->static_width, fast->static_height);
    }

    // The key that crtsim_fast_static_matches compares from now on. It is stored even when tables
    // or tiles ran out of memory, so those are not tried again every frame but only after one of
    // these values changes.
    fast->static_valid = 1;
    fast->static_rect = pass->rect;
    fast->static_resolution_x = pass->resolution_x;
    fast->static_resolution_y = pass->resolution_y;
    fast->static_use_frame = core->use_frame;
    fast->static_frame_serial = core->frame_serial;
}

// Takes one byte of a colour as 0 to 1. The callers use shifts 16, 8 and 0 for red, green and
// blue, so 0x804020 gives 128 / 255, or about 0.502, for red.
static float crtsim_fast_channel(uint32_t colour, int shift)
{
    return (float)((colour >> shift) & 0xFFu) / 255.0f;
}

// The frame program over the frame tiles (at the back of the tile buffer,
// which attribute 0 reads), with the static textures bound.
static void crtsim_fast_draw_frame_tiles(crtsim_core_t* core, uint32_t modulate, float width, float height)
{
    crtsim_fast_t* fast = &core->fast;
    crtsim_gl_t* gl = &core->gl;
    const crtsim_uniforms_t* u = &fast->frame_uniforms;
    gl->UseProgram(fast->frame_program);
    gl->Uniform1i(u->static_texture[2], CRTSIM_STATIC_UNIT + 2);
    gl->Uniform2f(u->static_size, width, height);
    gl->Uniform3f(u->modulate, crtsim_fast_channel(modulate, 16), crtsim_fast_channel(modulate, 8),
                  crtsim_fast_channel(modulate, 0));
    // The frame tiles fill the buffer from the end of the picture tiles on, so their first vertex
    // follows from the number of picture tiles.
    gl->DrawArrays(GL_TRIANGLES, fast->picture_tiles * 6, fast->frame_tiles * 6);
}

// The software window pass over its picture tiles, then the frame
// program over the tiles the frame covers whole (the software pass draws
// those too until the frame program is ready); attribute 0 goes back to the
// core's quad.
static void crtsim_fast_draw_tiles(crtsim_core_t* core, const crtsim_final_pass_t* pass, const GLint viewport[4])
{
    crtsim_fast_t* fast = &core->fast;
    crtsim_gl_t* gl = &core->gl;
    gl->BindBuffer(GL_ARRAY_BUFFER, fast->tile_buffer);
    // Attribute 0 remembers the buffer bound at this call, so the bind must come first. A vertex
    // is four floats, 16 bytes.
    gl->VertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, 16, nullptr);
    const bool frame_program = fast->frame_program_ready && fast->frame_tiles > 0;
    // With 5 picture and 7 frame tiles this draws 30 vertices when the frame program takes the
    // rest, and all 72 when it does not.
    gl->DrawArrays(GL_TRIANGLES, 0, (fast->picture_tiles + (frame_program ? 0 : fast->frame_tiles)) * 6);
    if (frame_program)
        crtsim_fast_draw_frame_tiles(core, pass->modulate, (float)viewport[2], (float)viewport[3]);
    gl->BindBuffer(GL_ARRAY_BUFFER, core->vertex_buffer);
    gl->VertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, 16, nullptr);
}

// Draws the frame tiles once ahead of need, so that the driver's work on first use does not fall
// into a window pass. It does nothing until a final pass has left valid static textures and some
// tiles, and nothing more once it has run.
void crtsim_fast_prepare_frame_program(crtsim_core_t* core)
{
    crtsim_fast_t* fast = &core->fast;
    crtsim_gl_t* gl = &core->gl;
    if (!fast->cpu_passes || fast->frame_program_ready || !fast->static_valid ||
        fast->picture_tiles + fast->frame_tiles == 0)
        return;
    fast->frame_program_ready = 1;
    if (fast->frame_tiles == 0)
        return;
    // The state of the window pass's frame draw: the driver builds the
    // program for what it draws into, the window.
    gl->BindFramebuffer(GL_FRAMEBUFFER, 0);
    gl->ActiveTexture(GL_TEXTURE0 + CRTSIM_STATIC_UNIT + 2);
    gl->BindTexture(GL_TEXTURE_2D, fast->static_textures[2]);
    gl->ActiveTexture(GL_TEXTURE0);
    gl->BindBuffer(GL_ARRAY_BUFFER, fast->tile_buffer);
    gl->VertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, 16, nullptr);
    // This is a real draw into the window with a white modulate. Its pixels stay there until
    // crtsim_fast_final_pass clears the window.
    crtsim_fast_draw_frame_tiles(core, 0xFFFFFF, (float)fast->static_width, (float)fast->static_height);
    gl->BindBuffer(GL_ARRAY_BUFFER, core->vertex_buffer);
    gl->VertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, 16, nullptr);
}

// The window pass on the CPU, its pixels uploaded and drawn over the tube
// rectangle (the quad is written, the window cleared); false (having drawn
// nothing) when its tables do not fit the CPU passes' buffer.
static bool crtsim_fast_cpu_window(crtsim_core_t* core, const crtsim_final_pass_t* pass)
{
    crtsim_fast_t* fast = &core->fast;
    crtsim_gl_t* gl = &core->gl;
    const crtsim_cpu_window_t* window = &fast->window;
    if (!crtsim_cpu_window_draw(&fast->window, &fast->cpu, pass->modulate))
        return false;
    gl->ActiveTexture(GL_TEXTURE0);
    gl->BindTexture(GL_TEXTURE_2D, fast->window_texture);
    gl->TexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, window->stride, window->height, GL_RGBA, GL_UNSIGNED_BYTE,
                      window->pixels);
    gl->UseProgram(fast->window_program);
    gl->Uniform1i(fast->window_sampler, 0);
    gl->Uniform2f(fast->window_origin, (float)window->x0, (float)window->y0);
    // The size is that of the texture, stride included, so that window pixels and texels stay one
    // to one. The quad drawn is still the tube rectangle, so the padding columns beyond it do not
    // show.
    gl->Uniform2f(fast->window_size, (float)window->stride, (float)window->height);
    gl->DrawArrays(GL_TRIANGLE_FAN, 0, 4);
    gl->BindTexture(GL_TEXTURE_2D, 0);
    return true;
}

// Draws the finished frame into the window. False means that this way cannot serve the viewport or
// the driver and that the frame still has to be drawn by other means. The static textures are
// refreshed before the clear because their noise is drawn in the window itself.
bool crtsim_fast_final_pass(crtsim_core_t* core, const crtsim_final_pass_t* pass, const GLint viewport[4])
{
    crtsim_fast_t* fast = &core->fast;
    crtsim_gl_t* gl = &core->gl;
    // The static textures and the readbacks use window pixels counted from the corner, so a
    // viewport that starts elsewhere would shift them against the tube.
    if (fast->static_unsupported || viewport[0] != 0 || viewport[1] != 0)
        return false;
    if (!crtsim_fast_static_targets(core, viewport[2], viewport[3]))
        return false;

    // The same quad as the straight pass, to the last bit: the noise hashes
    // the coordinate the rasteriser interpolates from it.
    crtsim_core_write_window_quad(core, pass, viewport);

    if (!crtsim_fast_static_matches(core, pass))
        crtsim_fast_draw_static(core, pass);

    gl->ClearColor(crtsim_fast_channel(pass->clear_colour, 16), crtsim_fast_channel(pass->clear_colour, 8),
                   crtsim_fast_channel(pass->clear_colour, 0), 1.0f);
    gl->Clear(GL_COLOR_BUFFER_BIT);

    // After the CPU's passes the picture comes as its channels' blocks.
    const bool software =
        fast->cpu_passes && fast->cpu.width == core->target_width && fast->cpu.height == core->target_height;
    // A failure here has drawn nothing, so the GL program below can still paint the same cleared
    // window.
    if (software && fast->window_ready && crtsim_fast_cpu_window(core, pass))
        return true;
    const crtsim_uniforms_t* u = software ? &fast->software_crt_uniforms : &fast->crt_uniforms;
    gl->UseProgram(software ? fast->software_crt_program : fast->crt_program);
    gl->Uniform1i(u->backbuffer, 0);
    gl->Uniform1i(u->blurbuffer, 1);
    if (!software)
        crtsim_fast_upload_picture(core);
    else {
        for (int c = 0; c < CRTSIM_PICTURE_CHANNELS; ++c) {
            gl->Uniform1i(u->picture_channel[c], CRTSIM_BLOCKS_UNIT + c);
            gl->ActiveTexture(GL_TEXTURE0 + CRTSIM_BLOCKS_UNIT + c);
            gl->BindTexture(GL_TEXTURE_2D, fast->picture_blocks[c]);
        }
        // The upload works on unit 0 alone, so the block textures just bound to their own units
        // stay in place.
        crtsim_fast_upload_inputs(core);
        gl->Uniform2f(u->picture_size, (float)core->target_width, (float)core->target_height);
        gl->Uniform1i(u->noise, CRTSIM_NOISE_UNIT);
        gl->ActiveTexture(GL_TEXTURE0 + CRTSIM_NOISE_UNIT);
        gl->BindTexture(GL_TEXTURE_2D, fast->noise_texture);
    }
    for (int i = 0; i < CRTSIM_STATIC_TEXTURE_COUNT; ++i) {
        gl->Uniform1i(u->static_texture[i], CRTSIM_STATIC_UNIT + i);
        gl->ActiveTexture(GL_TEXTURE0 + CRTSIM_STATIC_UNIT + i);
        gl->BindTexture(GL_TEXTURE_2D, fast->static_textures[i]);
    }
    gl->Uniform2f(u->static_size, (float)viewport[2], (float)viewport[3]);
    gl->Uniform1f(u->time, 0.0f);
    gl->Uniform2f(u->resolution, pass->resolution_x, pass->resolution_y);
    gl->Uniform3f(u->modulate, crtsim_fast_channel(pass->modulate, 16), crtsim_fast_channel(pass->modulate, 8),
                  crtsim_fast_channel(pass->modulate, 0));
    crtsim_core_bind(core, GL_TEXTURE1, core->blur_texture, GL_LINEAR);
    crtsim_core_clamp_to_border(core);
    crtsim_core_bind(core, GL_TEXTURE0, core->picture_texture, GL_LINEAR);
    crtsim_core_clamp_to_border(core);
    // Without tiles, or for the program that reads the whole picture, the single quad covers the
    // tube. Both ways cover the same pixels, as the outer tile edges are the quad's own.
    if (software && fast->picture_tiles + fast->frame_tiles > 0)
        crtsim_fast_draw_tiles(core, pass, viewport);
    else
        gl->DrawArrays(GL_TRIANGLE_FAN, 0, 4);
    gl->BindTexture(GL_TEXTURE_2D, 0);
    gl->BindFramebuffer(GL_FRAMEBUFFER, 0);
    return true;
}
