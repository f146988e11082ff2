/*
 * Shows a pixel buffer in the window as a curved picture tube would, and holds the GLSL 1.20
 * programs that do so. Each fragment program is pasted together from a common head and shared
 * steps, most of them with this tube's own sampling and bend; crtsim_sources gathers them for the
 * core, which compiles them. crtsim_create has to succeed before anything can be drawn. On each
 * frame crtsim_render runs the offscreen passes, which also read the viewport, then fits the
 * picture's rectangle into that viewport and runs the window pass.
 */
#include "display/crtsim.h"

#include <stdlib.h>

#include "display/crtsim_glsl.h"

// GLSL 1.20: attributes and varyings, texture2D and gl_FragColor.
#define CRTSIM_VERTEX_HEAD                                                                                             \
    "#version 120\n"                                                                                                   \
    "\n"                                                                                                               \
    "attribute vec4 pos;\n"                                                                                            \
    "varying vec2 uv;\n"

// BLUR_SOURCE is the word texture, and crtsim_sources hands the same word to crtsim_blur as its
// sampler name. The two have to match: for an unknown name the uniform lookup returns -1, and GL
// ignores what is set there.
#define CRTSIM_FRAGMENT_HEAD                                                                                           \
    "#version 120\n"                                                                                                   \
    "\n"                                                                                                               \
    "varying vec2 uv;\n"                                                                                               \
    "#define SAMPLE2D texture2D\n"                                                                                     \
    "#define FRAG_COLOR gl_FragColor\n"                                                                                \
    "#define BLUR_SOURCE texture\n"

// This tube's sampling (gamma and gain) and bend.
#define CRTSIM_TUBE_FUNCTIONS                                                                                          \
    "vec3 tsample(sampler2D samp, vec2 tc) {\n"                                                                        \
    "    vec3 s = texture2D(samp, vec2(tc.x, 1.0 - tc.y)).rgb;\n"                                                      \
    "    return pow(abs(s), vec3(2.2)) * 1.25;\n"                                                                      \
    "}\n"                                                                                                              \
    "vec2 curve(vec2 p) {\n"                                                                                           \
    "    p = (p - 0.5) * 2.0;\n"                                                                                       \
    "    p = p * vec2(1.049, 1.042);\n"                                                                                \
    "    p = p - vec2(-0.008, 0.008);\n"                                                                               \
    "    float ay = abs(p.y) / 5.0;\n"                                                                                 \
    "    p.x = p.x * (1.0 + ay * ay);\n"                                                                               \
    "    float ax = abs(p.x) / 4.0;\n"                                                                                 \
    "    p.y = p.y * (1.0 + ax * ax);\n"                                                                               \
    "    return p / 2.0 + 0.5;\n"                                                                                      \
    "}\n"                                                                                                              \
    "\n"

// The steps both tubes take, then the grey frame over it and the fade over
// everything.
static const char crtsim_crt_source[] =
    CRTSIM_FRAGMENT_HEAD CRTSIM_GLSL_CRT_UNIFORMS CRTSIM_TUBE_FUNCTIONS CRTSIM_GLSL_CRT_STEPS
    "void main() {\n"
    "    vec2 curved_uv = 0.6 * curve(uv) + 0.4 * uv;\n"
    "    float x = wobble(curved_uv, gl_FragCoord.y / 1.5);\n"
    "    vec3 col = picture(curved_uv, x, vec2(0.0009, 0.0009), vec2(0.0, -0.0011), vec2(-0.0015, 0.0));\n"
    "    col = ghosts(col, x, curved_uv, curved_uv, 0.15, vec3(0.85));\n"
    "    col = tube(col, curved_uv, 6.0 * time);\n"
    "\n"
    "    vec4 f = texture2D(frametexture, vec2(0.962 * uv.x + 0.019, 0.964 * uv.y + 0.013));\n"
    "    f.rgb = 0.5 * f.rgb + 0.25;\n"
    "    float fv = clamp(512.0 * uv.x * uv.y * (1.0 - uv.x) * (1.0 - uv.y), 0.2, 0.8);\n"
    "    col = mix(col, mix(max(col, 0.0), pow(abs(f.rgb), vec3(1.4)) * fv, f.a * f.a), use_frame);\n"
    "\n"
    "    gl_FragColor = vec4(col, 1.0) * vec4(modulate, 1.0);\n"
    "}\n";

// What the window pass works out from the window position alone (see
// crtsim_glsl.h), and the window pass over it.
static const char crtsim_static_source[] =
    CRTSIM_FRAGMENT_HEAD CRTSIM_GLSL_CRT_UNIFORMS CRTSIM_TUBE_FUNCTIONS CRTSIM_GLSL_CRT_STEPS CRTSIM_GLSL_STATIC_STEPS
    "void main() {\n"
    "    vec2 curved_uv = 0.6 * curve(uv) + 0.4 * uv;\n"
    "    float x = wobble(curved_uv, gl_FragCoord.y / 1.5);\n"
    "    vec2 r, g, b;\n"
    "    ghost_offsets(x, curved_uv, vec3(0.85), r, g, b);\n"
    "    vec4 f = texture2D(frametexture, vec2(0.962 * uv.x + 0.019, 0.964 * uv.y + 0.013));\n"
    "    f.rgb = 0.5 * f.rgb + 0.25;\n"
    "    float fv = clamp(512.0 * uv.x * uv.y * (1.0 - uv.x) * (1.0 - uv.y), 0.2, 0.8);\n"
    "    float cover = f.a * f.a * use_frame;\n"
    "    gl_FragData[0] = vec4(x, r, g.x);\n"
    "    gl_FragData[1] = vec4(g.y, b, tube_gain(curved_uv, 6.0 * time));\n"
    "    gl_FragData[2] = vec4(pow(abs(f.rgb), vec3(1.4)) * fv * cover, (1.0 - cover) * tube_flicker(curved_uv));\n"
    "}\n";

// Draws the window pass from values that crtsim_static_source stored for each window pixel, so the
// unpacking must mirror its packing. static0 holds the wobble, the red offset and the green
// offset's x; static1 holds the green offset's y, the blue offset and the tube gain; static2 holds
// the frame's colour, already weighted by its cover, and the share left to the tube. Green is
// therefore put together as vec2(s0.w, s1.x). Dividing gl_FragCoord by static_size makes each
// pixel read the texel at its own position.
static const char crtsim_fast_crt_source[] =
    CRTSIM_FRAGMENT_HEAD CRTSIM_GLSL_CRT_UNIFORMS CRTSIM_TUBE_FUNCTIONS CRTSIM_GLSL_CRT_STEPS CRTSIM_GLSL_FAST_STEPS
    "void main() {\n"
    "    vec2 curved_uv = 0.6 * curve(uv) + 0.4 * uv;\n"
    "    vec2 spot = gl_FragCoord.xy / static_size;\n"
    "    vec4 s0 = texture2D(static0, spot);\n"
    "    vec4 s1 = texture2D(static1, spot);\n"
    "    vec3 col = picture(curved_uv, s0.x, vec2(0.0009, 0.0009), vec2(0.0, -0.0011), vec2(-0.0015, 0.0));\n"
    "    col = fast_ghosts(col, curved_uv, s0.yz, vec2(s0.w, s1.x), s1.yz, 0.15);\n"
    "    col = fast_tube(col, curved_uv, s1.w, texture2D(static2, spot));\n"
    "    gl_FragColor = vec4(col, 1.0) * vec4(modulate, 1.0);\n"
    "}\n";

// The noise of tube() at time 0 over 0..1, drawn into the window as the
// window pass is (see CRTSIM_GLSL_SOFTWARE_INPUTS).
static const char crtsim_noise_source[] =
    CRTSIM_FRAGMENT_HEAD CRTSIM_GLSL_CRT_UNIFORMS CRTSIM_TUBE_FUNCTIONS CRTSIM_GLSL_CRT_STEPS
    "void main() {\n"
    "    vec2 curved_uv = 0.6 * curve(uv) + 0.4 * uv;\n"
    "    gl_FragColor = vec4(" CRTSIM_GLSL_NOISE ", 1.0);\n"
    "}\n";

// The window pass where the frame covers the tube whole: its colour alone,
// as the window pass works it out there.
static const char crtsim_frame_only_source[] = CRTSIM_FRAGMENT_HEAD CRTSIM_GLSL_CRT_UNIFORMS CRTSIM_GLSL_FRAME_ONLY
    "void main() {\n"
    "    gl_FragColor = vec4(texture2D(static2, gl_FragCoord.xy / static_size).rgb, 1.0) * vec4(modulate, 1.0);\n"
    "}\n";

// The window pass after the CPU's buffer passes.
static const char crtsim_software_crt_source[] = CRTSIM_FRAGMENT_HEAD CRTSIM_GLSL_CRT_UNIFORMS CRTSIM_TUBE_FUNCTIONS
    CRTSIM_GLSL_CRT_STEPS CRTSIM_GLSL_FAST_STEPS CRTSIM_GLSL_SOFTWARE_INPUTS
    "vec2 picture_spot(vec2 tc) {\n"
    "    return vec2(tc.x, 1.0 - tc.y);\n"
    "}\n"
    "vec3 light(vec3 s) {\n"
    "    return gamma22(s) * 1.25;\n"
    "}\n" CRTSIM_GLSL_SOFTWARE_STEPS "void main() {\n"
    "    vec2 curved_uv = 0.6 * curve(uv) + 0.4 * uv;\n"
    "    vec2 spot = gl_FragCoord.xy / static_size;\n"
    "    vec4 s0 = texture2D(static0, spot);\n"
    "    vec4 s1 = texture2D(static1, spot);\n"
    "    vec3 col = software_picture(curved_uv, s0.x, vec2(0.0009, 0.0009), vec2(0.0, -0.0011), vec2(-0.0015, 0.0));\n"
    "    col = software_ghosts(col, curved_uv, s0.yz, vec2(s0.w, s1.x), s1.yz, 0.15);\n"
    "    col = software_tube(col, s1.w, 0.015 * texture2D(noise, spot).rgb, texture2D(static2, spot));\n"
    "    gl_FragColor = vec4(col, 1.0) * vec4(modulate, 1.0);\n"
    "}\n";

// The entries go by position. The first five fragment programs must stay in the order window,
// blur, persist, glow, copy, because crtsim_core_build stores them by index in crt_program,
// blur_program, persist_program, glow_program and copy_program. The factors 0.96 and 0.32 stand
// here twice, as text inside the persist and glow shaders and as the floats that
// crtsim_core_create copies to core->keep; a change to one has to be made to the other too.
static const crtsim_program_sources_t crtsim_sources = {
    CRTSIM_VERTEX_HEAD CRTSIM_GLSL_VERTEX_MAIN,
    {
        crtsim_crt_source,
        CRTSIM_FRAGMENT_HEAD CRTSIM_GLSL_BLUR,
        CRTSIM_FRAGMENT_HEAD CRTSIM_GLSL_KEEP_BRIGHTER("0.96"),
        CRTSIM_FRAGMENT_HEAD CRTSIM_GLSL_KEEP_BRIGHTER("0.32"),
        CRTSIM_FRAGMENT_HEAD CRTSIM_GLSL_COPY,
    },
    "texture",
    {
        crtsim_static_source,
        crtsim_fast_crt_source,
        CRTSIM_FRAGMENT_HEAD CRTSIM_GLSL_SOFT_BLUR,
        crtsim_software_crt_source,
        crtsim_noise_source,
        crtsim_frame_only_source,
    },
    {0.96f, 0.32f},
    CRTSIM_FRAGMENT_HEAD CRTSIM_GLSL_WINDOW,
    &crtsim_cpu_window_menu_tube,
};

// The caller owns the result and gives it back through crtsim_destroy. The GL context that is
// current here must be current again for every later call that draws or releases.
crtsim_t* crtsim_create(void)
{
    // The zero fill matters: crtsim_core_destroy takes a name of zero as never made, and a target
    // size of zero makes the first frame allocate the targets.
    crtsim_t* crt = (crtsim_t*)calloc(1, sizeof(crtsim_t));
    // A core that fails to build has already released its own GL objects, so only the memory is
    // left to free.
    if (crt && !crtsim_core_create(&crt->core, &crtsim_sources)) {
        free(crt);
        crt = nullptr;
    }
    return crt;
}

void crtsim_destroy(crtsim_t* crt)
{
    if (!crt)
        return;
    // The GL objects go first, because their names and the entry points that delete them live
    // inside the block being freed.
    crtsim_core_destroy(&crt->core);
    free(crt);
}

// The pixels are RGBA bytes, four to a pixel, and are uploaded during the call. A width or height
// below one switches the overlay off just as null pixels do.
void crtsim_set_frame_image(crtsim_t* crt, const void* pixels, int32_t width, int32_t height)
{
    crtsim_core_set_frame_image(&crt->core, pixels, width, height);
}

void crtsim_prepare(crtsim_t* crt, const void* pixels, int32_t width, int32_t height)
{
    // Arguments that crtsim_render would turn away are ignored here too, so neither call makes
    // targets without a size.
    if (crt && pixels && width > 0 && height > 0)
        crtsim_core_prepare_passes(&crt->core, crtsim_sources.blur_sampler, pixels, width, height);
}

// Finds the largest rectangle that fits the viewport, in viewport pixels from its origin. For a
// 320 by 200 buffer in a 1280 by 960 viewport, sx is 4 and sy is 960 / 220, about 4.36, so s is 4.
// The picture is then 1280 wide and 880 high, running from x 0 to 1280 and from y 40 to 920. Width
// and height must not be zero, as both are divisors.
crtsim_rect_t crtsim_screen_rect(int32_t viewport_width, int32_t viewport_height, int32_t width, int32_t height,
                                 float y_offset)
{
    float vw = (float)viewport_width;
    float vh = (float)viewport_height;
    float sx = vw / (float)width;
    float sy = vh / ((float)height * 1.1f);
    // The smaller scale wins, so the picture touches two opposite edges and the space left over
    // goes to the other two.
    float s = sy < sx ? sy : sx;
    crtsim_rect_t r;
    r.x0 = (vw - (float)width * s) / 2.0f;
    // y_offset is added after the centring and reaches y1 through y0, so it moves the picture
    // without resizing it and can push it past the viewport's edge.
    r.y0 = y_offset + (vh - (float)height * s * 1.1f) / 2.0f;
    r.x1 = (float)width * s + r.x0;
    r.y1 = (float)height * s * 1.1f + r.y0;
    return r;
}

void crtsim_render(crtsim_t* crt, uint64_t time_us, const void* pixels, int32_t width, int32_t height,
                   uint32_t modulate, uint32_t clear_colour, float y_offset)
{
    // Nothing is drawn or cleared for unusable arguments; the window's back buffer stays as it
    // was.
    if (!crt || !pixels || width < 1 || height < 1)
        return;
    GLint viewport[4];
    // This call has to come before the pass is put together: it fills viewport, from which the
    // rectangle and the resolution are taken. It reads the viewport before its passes set one of
    // the buffer's size, and leaves the window's in force again.
    crtsim_core_offscreen_passes(&crt->core, crtsim_sources.blur_sampler, pixels, width, height, viewport);
    // The program's resolution is the whole window.
    const crtsim_final_pass_t pass = {
        crtsim_screen_rect(viewport[2], viewport[3], width, height, y_offset),
        (float)viewport[2],
        (float)viewport[3],
        time_us,
        modulate,
        clear_colour,
    };
    crtsim_core_final_pass(&crt->core, &pass, viewport);
}
