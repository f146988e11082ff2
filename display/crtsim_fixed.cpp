#include "display/crtsim_fixed.h"

#include <stdlib.h>

#include "display/crtsim_pipeline.h"
#include "display/gl_loader.h"

// GLSL 3.30 without the compatibility qualifier is the core language, where
// texture2D no longer exists: every program samples with texture(), which
// also frees the blur sampler from being called "texture".
#define CRTSIM_FIXED_GLSL_HEAD "#version 330\n\n"

static const char crtsim_fixed_vertex_source[] =
    CRTSIM_FIXED_GLSL_HEAD
    "layout( location = 0 ) in vec4 pos;\n"
    "out vec2 uv;\n"
    "void main() {\n"
    "    gl_Position = vec4(pos.x, pos.y, 0.0, 1.0);\n"
    "    uv = vec2(pos.z, pos.w);\n"
    "}\n";

static const char crtsim_fixed_blur_source[] =
    CRTSIM_FIXED_GLSL_HEAD
    "uniform vec2 blur;\n"
    "uniform sampler2D source;\n"
    "in vec2 uv;\n"
    "out vec4 color;\n"
    "void main() {\n"
    "    color = 0.2270270270 * texture(source, uv)\n"
    "        + 0.1945945946 * (texture(source, uv - blur) + texture(source, uv + blur))\n"
    "        + 0.1216216216 * (texture(source, uv - 2.0 * blur) + texture(source, uv + 2.0 * blur))\n"
    "        + 0.0540540541 * (texture(source, uv - 3.0 * blur) + texture(source, uv + 3.0 * blur))\n"
    "        + 0.0162162162 * (texture(source, uv - 4.0 * blur) + texture(source, uv + 4.0 * blur));\n"
    "}\n";

#define CRTSIM_FIXED_MAX_SOURCE(keep)                                             \
    CRTSIM_FIXED_GLSL_HEAD                                                        \
    "uniform sampler2D tex0;\n"                                                   \
    "uniform sampler2D tex1;\n"                                                   \
    "uniform float modulate;\n"                                                   \
    "in vec2 uv;\n"                                                               \
    "out vec4 color;\n"                                                           \
    "void main() {\n"                                                             \
    "    color = max(texture(tex0, uv) * modulate, texture(tex1, uv) * " keep ");\n" \
    "}\n"

static const char crtsim_fixed_persist_source[] = CRTSIM_FIXED_MAX_SOURCE("0.92");
static const char crtsim_fixed_glow_source[] = CRTSIM_FIXED_MAX_SOURCE("0.32");

static const char crtsim_fixed_copy_source[] =
    CRTSIM_FIXED_GLSL_HEAD
    "uniform sampler2D tex0;\n"
    "in vec2 uv;\n"
    "out vec4 color;\n"
    "void main() {\n"
    "    color = texture(tex0, uv);\n"
    "}\n";

static const char crtsim_fixed_crt_source[] =
    CRTSIM_FIXED_GLSL_HEAD
    "uniform sampler2D backbuffer;\n"
    "uniform sampler2D blurbuffer;\n"
    "uniform sampler2D frametexture;\n"
    "uniform float use_frame;\n"
    "uniform float time;\n"
    "uniform vec2 resolution;\n"
    "uniform vec3 modulate;\n"
    "in vec2 uv;\n"
    "out vec4 color;\n"
    "\n"
    "vec3 tsample(sampler2D samp, vec2 tc) {\n"
    "    tc = tc * vec2(1.035, 0.96) + vec2(-0.009375, 0.02);\n"
    "    tc = tc * 1.2 - 0.1;\n"
    "    vec3 s = texture(samp, vec2(tc.x, 1.0 - tc.y)).rgb * modulate;\n"
    "    return pow(abs(s), vec3(2.2)) * 1.25;\n"
    "}\n"
    "vec3 filmic(vec3 v) {\n"
    "    vec3 t = max(vec3(0.0), v - 0.004);\n"
    "    return t * (6.2 * t + 0.5) / (t * (6.2 * t + 1.7) + 0.06);\n"
    "}\n"
    "vec2 curve(vec2 p) {\n"
    "    p = (p - 0.5) * 2.0;\n"
    "    p = p * 1.1;\n"
    "    float ay = abs(p.y) / 5.0;\n"
    "    p.x = p.x * (1.0 + ay * ay);\n"
    "    float ax = abs(p.x) / 4.0;\n"
    "    p.y = p.y * (1.0 + ax * ax);\n"
    "    p = p / 2.0 + 0.5;\n"
    "    return p * 0.92 + 0.04;\n"
    "}\n"
    "float rand(vec2 co) {\n"
    "    return fract(sin(co.x * 12.9898 + co.y * 78.233) * 43758.5453);\n"
    "}\n"
    "\n"
    "void main() {\n"
    "    vec2 curved_uv = 0.2 * curve(uv) + 0.8 * uv;\n"
    "    vec2 scuv = curved_uv * 0.96 + vec2(0.023, 0.019);\n"
    "    float x = sin(0.1 * time + 13.0 * curved_uv.y) * sin(0.23 * time + 19.0 * curved_uv.y)\n"
    "        * sin(0.3 + 0.11 * time + 23.0 * curved_uv.y) * 0.0012;\n"
    "    x = x + 0.25 * sin(gl_FragCoord.y * 1.5) / resolution.x;\n"
    "    x = x * 0.2;\n"
    "\n"
    "    vec3 col;\n"
    "    col.r = tsample(backbuffer, vec2(scuv.x + x + 0.000225, scuv.y + 0.000225)).r + 0.02;\n"
    "    col.g = tsample(backbuffer, vec2(scuv.x + x, scuv.y - 0.000275)).g + 0.02;\n"
    "    col.b = tsample(backbuffer, vec2(scuv.x + x - 0.000375, scuv.y)).b + 0.02;\n"
    "\n"
    "    float L = clamp(0.299 * col.r + 0.587 * col.g + 0.114 * col.b, 0.0, 1.0);\n"
    "    float i = 0.85 * L * L + 0.15;\n"
    "    float g = 0.05;\n"
    "    vec3 r = tsample(blurbuffer, vec2(x - 0.014, -0.027) * 0.45\n"
    "        + 0.007 * vec2(0.35 * sin(1.0 / 7.0 + 15.0 * curved_uv.y + 0.9 * time),\n"
    "                       0.35 * sin(2.0 / 7.0 + 10.0 * curved_uv.y + 1.37 * time))\n"
    "        + vec2(scuv.x + 0.001, scuv.y + 0.001)) * vec3(0.5, 0.25, 0.25);\n"
    "    vec3 gr = tsample(blurbuffer, vec2(x - 0.019, -0.020) * 0.45\n"
    "        + 0.007 * vec2(0.35 * cos(1.0 / 9.0 + 15.0 * curved_uv.y + 0.5 * time),\n"
    "                       0.35 * sin(2.0 / 9.0 + 10.0 * curved_uv.y + 1.50 * time))\n"
    "        + vec2(scuv.x, scuv.y - 0.002)) * vec3(0.25, 0.5, 0.25);\n"
    "    vec3 b = tsample(blurbuffer, vec2(x - 0.017, -0.003) * 0.35\n"
    "        + 0.007 * vec2(0.35 * sin(2.0 / 3.0 + 15.0 * curved_uv.y + 0.7 * time),\n"
    "                       0.35 * cos(2.0 / 3.0 + 10.0 * curved_uv.y + 1.63 * time))\n"
    "        + vec2(scuv.x - 0.002, scuv.y)) * vec3(0.25, 0.25, 0.5);\n"
    "    vec3 rc = clamp(3.0 * r, 0.0, 1.0);\n"
    "    vec3 gc = clamp(3.0 * gr, 0.0, 1.0);\n"
    "    vec3 bc = clamp(3.0 * b, 0.0, 1.0);\n"
    "    col = col + g * (1.0 - 0.299) * rc * rc * i + g * (1.0 - 0.587) * gc * gc * i\n"
    "        + g * (1.0 - 0.114) * bc * bc * i;\n"
    "\n"
    "    col = col * vec3(0.95, 1.05, 0.95);\n"
    "    vec3 c2 = col * col;\n"
    "    col = clamp(1.3 * col + 0.75 * c2 + 1.25 * c2 * c2 * col, 0.0, 10.0);\n"
    "\n"
    "    float v = 0.1 + 16.0 * curved_uv.x * curved_uv.y * (1.0 - curved_uv.x) * (1.0 - curved_uv.y);\n"
    "    col = col * 1.3 * sqrt(v);\n"
    "\n"
    "    float s = clamp(0.35 + 0.18 * sin(curved_uv.y * resolution.y * 1.5), 0.0, 1.0);\n"
    "    col = col * pow(s, 0.9);\n"
    "\n"
    "    col = col * (1.0 - 0.23 * clamp(mod(gl_FragCoord.x, 3.0) / 2.0, 0.0, 1.0));\n"
    "\n"
    "    col = filmic(col);\n"
    "\n"
    "    vec2 seed = curved_uv * resolution;\n"
    "    col = col - 0.015 * pow(vec3(rand(seed + time), rand(seed + 2.0 * time), rand(seed + 3.0 * time)),\n"
    "                            vec3(1.5));\n"
    "\n"
    "    col = col * (1.0 - 0.004 * (0.5 * sin(50.0 * time + 2.0 * curved_uv.y) + 0.5));\n"
    "\n"
    "    if (curved_uv.x < 0.0 || curved_uv.x > 1.0 || curved_uv.y < 0.0 || curved_uv.y > 1.0)\n"
    "        col = vec3(0.0);\n"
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

static const crtsim_program_sources_t crtsim_fixed_sources = {
    crtsim_fixed_vertex_source,
    {crtsim_fixed_crt_source, crtsim_fixed_blur_source, crtsim_fixed_persist_source, crtsim_fixed_glow_source,
     crtsim_fixed_copy_source},
    "source",
};

// Only WGL has a swap-interval entry point that takes the interval alone.
// Elsewhere the host backend sets interval 1 when it makes the context, and
// a lookup could hand back a stub for a name the window system lacks (EGL
// may answer any name), so nothing is looked up.
static crtsim_swap_interval_fn crtsim_fixed_find_swap_interval(void)
{
#if defined(_WIN32)
    return (crtsim_swap_interval_fn)gl_loader_lookup("wglSwapIntervalEXT");
#else
    return nullptr;
#endif
}

crtsim_fixed_t* crtsim_fixed_create(void)
{
    crtsim_fixed_t* crt = (crtsim_fixed_t*)calloc(1, sizeof(crtsim_fixed_t));
    if (!crt)
        return nullptr;
    crt->swap_interval = crtsim_fixed_find_swap_interval();
    if (crt->swap_interval)
        crt->swap_interval(1);
    return crtsim_finish_create(crt, &crtsim_fixed_sources);
}

void crtsim_fixed_destroy(crtsim_fixed_t* crt)
{
    crtsim_free(crt);
}

void crtsim_fixed_set_frame_image(crtsim_fixed_t* crt, const void* pixels, int32_t width, int32_t height)
{
    crtsim_upload_frame_image(crt, pixels, width, height);
}

crtsim_rect_t crtsim_fixed_screen_rect(int32_t viewport_width, int32_t viewport_height, float width_scale,
                                       int32_t* tube_width, int32_t* tube_height)
{
    int32_t vw = viewport_width;
    int32_t vh = viewport_height;
    int32_t a = (int32_t)((float)vh * 1.4333334f);
    int32_t b = (int32_t)((float)vw * 0.69767439f);
    int32_t w = vw;
    int32_t h = vh;
    if (b > vh && a <= vw) {
        w = a;
        h = (int32_t)((float)a * 0.69767439f);
    } else if (a > vw && b <= vh) {
        h = b;
        w = (int32_t)((float)b * 1.4333334f);
    }
    w = (int32_t)((float)w * width_scale);
    crtsim_rect_t r;
    r.x0 = (float)(vw - w) / 2.0f;
    r.y0 = (float)(vh - h) / 2.0f;
    r.x1 = (float)w + r.x0;
    r.y1 = (float)h + r.y0;
    if (tube_width)
        *tube_width = w;
    if (tube_height)
        *tube_height = h;
    return r;
}

void crtsim_fixed_render(crtsim_fixed_t* crt, uint64_t time_us, const void* pixels, int32_t width,
                         int32_t height, uint32_t modulate, uint32_t clear_colour, float width_scale)
{
    if (!crt || !pixels || width < 1 || height < 1)
        return;
    GLint viewport[4];
    crtsim_offscreen_passes(crt, crtsim_fixed_sources.blur_sampler, pixels, width, height, viewport);
    int32_t tube_width = 0;
    int32_t tube_height = 0;
    crtsim_final_pass_t pass;
    pass.rect = crtsim_fixed_screen_rect(viewport[2], viewport[3], width_scale, &tube_width, &tube_height);
    pass.resolution_x = (float)tube_width;
    pass.resolution_y = (float)tube_height;
    pass.time = crtsim_time_seconds(time_us);
    pass.modulate = modulate;
    pass.clear_colour = clear_colour;
    crtsim_final_pass(crt, &pass, viewport);
}
