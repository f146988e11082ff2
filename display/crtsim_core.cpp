/*
 * Builds the emulator's GL programs and targets and runs a frame in two halves.
 * crtsim_core_offscreen_passes uploads the buffer and works out afterglow and blurs in targets of
 * the buffer's size; crtsim_core_final_pass then draws the picture and blur targets, with the
 * frame overlay, into the window. The persistence target carries light from one frame to the next,
 * so the order of the passes matters. The viewport read at the start of the first half is handed
 * on to the second. Setting core->straight keeps both halves off the quicker routes of
 * crtsim_fast.h.
 */
#include "display/crtsim_core.h"

#include <string.h>

#include "display/crtsim_fast.h"

// Takes one byte of a colour as 0 to 1. Callers use shifts 16, 8 and 0 for red, green and blue, so
// 0xFF8000 gives 1.0, about 0.502 and 0.0; the top byte is not read.
static float crtsim_channel(uint32_t colour, int shift)
{
    return (float)((colour >> shift) & 0xFFu) / 255.0f;
}

static GLuint crtsim_compile_stage(crtsim_core_t* core, GLenum stage, const char* source)
{
    GLuint shader = core->gl.CreateShader(stage);
    if (!shader)
        return 0;
    // Null for the lengths tells GL that the source ends at its zero byte.
    core->gl.ShaderSource(shader, 1, &source, nullptr);
    core->gl.CompileShader(shader);
    GLint ok = GL_FALSE;
    core->gl.GetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        core->gl.DeleteShader(shader);
        return 0;
    }
    return shader;
}

// Returns 0 on any failure, with every shader and program made on the way deleted again. The
// caller owns a program that is returned.
GLuint crtsim_core_build_program(crtsim_core_t* core, const char* vertex_source, const char* fragment_source)
{
    GLuint vertex = crtsim_compile_stage(core, GL_VERTEX_SHADER, vertex_source);
    if (!vertex)
        return 0;
    GLuint fragment = crtsim_compile_stage(core, GL_FRAGMENT_SHADER, fragment_source);
    if (!fragment) {
        core->gl.DeleteShader(vertex);
        return 0;
    }
    GLuint program = core->gl.CreateProgram();
    // Starting at false lets a program that could not be created take the same way out as one that
    // did not link.
    GLint ok = GL_FALSE;
    if (program) {
        core->gl.AttachShader(program, fragment);
        core->gl.AttachShader(program, vertex);
        // The binding takes effect only at linking, so it must come first. With pos at 0 in each
        // program, one vertex set-up serves them all.
        core->gl.BindAttribLocation(program, 0, "pos");
        core->gl.LinkProgram(program);
        core->gl.GetProgramiv(program, GL_LINK_STATUS, &ok);
    }
    // A linked program keeps working without its shader objects.
    core->gl.DeleteShader(vertex);
    core->gl.DeleteShader(fragment);
    if (!ok) {
        if (program)
            core->gl.DeleteProgram(program);
        return 0;
    }
    return program;
}

// Also serves a core that was only half built: names still zero are skipped. Each name is set to
// zero once deleted, so that a second pass over it deletes nothing.
void crtsim_core_destroy(crtsim_core_t* core)
{
    crtsim_gl_t* gl = &core->gl;
    crtsim_fast_destroy(core);
    GLuint* textures[] = {&core->picture_texture, &core->persistence_texture, &core->blur_texture,
                          &core->scratch_texture, &core->frame_texture,       &core->source_texture};
    GLuint* framebuffers[] = {&core->picture_framebuffer, &core->persistence_framebuffer, &core->blur_framebuffer,
                              &core->scratch_framebuffer};
    GLuint* programs[] = {&core->crt_program, &core->blur_program, &core->persist_program, &core->glow_program,
                          &core->copy_program};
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
    if (core->vertex_buffer) {
        gl->DeleteBuffers(1, &core->vertex_buffer);
        core->vertex_buffer = 0;
    }
    for (GLuint* p : programs)
        if (*p) {
            gl->DeleteProgram(*p);
            *p = 0;
        }
}

// A vertex is four floats, 16 bytes: two of position, then two of texture coordinate. The buffer
// is bound first because VertexAttribPointer records the buffer bound at that moment, and the null
// pointer then means offset 0 inside it.
static void crtsim_point_attribute(crtsim_core_t* core)
{
    core->gl.BindBuffer(GL_ARRAY_BUFFER, core->vertex_buffer);
    core->gl.EnableVertexAttribArray(0);
    core->gl.VertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, 16, nullptr);
}

// Everything after the entry points are loaded. False leaves the core for
// crtsim_core_destroy.
static bool crtsim_core_build(crtsim_core_t* core, const crtsim_program_sources_t* sources)
{
    crtsim_gl_t* gl = &core->gl;
    GLuint* programs[] = {&core->crt_program, &core->blur_program, &core->persist_program, &core->glow_program,
                          &core->copy_program};
    // Program i comes from fragment[i], so this list and the sources must keep the same order. The
    // first failure ends the build, and crtsim_core_create releases what is there.
    for (int i = 0; i < CRTSIM_PROGRAM_COUNT; ++i) {
        *programs[i] = crtsim_core_build_program(core, sources->vertex, sources->fragment[i]);
        if (!*programs[i])
            return false;
    }
    // Only names are made here. The four targets get storage, and are attached to their
    // framebuffers, in crtsim_fit_targets once a buffer's size is known.
    gl->GenTextures(1, &core->picture_texture);
    gl->GenFramebuffers(1, &core->picture_framebuffer);
    gl->GenTextures(1, &core->persistence_texture);
    gl->GenFramebuffers(1, &core->persistence_framebuffer);
    gl->GenTextures(1, &core->blur_texture);
    gl->GenFramebuffers(1, &core->blur_framebuffer);
    gl->GenTextures(1, &core->scratch_texture);
    gl->GenFramebuffers(1, &core->scratch_framebuffer);
    gl->BindFramebuffer(GL_FRAMEBUFFER, 0);

    gl->GenTextures(1, &core->frame_texture);
    gl->Enable(GL_TEXTURE_2D);
    // The overlay is kept on unit 2, the unit the window program reads as frametexture.
    gl->ActiveTexture(GL_TEXTURE2);
    gl->BindTexture(GL_TEXTURE_2D, core->frame_texture);
    gl->TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl->TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);

    gl->GenTextures(1, &core->source_texture);
    gl->Enable(GL_TEXTURE_2D);
    // Back to unit 0, which later texture calls expect to be active.
    gl->ActiveTexture(GL_TEXTURE0);
    gl->BindTexture(GL_TEXTURE_2D, core->source_texture);
    gl->TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl->TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    gl->GenBuffers(1, &core->vertex_buffer);
    crtsim_point_attribute(core);
    if (!crtsim_fast_create(core, sources))
        return false;
    // The Gen calls report no failure of their own, so a name still zero is the sign that an
    // object is missing.
    return core->picture_texture && core->persistence_texture && core->blur_texture && core->scratch_texture &&
           core->frame_texture && core->source_texture && core->picture_framebuffer && core->persistence_framebuffer &&
           core->blur_framebuffer && core->scratch_framebuffer && core->vertex_buffer;
}

// The core must come in filled with zeros, since a failed build goes through crtsim_core_destroy,
// which deletes whatever is not zero. When the entry points do not load, nothing has been made and
// there is nothing to release.
bool crtsim_core_create(crtsim_core_t* core, const crtsim_program_sources_t* sources)
{
    if (!crtsim_gl_load(&core->gl))
        return false;
    core->keep = sources->keep;
    if (!crtsim_core_build(core, sources)) {
        crtsim_core_destroy(core);
        return false;
    }
    return true;
}

// Blackens the four targets but keeps their size and storage. It leaves core->dark alone, so a
// black frame afterwards may still run the passes, which then write zeros over zeros.
void crtsim_core_forget_afterglow(crtsim_core_t* core)
{
    const GLuint framebuffers[] = {core->picture_framebuffer, core->persistence_framebuffer, core->blur_framebuffer,
                                   core->scratch_framebuffer};
    for (GLuint framebuffer : framebuffers) {
        core->gl.BindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        core->gl.ClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        core->gl.Clear(GL_COLOR_BUFFER_BIT);
    }
    core->gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
    // The CPU passes keep an afterglow in memory of their own, which clearing the GL targets does
    // not reach. It may not have been allocated yet.
    crtsim_cpu_passes_t* cpu = &core->fast.cpu;
    if (cpu->persistence)
        memset(cpu->persistence, 0, (size_t)cpu->width * (size_t)cpu->height * CRTSIM_CPU_CHANNELS);
}

// Switching off only sets use_frame to 0; the texture keeps its last image. frame_serial goes up
// on both paths, so every change of the overlay, its removal included, has a new number.
void crtsim_core_set_frame_image(crtsim_core_t* core, const void* pixels, int32_t width, int32_t height)
{
    if (!pixels || width < 1 || height < 1) {
        core->use_frame = 0.0f;
        core->frame_serial++;
        return;
    }
    core->gl.ActiveTexture(GL_TEXTURE2);
    core->gl.BindTexture(GL_TEXTURE_2D, core->frame_texture);
    core->gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    core->gl.ActiveTexture(GL_TEXTURE0);
    core->use_frame = 1.0f;
    core->frame_serial++;
}

// Writes the four vertices and points attribute 0 at them again: the plain
// presenter shares attribute 0 and may have moved it to its own buffer.
void crtsim_core_write_quad(crtsim_core_t* core, const float vertices[16])
{
    core->gl.BindBuffer(GL_ARRAY_BUFFER, core->vertex_buffer);
    // 64 bytes are the 16 floats. The new data replaces the old quad, so the full-target quad and
    // the window quad cannot be held at once and each pass group writes its own first.
    core->gl.BufferData(GL_ARRAY_BUFFER, 64, vertices, GL_STATIC_DRAW);
    crtsim_point_attribute(core);
}

// Turns the rectangle's pixels into clip coordinates, where 0 becomes -1 and the viewport's full
// size becomes 1. In a viewport 960 high, y from 40 to 920 becomes about -0.917 to 0.917. The
// viewport's own origin is not added, because clip coordinates are already relative to it. The
// corners run round the rectangle, as a triangle fan needs.
void crtsim_core_write_window_quad(crtsim_core_t* core, const crtsim_final_pass_t* pass, const GLint viewport[4])
{
    float vw = (float)viewport[2];
    float vh = (float)viewport[3];
    float x0 = pass->rect.x0 / vw * 2.0f - 1.0f;
    float y0 = pass->rect.y0 / vh * 2.0f - 1.0f;
    float x1 = pass->rect.x1 / vw * 2.0f - 1.0f;
    float y1 = pass->rect.y1 / vh * 2.0f - 1.0f;
    const float screen[16] = {x0, y0, 0, 0, x1, y0, 1, 0, x1, y1, 1, 1, x0, y1, 0, 1};
    crtsim_core_write_quad(core, screen);
}

// Leaves the unit active and the texture bound, which crtsim_core_clamp_to_border relies on. The
// filter is stored on the texture object and lasts until the next bind through here changes it.
void crtsim_core_bind(crtsim_core_t* core, GLenum unit, GLuint texture, GLint filter)
{
    core->gl.ActiveTexture(unit);
    core->gl.BindTexture(GL_TEXTURE_2D, texture);
    core->gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    core->gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
}

static void crtsim_bind_linear(crtsim_core_t* core, GLenum unit, GLuint texture)
{
    crtsim_core_bind(core, unit, texture, GL_LINEAR);
}

// These parameters stay on the texture objects, so later blurs of the
// picture also fade to black at its edges.
void crtsim_core_clamp_to_border(crtsim_core_t* core)
{
    static const GLfloat border[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    core->gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_BORDER);
    core->gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_BORDER);
    core->gl.TexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, border);
}

// Blurs along the rows into the scratch target, then along the columns into the destination. Since
// the source is finished with before the destination is written, both may be the same target, as
// in the 0.17 blur of the picture; the source must not be the scratch texture. The scale counts
// texels: at 1.0 and a width of 320 the step is 1/320 of the texture.
static void crtsim_blur(crtsim_core_t* core, const char* sampler, GLuint source, GLuint destination, float scale,
                        int32_t w, int32_t h)
{
    crtsim_gl_t* gl = &core->gl;
    GLint blur = gl->GetUniformLocation(core->blur_program, "blur");
    GLint texture = gl->GetUniformLocation(core->blur_program, sampler);

    gl->BindFramebuffer(GL_FRAMEBUFFER, core->scratch_framebuffer);
    gl->UseProgram(core->blur_program);
    gl->Uniform2f(blur, scale / (float)w, 0.0f);
    gl->Uniform1i(texture, 0);
    crtsim_bind_linear(core, GL_TEXTURE0, source);
    gl->DrawArrays(GL_TRIANGLE_FAN, 0, 4);
    gl->BindTexture(GL_TEXTURE_2D, 0);
    gl->BindFramebuffer(GL_FRAMEBUFFER, 0);

    gl->BindFramebuffer(GL_FRAMEBUFFER, destination);
    // The blur program is still in use from the first half, so only its direction changes.
    gl->Uniform2f(blur, 0.0f, scale / (float)h);
    gl->Uniform1i(texture, 0);
    crtsim_bind_linear(core, GL_TEXTURE0, core->scratch_texture);
    gl->DrawArrays(GL_TRIANGLE_FAN, 0, 4);
    gl->BindTexture(GL_TEXTURE_2D, 0);
    gl->BindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Draws one target from two textures, neither of which may be the one attached to that
// framebuffer. It leaves the framebuffer bound and unit 1 active, so whatever follows has to
// choose its own.
static void crtsim_two_input_pass(crtsim_core_t* core, GLuint program, GLuint framebuffer, GLuint tex0, GLuint tex1)
{
    crtsim_gl_t* gl = &core->gl;
    gl->BindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    gl->UseProgram(program);
    gl->Uniform1i(gl->GetUniformLocation(program, "tex0"), 0);
    gl->Uniform1i(gl->GetUniformLocation(program, "tex1"), 1);
    gl->Uniform1f(gl->GetUniformLocation(program, "modulate"), 1.0f);
    crtsim_bind_linear(core, GL_TEXTURE0, tex0);
    crtsim_bind_linear(core, GL_TEXTURE1, tex1);
    gl->DrawArrays(GL_TRIANGLE_FAN, 0, 4);
}

// Targets at the buffer's size; fresh ones are cleared, so the core is dark.
static void crtsim_fit_targets(crtsim_core_t* core, int32_t w, int32_t h)
{
    crtsim_gl_t* gl = &core->gl;
    // Nothing happens while the size stays the same. A new size drops the old contents, and with
    // them the afterglow.
    if (w != core->target_width || h != core->target_height) {
        GLuint textures[4] = {core->picture_texture, core->persistence_texture, core->blur_texture,
                              core->scratch_texture};
        GLuint framebuffers[4] = {core->picture_framebuffer, core->persistence_framebuffer, core->blur_framebuffer,
                                  core->scratch_framebuffer};
        gl->ActiveTexture(GL_TEXTURE0);
        // Targets the CPU fills are uploaded as RGBA bytes, which a GL_RGBA
        // texture takes without converting.
        const GLint format = core->fast.cpu_passes ? GL_RGBA : GL_RGB;
        for (int i = 0; i < 4; ++i) {
            gl->BindTexture(GL_TEXTURE_2D, textures[i]);
            // Null pixels allocate storage without filling it.
            gl->TexImage2D(GL_TEXTURE_2D, 0, format, w, h, 0, format, GL_UNSIGNED_BYTE, nullptr);
            gl->BindFramebuffer(GL_FRAMEBUFFER, framebuffers[i]);
            gl->FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, textures[i], 0);
            // Fresh storage holds whatever video memory held; the afterglow
            // would carry it into the first frames.
            gl->ClearColor(0.0f, 0.0f, 0.0f, 0.0f);
            gl->Clear(GL_COLOR_BUFFER_BIT);
        }
        gl->BindTexture(GL_TEXTURE_2D, 0);
        gl->BindFramebuffer(GL_FRAMEBUFFER, 0);
        core->target_width = w;
        core->target_height = h;
        // All four targets now hold zeros, which is what dark promises to
        // crtsim_core_offscreen_passes.
        core->dark = 1;
    }
}

// Alpha counts as well: an opaque black pixel has an alpha byte of 255, so a buffer of them is not
// zero. A size of 0 gives true.
static bool crtsim_zero_bytes(const void* pixels, size_t size)
{
    const unsigned char* bytes = (const unsigned char*)pixels;
    unsigned char any = 0;
    for (size_t i = 0; i < size; ++i)
        any |= bytes[i];
    return any == 0;
}

// Upload, afterglow and blurs into targets of the buffer's size.
static void crtsim_picture_passes(crtsim_core_t* core, const char* blur_sampler, const void* pixels, int32_t w,
                                  int32_t h, const GLint viewport[4])
{
    crtsim_gl_t* gl = &core->gl;
    // The CPU route does the whole job when it returns true. When it returns false, the GL passes
    // below take over for this frame.
    if (!core->straight && core->fast.cpu_passes && crtsim_fast_cpu_passes(core, pixels, w, h))
        return;
    // The GL passes below draw the picture target themselves.
    core->fast.picture_stale = 0;

    // Covers the target from edge to edge, with texture coordinates from 0 to 1.
    static const float full_target[16] = {-1, -1, 0, 0, 1, -1, 1, 0, 1, 1, 1, 1, -1, 1, 0, 1};
    crtsim_core_write_quad(core, full_target);

    gl->ActiveTexture(GL_TEXTURE0);
    gl->BindTexture(GL_TEXTURE_2D, core->source_texture);
    gl->TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    gl->BindTexture(GL_TEXTURE_2D, 0);

    // The targets have the buffer's size, not the window's. Both ways out below put the window's
    // viewport back, or the window pass would draw at the buffer's size.
    gl->Viewport(0, 0, w, h);
    if (!core->straight) {
        crtsim_fast_offscreen_passes(core, w, h);
        gl->BindFramebuffer(GL_FRAMEBUFFER, 0);
        gl->Viewport(viewport[0], viewport[1], viewport[2], viewport[3]);
        return;
    }

    // The last frame's afterglow is blurred first, while the persistence target still holds it;
    // the persist program then combines it with the new source. The result lands in the picture
    // target, used here as working space.
    crtsim_blur(core, blur_sampler, core->persistence_texture, core->blur_framebuffer, 1.0f, w, h);
    crtsim_two_input_pass(core, core->persist_program, core->picture_framebuffer, core->source_texture,
                          core->blur_texture);

    // The new afterglow must be copied before the glow pass below overwrites the picture target.
    // This copy is what the next frame starts from.
    gl->BindFramebuffer(GL_FRAMEBUFFER, core->persistence_framebuffer);
    gl->UseProgram(core->copy_program);
    gl->Uniform1i(gl->GetUniformLocation(core->copy_program, "tex0"), 0);
    crtsim_bind_linear(core, GL_TEXTURE0, core->picture_texture);
    gl->DrawArrays(GL_TRIANGLE_FAN, 0, 4);

    crtsim_two_input_pass(core, core->glow_program, core->picture_framebuffer, core->source_texture,
                          core->persistence_texture);

    // Softens the finished picture in place by a fraction of a texel, going through the scratch
    // target.
    crtsim_blur(core, blur_sampler, core->picture_texture, core->picture_framebuffer, 0.17f, w, h);
    // The blur target held the spread afterglow until the persist pass had read it. From here it
    // holds the wide blur of the picture, which the window program reads as blurbuffer.
    crtsim_blur(core, blur_sampler, core->picture_texture, core->blur_framebuffer, 1.0f, w, h);

    gl->BindFramebuffer(GL_FRAMEBUFFER, 0);
    gl->Viewport(viewport[0], viewport[1], viewport[2], viewport[3]);
}

// Every pass is a weighted sum or a maximum of texels with weights of zero
// or more: zero bytes into targets holding zero write zero again. Skipping
// them on a dark core changes no target, and spares the driver the first
// use of their programs while the screens show black (see crtsim_prepare).
void crtsim_core_offscreen_passes(crtsim_core_t* core, const char* blur_sampler, const void* pixels, int32_t w,
                                  int32_t h, GLint viewport[4])
{
    // Read before any pass changes it; the caller gets the window's viewport back through this
    // array.
    core->gl.GetIntegerv(GL_VIEWPORT, viewport);
    crtsim_fit_targets(core, w, h);
    // Passes on the CPU compile nothing, and the window pass reads what
    // they upload: they always run.
    const bool cpu_passes = !core->straight && core->fast.cpu_passes;
    // The flag is tested before the bytes, so frames are scanned only until the first one that is
    // not all zero. Widening to size_t before multiplying keeps the byte count from overflowing 32
    // bits.
    if (cpu_passes && !core->fast.frame_program_ready && !crtsim_zero_bytes(pixels, (size_t)w * (size_t)h * 4))
        core->fast.frame_program_ready = 1;
    if (core->dark && !cpu_passes && crtsim_zero_bytes(pixels, (size_t)w * (size_t)h * 4))
        return;
    // Cleared before the passes run, as the targets may hold light from now on. Only new targets
    // in crtsim_fit_targets set it again; a later black frame has to run so that the afterglow can
    // fade.
    core->dark = 0;
    crtsim_picture_passes(core, blur_sampler, pixels, w, h, viewport);
}

// Does the opposite of crtsim_core_offscreen_passes for zero bytes on a dark core: it runs the
// passes instead of leaving them out. The targets end up holding zeros again, so dark stays set.
// With other pixels, or once light has been drawn, the passes are left alone, as running them
// would advance the afterglow.
void crtsim_core_prepare_passes(crtsim_core_t* core, const char* blur_sampler, const void* pixels, int32_t w, int32_t h)
{
    GLint viewport[4];
    core->gl.GetIntegerv(GL_VIEWPORT, viewport);
    crtsim_fit_targets(core, w, h);
    if (core->dark && crtsim_zero_bytes(pixels, (size_t)w * (size_t)h * 4))
        crtsim_picture_passes(core, blur_sampler, pixels, w, h, viewport);
    crtsim_fast_prepare_frame_program(core);
}

// The programs run their clock at one and a half times real seconds.
static float crtsim_time_seconds(uint64_t time_us)
{
    // The division is done in double and narrowed afterwards, which keeps the microseconds that a
    // float would lose from a large count. 2,000,000 microseconds give 3.0.
    return (float)((double)time_us / 1000000.0) * 1.5f;
}

void crtsim_core_final_pass(crtsim_core_t* core, const crtsim_final_pass_t* pass, const GLint viewport[4])
{
    crtsim_gl_t* gl = &core->gl;
    // Either way the picture and blur targets get their transparent border.
    core->fast.picture_clamped = 1;
    // The quick route is tried only with the clock at zero, since its stored values depend on
    // time. If it returns false, the full program below draws the frame.
    if (!core->straight && pass->time_us == 0 && crtsim_fast_final_pass(core, pass, viewport))
        return;
    // The program below samples the picture texture, so a picture the CPU passes have not yet put
    // there must be uploaded before the draw.
    crtsim_fast_upload_picture(core);
    // Needed on every frame, because the offscreen passes may have left their full-target quad in
    // the buffer.
    crtsim_core_write_window_quad(core, pass, viewport);

    gl->ClearColor(crtsim_channel(pass->clear_colour, 16), crtsim_channel(pass->clear_colour, 8),
                   crtsim_channel(pass->clear_colour, 0), 1.0f);
    // Clear is not limited by the viewport, so this also fills the bars around the picture's
    // rectangle.
    gl->Clear(GL_COLOR_BUFFER_BIT);

    GLuint program = core->crt_program;
    gl->UseProgram(program);
    // These unit numbers must agree with the order of the units and textures bound below.
    gl->Uniform1i(gl->GetUniformLocation(program, "backbuffer"), 0);
    gl->Uniform1i(gl->GetUniformLocation(program, "blurbuffer"), 1);
    gl->Uniform1i(gl->GetUniformLocation(program, "frametexture"), 2);
    gl->Uniform1f(gl->GetUniformLocation(program, "use_frame"), core->use_frame);
    gl->Uniform1f(gl->GetUniformLocation(program, "time"), crtsim_time_seconds(pass->time_us));
    gl->Uniform2f(gl->GetUniformLocation(program, "resolution"), pass->resolution_x, pass->resolution_y);
    gl->Uniform3f(gl->GetUniformLocation(program, "modulate"), crtsim_channel(pass->modulate, 16),
                  crtsim_channel(pass->modulate, 8), crtsim_channel(pass->modulate, 0));

    const GLenum units[3] = {GL_TEXTURE0, GL_TEXTURE1, GL_TEXTURE2};
    const GLuint textures[3] = {core->picture_texture, core->blur_texture, core->frame_texture};
    for (int i = 0; i < 3; ++i) {
        crtsim_bind_linear(core, units[i], textures[i]);
        // Works on the texture just bound, so it has to follow the bind inside the loop.
        crtsim_core_clamp_to_border(core);
    }
    gl->DrawArrays(GL_TRIANGLE_FAN, 0, 4);
    // The loop ends with unit 2 active; the next frame's calls count on unit 0.
    gl->ActiveTexture(GL_TEXTURE0);
    gl->BindTexture(GL_TEXTURE_2D, 0);
    gl->BindFramebuffer(GL_FRAMEBUFFER, 0);
}
