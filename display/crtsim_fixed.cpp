/*
 * Draws a picture as a CRT tube with a frame image over it: the code supplies GLSL 3.30 programs
 * and the tube's place in the window, and the shared core runs the passes. Creation hands the core
 * one static table of sources; rendering runs the passes at buffer size first, fits the tube into
 * the viewport they report, then draws the window pass. The tube's maths is written out once in
 * the straight program and again, split up, in the static, fast and software ones, so a constant
 * changed in one has to change in the others. Creating, drawing and destroying need the GL context
 * current.
 */
#include "display/crtsim_fixed.h"

#include <stdlib.h>

#include "display/crtsim_glsl.h"
#include "display/gl_loader.h"

// GLSL 3.30 without the compatibility qualifier is the core language, where
// texture2D no longer exists: every program samples with texture(), which
// also takes the name "texture" from the blur sampler.
#define CRTSIM_FIXED_VERTEX_HEAD                                                                                       \
    "#version 330\n"                                                                                                   \
    "\n"                                                                                                               \
    "layout( location = 0 ) in vec4 pos;\n"                                                                            \
    "out vec2 uv;\n"

// GLSL wants the version directive ahead of all other code, so this head must come first in a
// program's string. The defines give the shared GLSL pieces the names they sample and write
// through, and each ends in a newline because a directive runs to the end of its line. The static
// program cannot use this head: it writes three outputs instead of the single color.
#define CRTSIM_FIXED_FRAGMENT_HEAD                                                                                     \
    "#version 330\n"                                                                                                   \
    "\n"                                                                                                               \
    "in vec2 uv;\n"                                                                                                    \
    "out vec4 color;\n"                                                                                                \
    "#define SAMPLE2D texture\n"                                                                                       \
    "#define FRAG_COLOR color\n"                                                                                       \
    "#define BLUR_SOURCE source\n"

// This tube's sampling: the picture shrunk into the middle of the tube and
// faded before the tone curve; a softer bend pulled in from the edges.
#define CRTSIM_FIXED_TUBE_FUNCTIONS                                                                                    \
    "vec3 tsample(sampler2D samp, vec2 tc) {\n"                                                                        \
    "    tc = tc * vec2(1.035, 0.96) + vec2(-0.009375, 0.02);\n"                                                       \
    "    tc = tc * 1.2 - 0.1;\n"                                                                                       \
    "    vec3 s = texture(samp, vec2(tc.x, 1.0 - tc.y)).rgb * modulate;\n"                                             \
    "    return pow(abs(s), vec3(2.2)) * 1.25;\n"                                                                      \
    "}\n"                                                                                                              \
    "vec2 curve(vec2 p) {\n"                                                                                           \
    "    p = (p - 0.5) * 2.0;\n"                                                                                       \
    "    p = p * 1.1;\n"                                                                                               \
    "    float ay = abs(p.y) / 5.0;\n"                                                                                 \
    "    p.x = p.x * (1.0 + ay * ay);\n"                                                                               \
    "    float ax = abs(p.x) / 4.0;\n"                                                                                 \
    "    p.y = p.y * (1.0 + ax * ax);\n"                                                                               \
    "    p = p / 2.0 + 0.5;\n"                                                                                         \
    "    return p * 0.92 + 0.04;\n"                                                                                    \
    "}\n"                                                                                                              \
    "\n"

// The steps both tubes take on the shrunk picture's coordinates, then the
// coloured frame over it at full brightness.
static const char crtsim_fixed_crt_source[] =
    CRTSIM_FIXED_FRAGMENT_HEAD CRTSIM_GLSL_CRT_UNIFORMS CRTSIM_FIXED_TUBE_FUNCTIONS CRTSIM_GLSL_CRT_STEPS
    "void main() {\n"
    "    vec2 curved_uv = 0.2 * curve(uv) + 0.8 * uv;\n"
    "    vec2 scuv = curved_uv * 0.96 + vec2(0.023, 0.019);\n"
    "    float x = wobble(curved_uv, gl_FragCoord.y * 1.5);\n"
    "    vec3 col = picture(scuv, x, vec2(0.000225, 0.000225), vec2(0.0, -0.000275), vec2(-0.000375, 0.0));\n"
    "    col = ghosts(col, x, curved_uv, scuv, 0.05, vec3(0.45, 0.45, 0.35));\n"
    "    col = tube(col, curved_uv, 0.0);\n"
    "\n"
    "    vec2 fuv = vec2(uv.x, 1.0 - uv.y) * vec2(0.962, 0.964) + vec2(0.019, 0.013);\n"
    "    vec4 f = texture(frametexture, vec2(0.91 * fuv.x + 0.050, 0.8 * fuv.y + 0.093));\n"
    "    f.rgb = 0.5 * f.rgb + 0.25;\n"
    "    float fv = clamp(512.0 * uv.x * uv.y * (1.0 - uv.x) * (1.0 - uv.y), 0.2, 0.85);\n"
    "    col = col * fv;\n"
    "    col = mix(col, mix(max(col, 0.0), pow(abs(f.rgb), vec3(1.4)), f.a), use_frame);\n"
    "\n"
    "    color = vec4(col, 1.0);\n"
    "}\n";

// What the window pass works out from the window position alone (see
// crtsim_glsl.h), written to three targets, and the window pass over it.
static const char crtsim_fixed_static_source[] =
    "#version 330\n"
    "\n"
    "in vec2 uv;\n"
    "layout( location = 0 ) out vec4 static_out0;\n"
    "layout( location = 1 ) out vec4 static_out1;\n"
    "layout( location = 2 ) out vec4 static_out2;\n"
    "#define SAMPLE2D texture\n" CRTSIM_GLSL_CRT_UNIFORMS CRTSIM_FIXED_TUBE_FUNCTIONS CRTSIM_GLSL_CRT_STEPS
        CRTSIM_GLSL_STATIC_STEPS "void main() {\n"
    "    vec2 curved_uv = 0.2 * curve(uv) + 0.8 * uv;\n"
    "    float x = wobble(curved_uv, gl_FragCoord.y * 1.5);\n"
    "    vec2 r, g, b;\n"
    "    ghost_offsets(x, curved_uv, vec3(0.45, 0.45, 0.35), r, g, b);\n"
    "    vec2 fuv = vec2(uv.x, 1.0 - uv.y) * vec2(0.962, 0.964) + vec2(0.019, 0.013);\n"
    "    vec4 f = texture(frametexture, vec2(0.91 * fuv.x + 0.050, 0.8 * fuv.y + 0.093));\n"
    "    f.rgb = 0.5 * f.rgb + 0.25;\n"
    "    float fv = clamp(512.0 * uv.x * uv.y * (1.0 - uv.x) * (1.0 - uv.y), 0.2, 0.85);\n"
    "    float cover = f.a * use_frame;\n"
    "    static_out0 = vec4(x, r, g.x);\n"
    "    static_out1 = vec4(g.y, b, tube_gain(curved_uv, 0.0));\n"
    "    static_out2 = vec4(pow(abs(f.rgb), vec3(1.4)) * cover, (1.0 - cover) * fv * tube_flicker(curved_uv));\n"
    "}\n";

static const char crtsim_fixed_fast_crt_source[] = CRTSIM_FIXED_FRAGMENT_HEAD CRTSIM_GLSL_CRT_UNIFORMS
    CRTSIM_FIXED_TUBE_FUNCTIONS CRTSIM_GLSL_CRT_STEPS CRTSIM_GLSL_FAST_STEPS
    "void main() {\n"
    "    vec2 curved_uv = 0.2 * curve(uv) + 0.8 * uv;\n"
    "    vec2 scuv = curved_uv * 0.96 + vec2(0.023, 0.019);\n"
    "    vec2 spot = gl_FragCoord.xy / static_size;\n"
    "    vec4 s0 = texture(static0, spot);\n"
    "    vec4 s1 = texture(static1, spot);\n"
    "    vec3 col = picture(scuv, s0.x, vec2(0.000225, 0.000225), vec2(0.0, -0.000275), vec2(-0.000375, 0.0));\n"
    "    col = fast_ghosts(col, scuv, s0.yz, vec2(s0.w, s1.x), s1.yz, 0.05);\n"
    "    color = vec4(fast_tube(col, curved_uv, s1.w, texture(static2, spot)), 1.0);\n"
    "}\n";

// The noise of tube() at time 0 over 0..1, drawn into the window as the
// window pass is (see CRTSIM_GLSL_SOFTWARE_INPUTS).
static const char crtsim_fixed_noise_source[] =
    CRTSIM_FIXED_FRAGMENT_HEAD CRTSIM_GLSL_CRT_UNIFORMS CRTSIM_FIXED_TUBE_FUNCTIONS CRTSIM_GLSL_CRT_STEPS
    "void main() {\n"
    "    vec2 curved_uv = 0.2 * curve(uv) + 0.8 * uv;\n"
    "    color = vec4(" CRTSIM_GLSL_NOISE ", 1.0);\n"
    "}\n";

// The window pass where the frame covers the tube whole: its colour alone,
// as the window pass works it out there.
static const char crtsim_fixed_frame_only_source[] =
    CRTSIM_FIXED_FRAGMENT_HEAD CRTSIM_GLSL_CRT_UNIFORMS CRTSIM_GLSL_FRAME_ONLY
    "void main() {\n"
    "    color = vec4(texture(static2, gl_FragCoord.xy / static_size).rgb, 1.0);\n"
    "}\n";

// The window pass after the CPU's buffer passes.
static const char crtsim_fixed_software_crt_source[] = CRTSIM_FIXED_FRAGMENT_HEAD CRTSIM_GLSL_CRT_UNIFORMS
    CRTSIM_FIXED_TUBE_FUNCTIONS CRTSIM_GLSL_CRT_STEPS CRTSIM_GLSL_FAST_STEPS CRTSIM_GLSL_SOFTWARE_INPUTS
    "vec2 picture_spot(vec2 tc) {\n"
    "    tc = tc * vec2(1.035, 0.96) + vec2(-0.009375, 0.02);\n"
    "    tc = tc * 1.2 - 0.1;\n"
    "    return vec2(tc.x, 1.0 - tc.y);\n"
    "}\n"
    "vec3 light(vec3 s) {\n"
    "    return gamma22(s * modulate) * 1.25;\n"
    "}\n" CRTSIM_GLSL_SOFTWARE_STEPS "void main() {\n"
    "    vec2 curved_uv = 0.2 * curve(uv) + 0.8 * uv;\n"
    "    vec2 scuv = curved_uv * 0.96 + vec2(0.023, 0.019);\n"
    "    vec2 spot = gl_FragCoord.xy / static_size;\n"
    "    vec4 s0 = texture(static0, spot);\n"
    "    vec4 s1 = texture(static1, spot);\n"
    "    vec3 col = software_picture(scuv, s0.x, vec2(0.000225, 0.000225), vec2(0.0, -0.000275), vec2(-0.000375, "
    "0.0));\n"
    "    col = software_ghosts(col, scuv, s0.yz, vec2(s0.w, s1.x), s1.yz, 0.05);\n"
    "    color = vec4(software_tube(col, s1.w, 0.015 * texture(noise, spot).rgb, texture(static2, spot)), 1.0);\n"
    "}\n";

// The initialisers go by position, so their order must follow the struct's fields. "source" has to
// equal the name BLUR_SOURCE expands to, or the blur's sampler uniform would not be found. The
// pair 0.92 and 0.32 repeats as numbers what the two KEEP_BRIGHTER programs carry as text; the CPU
// and GL routes would drift apart if only one were changed. The last entry describes this same
// tube for the CPU's window pass, so a new bend or sampling offset must reach it too.
static const crtsim_program_sources_t crtsim_fixed_sources = {
    CRTSIM_FIXED_VERTEX_HEAD CRTSIM_GLSL_VERTEX_MAIN,
    {
        crtsim_fixed_crt_source,
        CRTSIM_FIXED_FRAGMENT_HEAD CRTSIM_GLSL_BLUR,
        CRTSIM_FIXED_FRAGMENT_HEAD CRTSIM_GLSL_KEEP_BRIGHTER("0.92"),
        CRTSIM_FIXED_FRAGMENT_HEAD CRTSIM_GLSL_KEEP_BRIGHTER("0.32"),
        CRTSIM_FIXED_FRAGMENT_HEAD CRTSIM_GLSL_COPY,
    },
    "source",
    {
        crtsim_fixed_static_source,
        crtsim_fixed_fast_crt_source,
        CRTSIM_FIXED_FRAGMENT_HEAD CRTSIM_GLSL_SOFT_BLUR,
        crtsim_fixed_software_crt_source,
        crtsim_fixed_noise_source,
        crtsim_fixed_frame_only_source,
    },
    {0.92f, 0.32f},
    CRTSIM_FIXED_FRAGMENT_HEAD CRTSIM_GLSL_WINDOW,
    &crtsim_cpu_window_fixed_tube,
};

// Only WGL has a swap-interval entry point that takes the interval alone.
// Elsewhere the host backend sets interval 1 when it makes the context, and
// a lookup could hand back a stub for a name the window system lacks (EGL
// may answer any name), so nothing is looked up.
static crtsim_swap_interval_fn crtsim_fixed_find_swap_interval(void)
{
#if defined(_WIN32)
    // Windows hands out extension entry points for the current context only, so the context must
    // be current by now. A null result is allowed for: creation then leaves the interval as it is.
    return (crtsim_swap_interval_fn)gl_loader_lookup("wglSwapIntervalEXT");
#else
    return nullptr;
#endif
}

// Returns null when memory runs out or the core cannot be built; otherwise the caller owns the
// result and gives it back through crtsim_fixed_destroy.
crtsim_fixed_t* crtsim_fixed_create(void)
{
    // Zeroed memory means the core starts with its fields at 0 or null before crtsim_core_create
    // fills them.
    crtsim_fixed_t* crt = (crtsim_fixed_t*)calloc(1, sizeof(crtsim_fixed_t));
    if (!crt)
        return nullptr;
    crt->swap_interval = crtsim_fixed_find_swap_interval();
    // Interval 1 makes a buffer swap wait for the next vertical refresh. It acts on the current
    // context's window, not on this object alone.
    if (crt->swap_interval)
        crt->swap_interval(1);
    // The core is given the table's address, which stays valid for the whole run because the table
    // is static.
    if (!crtsim_core_create(&crt->core, &crtsim_fixed_sources)) {
        free(crt);
        return nullptr;
    }
    return crt;
}

// Null is accepted and does nothing, so a caller can pass on the result of a failed create.
void crtsim_fixed_destroy(crtsim_fixed_t* crt)
{
    if (!crt)
        return;
    // The core is embedded in the struct, so it has to be torn down before the memory holding it
    // is freed.
    crtsim_core_destroy(&crt->core);
    free(crt);
}

// Unlike prepare and render, this checks nothing: crt must not be null, and the pixels and size
// reach the core as given.
void crtsim_fixed_set_frame_image(crtsim_fixed_t* crt, const void* pixels, int32_t width, int32_t height)
{
    crtsim_core_set_frame_image(&crt->core, pixels, width, height);
}

// Fits the largest tube of about 43:30 into the viewport, centred, and returns its edges in pixels
// from the viewport's corner. The optional outputs receive the whole-pixel size, which the edges
// alone give only as a difference of floats.
crtsim_rect_t crtsim_fixed_screen_rect(int32_t viewport_width, int32_t viewport_height, float width_scale,
                                       int32_t* tube_width, int32_t* tube_height)
{
    int32_t vw = viewport_width;
    int32_t vh = viewport_height;
    // a is the width the tube needs at full viewport height, b the height it needs at full width;
    // the two factors are inverses of each other. The casts drop the fraction, so neither is
    // rounded up.
    int32_t a = (int32_t)((float)vh * 1.4333334f);
    int32_t b = (int32_t)((float)vw * 0.69767439f);
    int32_t w = vw;
    int32_t h = vh;
    // The viewport is wider than the tube, so height decides. For 1600x1000, a is 1433 and b is
    // 1116, giving w = 1433 and h = 999: the height is worked out again from the truncated width
    // and loses a row.
    if (b > vh && a <= vw) {
        w = a;
        h = (int32_t)((float)a * 0.69767439f);
    } else if (a > vw && b <= vh) {
        // The viewport is taller than the tube, so width decides. For 1000x1600, b is 697 and w
        // comes back as 999. When both a and b fit, as at 430x300, neither branch runs and the
        // tube fills the viewport.
        h = b;
        w = (int32_t)((float)b * 1.4333334f);
    }
    // The scale comes after the fit and changes the width alone, so any value but 1 leaves the
    // 43:30 shape. Above 1 the tube can grow wider than the viewport, and x0 then goes negative.
    w = (int32_t)((float)w * width_scale);
    crtsim_rect_t r;
    // Halving as a float keeps the tube centred when the spare pixels are odd: 1433 in 1600 leaves
    // 167, so x0 is 83.5 and x1 is 1516.5. The edges may therefore lie on half pixels while w and
    // h stay whole.
    r.x0 = (float)(vw - w) / 2.0f;
    r.y0 = (float)(vh - h) / 2.0f;
    r.x1 = (float)w + r.x0;
    r.y1 = (float)h + r.y0;
    // Either pointer may be null when the caller wants the rectangle alone. The width stored here
    // already includes width_scale.
    if (tube_width)
        *tube_width = w;
    if (tube_height)
        *tube_height = h;
    return r;
}

// Takes the same picture arguments as render and ignores the same unusable input, but works out no
// tube rectangle and starts no window pass.
void crtsim_fixed_prepare(crtsim_fixed_t* crt, const void* pixels, int32_t width, int32_t height)
{
    if (crt && pixels && width > 0 && height > 0)
        crtsim_core_prepare_passes(&crt->core, crtsim_fixed_sources.blur_sampler, pixels, width, height);
}

// With a null pointer or an empty picture it returns before any pass runs, so nothing is drawn or
// cleared and the window keeps what it had.
void crtsim_fixed_render(crtsim_fixed_t* crt, uint64_t time_us, const void* pixels, int32_t width, int32_t height,
                         uint32_t modulate, uint32_t clear_colour, float width_scale)
{
    if (!crt || !pixels || width < 1 || height < 1)
        return;
    // Left unset on purpose: the buffer passes fill it in, so it must not be read before that
    // call. Its entries are x, y, width and height, in GL's order.
    GLint viewport[4];
    crtsim_core_offscreen_passes(&crt->core, crtsim_fixed_sources.blur_sampler, pixels, width, height, viewport);
    // The program's resolution is the tube's own whole-pixel size.
    int32_t tube_width = 0;
    int32_t tube_height = 0;
    // The fit uses the window's viewport, not the picture's width and height, so the tube keeps
    // its shape whatever the size of the picture.
    const crtsim_rect_t rect =
        crtsim_fixed_screen_rect(viewport[2], viewport[3], width_scale, &tube_width, &tube_height);
    // Also filled by position. The tube size goes in beside the rectangle as whole numbers turned
    // to float, so the program's resolution is exact even when the edges lie on half pixels.
    const crtsim_final_pass_t pass = {rect, (float)tube_width, (float)tube_height, time_us, modulate, clear_colour};
    crtsim_core_final_pass(&crt->core, &pass, viewport);
}
