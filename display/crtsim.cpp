#include "display/crtsim.h"

#include <stdlib.h>

#include "display/crtsim_pipeline.h"

#define CRTSIM_GLSL_HEAD "#version 120\n\n"

static const char crtsim_vertex_source[] =
    CRTSIM_GLSL_HEAD
    "attribute vec4 pos;\n"
    "varying vec2 uv;\n"
    "void main() {\n"
    "    gl_Position = vec4(pos.x, pos.y, 0.0, 1.0);\n"
    "    uv = vec2(pos.z, pos.w);\n"
    "}\n";

static const char crtsim_blur_source[] =
    CRTSIM_GLSL_HEAD
    "uniform vec2 blur;\n"
    "uniform sampler2D texture;\n"
    "varying vec2 uv;\n"
    "void main() {\n"
    "    gl_FragColor = 0.2270270270 * texture2D(texture, uv)\n"
    "        + 0.1945945946 * (texture2D(texture, uv - blur) + texture2D(texture, uv + blur))\n"
    "        + 0.1216216216 * (texture2D(texture, uv - 2.0 * blur) + texture2D(texture, uv + 2.0 * blur))\n"
    "        + 0.0540540541 * (texture2D(texture, uv - 3.0 * blur) + texture2D(texture, uv + 3.0 * blur))\n"
    "        + 0.0162162162 * (texture2D(texture, uv - 4.0 * blur) + texture2D(texture, uv + 4.0 * blur));\n"
    "}\n";

#define CRTSIM_MAX_SOURCE(keep)                                                   \
    CRTSIM_GLSL_HEAD                                                              \
    "uniform sampler2D tex0;\n"                                                   \
    "uniform sampler2D tex1;\n"                                                   \
    "uniform float modulate;\n"                                                   \
    "varying vec2 uv;\n"                                                          \
    "void main() {\n"                                                             \
    "    gl_FragColor = max(texture2D(tex0, uv) * modulate, texture2D(tex1, uv) * " keep ");\n" \
    "}\n"

static const char crtsim_persist_source[] = CRTSIM_MAX_SOURCE("0.96");
static const char crtsim_glow_source[] = CRTSIM_MAX_SOURCE("0.32");

static const char crtsim_copy_source[] =
    CRTSIM_GLSL_HEAD
    "uniform sampler2D tex0;\n"
    "varying vec2 uv;\n"
    "void main() {\n"
    "    gl_FragColor = texture2D(tex0, uv);\n"
    "}\n";

static const char crtsim_crt_source[] =
    CRTSIM_GLSL_HEAD
    "uniform sampler2D backbuffer;\n"
    "uniform sampler2D blurbuffer;\n"
    "uniform sampler2D frametexture;\n"
    "uniform float use_frame;\n"
    "uniform float time;\n"
    "uniform vec2 resolution;\n"
    "uniform vec3 modulate;\n"
    "varying vec2 uv;\n"
    "\n"
    "vec3 tsample(sampler2D samp, vec2 tc) {\n"
    "    vec3 s = texture2D(samp, vec2(tc.x, 1.0 - tc.y)).rgb;\n"
    "    return pow(abs(s), vec3(2.2)) * 1.25;\n"
    "}\n"
    "vec3 filmic(vec3 v) {\n"
    "    vec3 t = max(vec3(0.0), v - 0.004);\n"
    "    return t * (6.2 * t + 0.5) / (t * (6.2 * t + 1.7) + 0.06);\n"
    "}\n"
    "vec2 curve(vec2 p) {\n"
    "    p = (p - 0.5) * 2.0;\n"
    "    p = p * vec2(1.049, 1.042);\n"
    "    p = p - vec2(-0.008, 0.008);\n"
    "    float ay = abs(p.y) / 5.0;\n"
    "    p.x = p.x * (1.0 + ay * ay);\n"
    "    float ax = abs(p.x) / 4.0;\n"
    "    p.y = p.y * (1.0 + ax * ax);\n"
    "    return p / 2.0 + 0.5;\n"
    "}\n"
    "float rand(vec2 co) {\n"
    "    return fract(sin(co.x * 12.9898 + co.y * 78.233) * 43758.5453);\n"
    "}\n"
    "\n"
    "void main() {\n"
    "    vec2 curved_uv = 0.6 * curve(uv) + 0.4 * uv;\n"
    "    float x = sin(0.1 * time + 13.0 * curved_uv.y) * sin(0.23 * time + 19.0 * curved_uv.y)\n"
    "        * sin(0.3 + 0.11 * time + 23.0 * curved_uv.y) * 0.0012;\n"
    "    x = x + 0.25 * sin(gl_FragCoord.y / 1.5) / resolution.x;\n"
    "    x = x * 0.2;\n"
    "\n"
    "    vec3 col;\n"
    "    col.r = tsample(backbuffer, vec2(curved_uv.x + x + 0.0009, curved_uv.y + 0.0009)).r + 0.02;\n"
    "    col.g = tsample(backbuffer, vec2(curved_uv.x + x, curved_uv.y - 0.0011)).g + 0.02;\n"
    "    col.b = tsample(backbuffer, vec2(curved_uv.x + x - 0.0015, curved_uv.y)).b + 0.02;\n"
    "\n"
    "    float L = clamp(0.299 * col.r + 0.587 * col.g + 0.114 * col.b, 0.0, 1.0);\n"
    "    float i = 0.85 * L * L + 0.15;\n"
    "    float g = 0.15;\n"
    "    vec3 r = tsample(blurbuffer, vec2(x - 0.014, -0.027) * 0.85\n"
    "        + 0.007 * vec2(0.35 * sin(1.0 / 7.0 + 15.0 * curved_uv.y + 0.9 * time),\n"
    "                       0.35 * sin(2.0 / 7.0 + 10.0 * curved_uv.y + 1.37 * time))\n"
    "        + vec2(curved_uv.x + 0.001, curved_uv.y + 0.001)) * vec3(0.5, 0.25, 0.25);\n"
    "    vec3 gr = tsample(blurbuffer, vec2(x - 0.019, -0.020) * 0.85\n"
    "        + 0.007 * vec2(0.35 * cos(1.0 / 9.0 + 15.0 * curved_uv.y + 0.5 * time),\n"
    "                       0.35 * sin(2.0 / 9.0 + 10.0 * curved_uv.y + 1.50 * time))\n"
    "        + vec2(curved_uv.x, curved_uv.y - 0.002)) * vec3(0.25, 0.5, 0.25);\n"
    "    vec3 b = tsample(blurbuffer, vec2(x - 0.017, -0.003) * 0.85\n"
    "        + 0.007 * vec2(0.35 * sin(2.0 / 3.0 + 15.0 * curved_uv.y + 0.7 * time),\n"
    "                       0.35 * cos(2.0 / 3.0 + 10.0 * curved_uv.y + 1.63 * time))\n"
    "        + vec2(curved_uv.x - 0.002, curved_uv.y)) * vec3(0.25, 0.25, 0.5);\n"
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
    "    float s = clamp(0.35 + 0.18 * sin(6.0 * time + curved_uv.y * resolution.y * 1.5), 0.0, 1.0);\n"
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
    "    vec4 f = texture2D(frametexture, vec2(0.962 * uv.x + 0.019, 0.964 * uv.y + 0.013));\n"
    "    f.rgb = 0.5 * f.rgb + 0.25;\n"
    "    float fv = clamp(512.0 * uv.x * uv.y * (1.0 - uv.x) * (1.0 - uv.y), 0.2, 0.8);\n"
    "    col = mix(col, mix(max(col, 0.0), pow(abs(f.rgb), vec3(1.4)) * fv, f.a * f.a), use_frame);\n"
    "\n"
    "    gl_FragColor = vec4(col, 1.0) * vec4(modulate, 1.0);\n"
    "}\n";

static const crtsim_program_sources_t crtsim_sources = {
    crtsim_vertex_source,
    {crtsim_crt_source, crtsim_blur_source, crtsim_persist_source, crtsim_glow_source, crtsim_copy_source},
    "texture",
};

crtsim_t* crtsim_create(void)
{
    crtsim_t* crt = (crtsim_t*)calloc(1, sizeof(crtsim_t));
    if (!crt)
        return nullptr;
    return crtsim_finish_create(crt, &crtsim_sources);
}

void crtsim_destroy(crtsim_t* crt)
{
    crtsim_free(crt);
}

void crtsim_set_frame_image(crtsim_t* crt, const void* pixels, int32_t width, int32_t height)
{
    crtsim_upload_frame_image(crt, pixels, width, height);
}

crtsim_rect_t crtsim_screen_rect(int32_t viewport_width, int32_t viewport_height, int32_t width,
                                 int32_t height, float y_offset)
{
    float vw = (float)viewport_width;
    float vh = (float)viewport_height;
    float sx = vw / (float)width;
    float sy = vh / ((float)height * 1.1f);
    float s = sy < sx ? sy : sx;
    crtsim_rect_t r;
    r.x0 = (vw - (float)width * s) / 2.0f;
    r.y0 = y_offset + (vh - (float)height * s * 1.1f) / 2.0f;
    r.x1 = (float)width * s + r.x0;
    r.y1 = (float)height * s * 1.1f + r.y0;
    return r;
}

void crtsim_render(crtsim_t* crt, uint64_t time_us, const void* pixels, int32_t width, int32_t height,
                   uint32_t modulate, uint32_t clear_colour, float y_offset)
{
    if (!crt || !pixels || width < 1 || height < 1)
        return;
    GLint viewport[4];
    crtsim_offscreen_passes(crt, crtsim_sources.blur_sampler, pixels, width, height, viewport);
    crtsim_final_pass_t pass;
    pass.rect = crtsim_screen_rect(viewport[2], viewport[3], width, height, y_offset);
    pass.resolution_x = (float)viewport[2];
    pass.resolution_y = (float)viewport[3];
    pass.time = crtsim_time_seconds(time_us);
    pass.modulate = modulate;
    pass.clear_colour = clear_colour;
    crtsim_final_pass(crt, &pass, viewport);
}
