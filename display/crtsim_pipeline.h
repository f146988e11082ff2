/*
 * Turns one RGBA picture into a glowing tube image by drawing a four-vertex quad through
 * framebuffers kept in the crt record. crtsim_finish_create compiles the programs and creates the
 * GL names; the targets get their storage later, when crtsim_offscreen_passes first sees a picture
 * size. That function mixes the new picture with the previous call's afterglow, leaves a lightly
 * blurred image in picture_texture and a softer one in blur_texture, and hands back the saved
 * viewport. crtsim_final_pass must follow it, since it samples both textures and scales by that
 * viewport. The passes share one vertex buffer and the texture units, so their order matters.
 */
#pragma once
// The machinery both CRT emulators share: program building, the render
// targets, the nine offscreen passes and the final window pass. Written once
// over the record type, since both records carry the same fields by name.
#include <stdint.h>
#include <stdlib.h>
#include "display/crtsim.h"

enum { CRTSIM_PROGRAM_COUNT = 5 };

// Sources of the five programs, in creation order: crt, blur, persist, glow,
// copy; and the name of the blur program's sampler.
typedef struct crtsim_program_sources_t {
    const char* vertex;
    // Entry i becomes programs[i] in crtsim_build, so both orders must change together.
    const char* fragment[CRTSIM_PROGRAM_COUNT];
    const char* blur_sampler;
} crtsim_program_sources_t;

// Uniform values of the final pass.
typedef struct crtsim_final_pass_t {
    // In pixels from the viewport's lower left corner.
    crtsim_rect_t rect;
    float resolution_x, resolution_y;
    float time;
    // Both colours are 0xRRGGBB; the top byte is ignored.
    uint32_t modulate;
    uint32_t clear_colour;
} crtsim_final_pass_t;

// Extracts one byte as 0.0 to 1.0: 0x336699 with shift 8 gives 0x66 = 102, and 102 / 255 = 0.4.
static inline float crtsim_channel(uint32_t colour, int shift)
{
    return (float)((colour >> shift) & 0xFFu) / 255.0f;
}

// Returns 0 when the shader cannot be created or compiled, with nothing left to delete. The source
// must be null-terminated, as no length is passed.
template <typename crt_t>
static GLuint crtsim_compile_stage(crt_t* crt, GLenum stage, const char* source)
{
    GLuint shader = crt->gl.CreateShader(stage);
    if (!shader)
        return 0;
    crt->gl.ShaderSource(shader, 1, &source, nullptr);
    crt->gl.CompileShader(shader);
    GLint ok = GL_FALSE;
    crt->gl.GetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        crt->gl.DeleteShader(shader);
        return 0;
    }
    return shader;
}

// Returns a linked program the caller owns, or 0 with every intermediate object deleted.
template <typename crt_t>
static GLuint crtsim_build_program(crt_t* crt, const char* vertex_source, const char* fragment_source)
{
    GLuint vertex = crtsim_compile_stage(crt, GL_VERTEX_SHADER, vertex_source);
    if (!vertex)
        return 0;
    GLuint fragment = crtsim_compile_stage(crt, GL_FRAGMENT_SHADER, fragment_source);
    if (!fragment) {
        crt->gl.DeleteShader(vertex);
        return 0;
    }
    GLuint program = crt->gl.CreateProgram();
    GLint ok = GL_FALSE;
    if (program) {
        crt->gl.AttachShader(program, fragment);
        crt->gl.AttachShader(program, vertex);
        // Takes effect only at the next link, so it must come before LinkProgram. Location 0 is
        // the one crtsim_point_attribute feeds.
        crt->gl.BindAttribLocation(program, 0, "pos");
        crt->gl.LinkProgram(program);
        crt->gl.GetProgramiv(program, GL_LINK_STATUS, &ok);
    }
    // A linked program keeps working without its shader objects.
    crt->gl.DeleteShader(vertex);
    crt->gl.DeleteShader(fragment);
    // ok is still GL_FALSE when CreateProgram returned 0, so this branch covers both a missing and
    // an unlinkable program.
    if (!ok) {
        if (program)
            crt->gl.DeleteProgram(program);
        return 0;
    }
    return program;
}

// Deletes whatever handles are non-zero and zeroes them, so it works on a half-built record and
// does nothing the second time. The entry points must be loaded and the GL context current.
template <typename crt_t>
static void crtsim_release(crt_t* crt)
{
    crtsim_gl_t* gl = &crt->gl;
    GLuint* textures[] = {&crt->picture_texture, &crt->persistence_texture, &crt->blur_texture,
                          &crt->scratch_texture, &crt->frame_texture,       &crt->source_texture};
    GLuint* framebuffers[] = {&crt->picture_framebuffer, &crt->persistence_framebuffer,
                              &crt->blur_framebuffer, &crt->scratch_framebuffer};
    GLuint* programs[] = {&crt->crt_program, &crt->blur_program, &crt->persist_program, &crt->glow_program,
                          &crt->copy_program};
    for (GLuint* t : textures)
        if (*t) {
            gl->DeleteTextures(1, t);
            *t = 0;
        }
    for (GLuint* f : framebuffers)
        if (*f) {
            gl->DeleteFramebuffers(1, f);
            *f = 0;
        }
    if (crt->vertex_buffer) {
        gl->DeleteBuffers(1, &crt->vertex_buffer);
        crt->vertex_buffer = 0;
    }
    for (GLuint* p : programs)
        if (*p) {
            gl->DeleteProgram(*p);
            *p = 0;
        }
}

// Releases everything and frees the record; null is ignored.
template <typename crt_t>
static void crtsim_free(crt_t* crt)
{
    if (!crt)
        return;
    // Release comes first because the GL entry points it calls live inside the record.
    crtsim_release(crt);
    free(crt);
}

// Describes a vertex as four floats, x, y, u, v, 16 bytes apart. The pointer call captures the
// buffer bound at that moment, so the bind must precede it; nullptr means offset 0 in that buffer.
template <typename crt_t>
static void crtsim_point_attribute(crt_t* crt)
{
    crt->gl.BindBuffer(GL_ARRAY_BUFFER, crt->vertex_buffer);
    crt->gl.EnableVertexAttribArray(0);
    crt->gl.VertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, 16, nullptr);
}

// Everything after the entry points are loaded. False leaves the record for
// crtsim_release.
template <typename crt_t>
static bool crtsim_build(crt_t* crt, const crtsim_program_sources_t* sources)
{
    crtsim_gl_t* gl = &crt->gl;
    GLuint* programs[] = {&crt->crt_program, &crt->blur_program, &crt->persist_program, &crt->glow_program,
                          &crt->copy_program};
    for (int i = 0; i < CRTSIM_PROGRAM_COUNT; ++i) {
        *programs[i] = crtsim_build_program(crt, sources->vertex, sources->fragment[i]);
        if (!*programs[i])
            return false;
    }
    gl->GenTextures(1, &crt->picture_texture);
    gl->GenFramebuffers(1, &crt->picture_framebuffer);
    gl->GenTextures(1, &crt->persistence_texture);
    gl->GenFramebuffers(1, &crt->persistence_framebuffer);
    gl->GenTextures(1, &crt->blur_texture);
    gl->GenFramebuffers(1, &crt->blur_framebuffer);
    gl->GenTextures(1, &crt->scratch_texture);
    gl->GenFramebuffers(1, &crt->scratch_framebuffer);
    // The four targets have names but no storage or attachments yet; crtsim_offscreen_passes adds
    // them once it knows the size.
    gl->BindFramebuffer(GL_FRAMEBUFFER, 0);

    gl->GenTextures(1, &crt->frame_texture);
    gl->Enable(GL_TEXTURE_2D);
    gl->ActiveTexture(GL_TEXTURE2);
    gl->BindTexture(GL_TEXTURE_2D, crt->frame_texture);
    // The default minifying filter expects mipmaps, which are not supplied here, so a plain filter
    // has to be set for the texture to be usable.
    gl->TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl->TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);

    gl->GenTextures(1, &crt->source_texture);
    gl->Enable(GL_TEXTURE_2D);
    gl->ActiveTexture(GL_TEXTURE0);
    gl->BindTexture(GL_TEXTURE_2D, crt->source_texture);
    gl->TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl->TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    gl->GenBuffers(1, &crt->vertex_buffer);
    crtsim_point_attribute(crt);
    // The Gen calls return no status, but the record began zero-filled, so a name that is still 0
    // shows a failure.
    return crt->picture_texture && crt->persistence_texture && crt->blur_texture && crt->scratch_texture &&
           crt->frame_texture && crt->source_texture && crt->picture_framebuffer &&
           crt->persistence_framebuffer && crt->blur_framebuffer && crt->scratch_framebuffer &&
           crt->vertex_buffer;
}

// Finishes creating a record the caller allocated zero-filled: loads the
// entry points and builds everything. On failure the record is released and
// freed, and null comes back.
template <typename crt_t>
static crt_t* crtsim_finish_create(crt_t* crt, const crtsim_program_sources_t* sources)
{
    // Without entry points nothing can have been created in GL and crtsim_release could not run,
    // so the record is simply freed. It must come from malloc or calloc.
    if (!crtsim_gl_load(&crt->gl)) {
        free(crt);
        return nullptr;
    }
    if (!crtsim_build(crt, sources)) {
        crtsim_free(crt);
        return nullptr;
    }
    return crt;
}

// Replaces the overlay image with width * height * 4 bytes of RGBA. A null image or a size below 1
// only switches the overlay off through use_frame; the texture keeps its old contents.
template <typename crt_t>
static void crtsim_upload_frame_image(crt_t* crt, const void* pixels, int32_t width, int32_t height)
{
    if (!pixels || width < 1 || height < 1) {
        crt->use_frame = 0.0f;
        return;
    }
    crt->gl.ActiveTexture(GL_TEXTURE2);
    crt->gl.BindTexture(GL_TEXTURE_2D, crt->frame_texture);
    crt->gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    crt->gl.ActiveTexture(GL_TEXTURE0);
    crt->use_frame = 1.0f;
}

// Writes the four vertices and points attribute 0 at them again: the plain
// presenter shares attribute 0 and may have moved it to its own buffer.
template <typename crt_t>
static void crtsim_write_quad(crt_t* crt, const float vertices[16])
{
    crt->gl.BindBuffer(GL_ARRAY_BUFFER, crt->vertex_buffer);
    // 64 bytes are four vertices of four 4-byte floats. GL copies them during the call, so the
    // caller's array may be a local one.
    crt->gl.BufferData(GL_ARRAY_BUFFER, 64, vertices, GL_STATIC_DRAW);
    crtsim_point_attribute(crt);
}

// Leaves the given unit active. The filters belong to the texture, not the unit, so they persist
// after it is unbound.
template <typename crt_t>
static void crtsim_bind_linear(crt_t* crt, GLenum unit, GLuint texture)
{
    crt->gl.ActiveTexture(unit);
    crt->gl.BindTexture(GL_TEXTURE_2D, texture);
    crt->gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    crt->gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
}

// Blurs in two steps, horizontally into scratch and then vertically into destination. Because
// source is read only in the first step, destination may be the framebuffer of the source texture
// itself. Scratch must therefore never be passed as either. The full-target quad and a w x h
// viewport must already be set.
template <typename crt_t>
static void crtsim_blur(crt_t* crt, const char* sampler, GLuint source, GLuint destination, float scale,
                        int32_t w, int32_t h)
{
    crtsim_gl_t* gl = &crt->gl;
    GLint blur = gl->GetUniformLocation(crt->blur_program, "blur");
    GLint texture = gl->GetUniformLocation(crt->blur_program, sampler);

    gl->BindFramebuffer(GL_FRAMEBUFFER, crt->scratch_framebuffer);
    gl->UseProgram(crt->blur_program);
    // The offset is in texture coordinates, so scale counts texels: scale 1 at w = 320 gives 1 /
    // 320 = 0.003125, one texel.
    gl->Uniform2f(blur, scale / (float)w, 0.0f);
    gl->Uniform1i(texture, 0);
    crtsim_bind_linear(crt, GL_TEXTURE0, source);
    gl->DrawArrays(GL_TRIANGLE_FAN, 0, 4);
    gl->BindTexture(GL_TEXTURE_2D, 0);
    gl->BindFramebuffer(GL_FRAMEBUFFER, 0);

    gl->BindFramebuffer(GL_FRAMEBUFFER, destination);
    gl->Uniform2f(blur, 0.0f, scale / (float)h);
    gl->Uniform1i(texture, 0);
    crtsim_bind_linear(crt, GL_TEXTURE0, crt->scratch_texture);
    gl->DrawArrays(GL_TRIANGLE_FAN, 0, 4);
    gl->BindTexture(GL_TEXTURE_2D, 0);
    gl->BindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Draws tex0 and tex1 combined into framebuffer, whose own texture must be neither input. Leaves
// that framebuffer bound and unit 1 active, so the next step has to bind its own.
template <typename crt_t>
static void crtsim_two_input_pass(crt_t* crt, GLuint program, GLuint framebuffer, GLuint tex0, GLuint tex1)
{
    crtsim_gl_t* gl = &crt->gl;
    gl->BindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    gl->UseProgram(program);
    gl->Uniform1i(gl->GetUniformLocation(program, "tex0"), 0);
    gl->Uniform1i(gl->GetUniformLocation(program, "tex1"), 1);
    gl->Uniform1f(gl->GetUniformLocation(program, "modulate"), 1.0f);
    crtsim_bind_linear(crt, GL_TEXTURE0, tex0);
    crtsim_bind_linear(crt, GL_TEXTURE1, tex1);
    gl->DrawArrays(GL_TRIANGLE_FAN, 0, 4);
}

// Steps up to the return to the window: targets, upload, afterglow and blurs.
// Leaves the saved viewport in viewport[4], restored.
template <typename crt_t>
static void crtsim_offscreen_passes(crt_t* crt, const char* blur_sampler, const void* pixels, int32_t w,
                                    int32_t h, GLint viewport[4])
{
    crtsim_gl_t* gl = &crt->gl;
    gl->GetIntegerv(GL_VIEWPORT, viewport);

    // A zero-filled record has target size 0 x 0, so the first call with a real size allocates.
    // Later calls reuse the storage until the size changes, which also wipes the afterglow.
    if (w != crt->target_width || h != crt->target_height) {
        GLuint textures[4] = {crt->picture_texture, crt->persistence_texture, crt->blur_texture,
                              crt->scratch_texture};
        GLuint framebuffers[4] = {crt->picture_framebuffer, crt->persistence_framebuffer, crt->blur_framebuffer,
                                  crt->scratch_framebuffer};
        gl->ActiveTexture(GL_TEXTURE0);
        for (int i = 0; i < 4; ++i) {
            gl->BindTexture(GL_TEXTURE_2D, textures[i]);
            gl->TexImage2D(GL_TEXTURE_2D, 0, GL_RGB, w, h, 0, GL_RGB, GL_UNSIGNED_BYTE, nullptr);
            gl->BindFramebuffer(GL_FRAMEBUFFER, framebuffers[i]);
            gl->FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, textures[i], 0);
            // Fresh storage holds whatever video memory held; the afterglow
            // would carry it into the first frames.
            gl->ClearColor(0.0f, 0.0f, 0.0f, 0.0f);
            gl->Clear(GL_COLOR_BUFFER_BIT);
        }
        gl->BindTexture(GL_TEXTURE_2D, 0);
        gl->BindFramebuffer(GL_FRAMEBUFFER, 0);
        crt->target_width = w;
        crt->target_height = h;
    }

    // x, y, u, v per corner, in fan order: the whole target, with texture coordinate 0, 0 at its
    // lower left.
    static const float full_target[16] = {-1, -1, 0, 0, 1, -1, 1, 0, 1, 1, 1, 1, -1, 1, 0, 1};
    crtsim_write_quad(crt, full_target);

    gl->ActiveTexture(GL_TEXTURE0);
    gl->BindTexture(GL_TEXTURE_2D, crt->source_texture);
    gl->TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    gl->BindTexture(GL_TEXTURE_2D, 0);

    // The targets are picture-sized, so the window's viewport would cover the wrong area of them.
    gl->Viewport(0, 0, w, h);

    // persistence_texture still holds what the previous call stored. Its blurred copy is mixed
    // with the new picture in the next pass.
    crtsim_blur(crt, blur_sampler, crt->persistence_texture, crt->blur_framebuffer, 1.0f, w, h);
    crtsim_two_input_pass(crt, crt->persist_program, crt->picture_framebuffer, crt->source_texture,
                          crt->blur_texture);

    // The mix is saved for the next call before the glow pass overwrites picture_texture, so the
    // glow does not feed back into the afterglow.
    gl->BindFramebuffer(GL_FRAMEBUFFER, crt->persistence_framebuffer);
    gl->UseProgram(crt->copy_program);
    gl->Uniform1i(gl->GetUniformLocation(crt->copy_program, "tex0"), 0);
    crtsim_bind_linear(crt, GL_TEXTURE0, crt->picture_texture);
    gl->DrawArrays(GL_TRIANGLE_FAN, 0, 4);

    crtsim_two_input_pass(crt, crt->glow_program, crt->picture_framebuffer, crt->source_texture,
                          crt->persistence_texture);

    // Softens the picture in place by 0.17 texel, then makes a one-texel blur of that result.
    // Overwriting blur_texture is fine by now, as the persist pass has already used it.
    crtsim_blur(crt, blur_sampler, crt->picture_texture, crt->picture_framebuffer, 0.17f, w, h);
    crtsim_blur(crt, blur_sampler, crt->picture_texture, crt->blur_framebuffer, 1.0f, w, h);

    gl->BindFramebuffer(GL_FRAMEBUFFER, 0);
    gl->Viewport(viewport[0], viewport[1], viewport[2], viewport[3]);
}

// Draws the tube image into rect on the window, using the viewport crtsim_offscreen_passes
// returned.
template <typename crt_t>
static void crtsim_final_pass(crt_t* crt, const crtsim_final_pass_t* pass, const GLint viewport[4])
{
    crtsim_gl_t* gl = &crt->gl;
    float vw = (float)viewport[2];
    float vh = (float)viewport[3];
    // Maps pixels to clip space, -1 to 1: x0 = 200 in an 800-pixel viewport gives 0.25 * 2 - 1 =
    // -0.5.
    float x0 = pass->rect.x0 / vw * 2.0f - 1.0f;
    float y0 = pass->rect.y0 / vh * 2.0f - 1.0f;
    float x1 = pass->rect.x1 / vw * 2.0f - 1.0f;
    float y1 = pass->rect.y1 / vh * 2.0f - 1.0f;
    const float screen[16] = {x0, y0, 0, 0, x1, y0, 1, 0, x1, y1, 1, 1, x0, y1, 0, 1};
    crtsim_write_quad(crt, screen);

    // Clear is not limited by the viewport, so the area around rect takes this colour too.
    gl->ClearColor(crtsim_channel(pass->clear_colour, 16), crtsim_channel(pass->clear_colour, 8),
                   crtsim_channel(pass->clear_colour, 0), 1.0f);
    gl->Clear(GL_COLOR_BUFFER_BIT);

    GLuint program = crt->crt_program;
    gl->UseProgram(program);
    // These sampler numbers must match the order of units and textures below.
    gl->Uniform1i(gl->GetUniformLocation(program, "backbuffer"), 0);
    gl->Uniform1i(gl->GetUniformLocation(program, "blurbuffer"), 1);
    gl->Uniform1i(gl->GetUniformLocation(program, "frametexture"), 2);
    gl->Uniform1f(gl->GetUniformLocation(program, "use_frame"), crt->use_frame);
    gl->Uniform1f(gl->GetUniformLocation(program, "time"), pass->time);
    gl->Uniform2f(gl->GetUniformLocation(program, "resolution"), pass->resolution_x, pass->resolution_y);
    gl->Uniform3f(gl->GetUniformLocation(program, "modulate"), crtsim_channel(pass->modulate, 16),
                  crtsim_channel(pass->modulate, 8), crtsim_channel(pass->modulate, 0));

    // Clamping to a transparent border stays on these textures, so later
    // blurs of the picture also fade to black at its edges.
    static const GLfloat border[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    const GLenum units[3] = {GL_TEXTURE0, GL_TEXTURE1, GL_TEXTURE2};
    const GLuint textures[3] = {crt->picture_texture, crt->blur_texture, crt->frame_texture};
    for (int i = 0; i < 3; ++i) {
        crtsim_bind_linear(crt, units[i], textures[i]);
        gl->TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_BORDER);
        gl->TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_BORDER);
        gl->TexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, border);
    }
    gl->DrawArrays(GL_TRIANGLE_FAN, 0, 4);
    // The loop ends with unit 2 active; without this switch the unbind would hit the frame texture
    // instead of the picture.
    gl->ActiveTexture(GL_TEXTURE0);
    gl->BindTexture(GL_TEXTURE_2D, 0);
    gl->BindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Shader time runs at 1.5 times real time: 2,000,000 microseconds give 3.0. The division is done
// in double before narrowing to float.
static inline float crtsim_time_seconds(uint64_t time_us)
{
    return (float)((double)time_us / 1000000.0) * 1.5f;
}
