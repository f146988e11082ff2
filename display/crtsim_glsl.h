/*
 * Shader text that turns a picture into a curved tube image: blur, a blend with the older picture,
 * then colour separation, ghosts and tone mapping. The last step has three forms: worked out whole
 * per pixel, read partly from static textures, and a software form that also reads packed channel
 * textures. They repeat the same constants, so a change to a ghost offset, the level curve or the
 * gain in one must be made in the others to keep the pictures alike. Splice order matters: GLSL
 * wants tsample, filmic, rand, picture_spot and light declared before the functions that call
 * them.
 */
#pragma once
// GLSL both CRT emulators share, as string pieces each emulator splices
// after a head of its own. The emulators speak different GLSL versions
// (1.20 and 3.30), so the head carries everything that differs between
// them:
//   vertex head:   #version, the attribute `pos` and the output `uv`;
//   fragment head: #version, the input `uv`, and the macros SAMPLE2D (the
//                  texture lookup built-in), FRAG_COLOR (the output) and
//                  BLUR_SOURCE (the blur program's sampler: "texture" is a
//                  built-in function from 3.30 on, so it cannot be a name
//                  there).

#define CRTSIM_GLSL_VERTEX_MAIN                                                                                        \
    "void main() {\n"                                                                                                  \
    "    gl_Position = vec4(pos.x, pos.y, 0.0, 1.0);\n"                                                                \
    "    uv = vec2(pos.z, pos.w);\n"                                                                                   \
    "}\n"

// Nine-tap Gaussian along `blur` (one texel across or down, times a scale).
#define CRTSIM_GLSL_BLUR                                                                                               \
    "uniform vec2 blur;\n"                                                                                             \
    "uniform sampler2D BLUR_SOURCE;\n"                                                                                 \
    "void main() {\n"                                                                                                  \
    "    FRAG_COLOR = 0.2270270270 * SAMPLE2D(BLUR_SOURCE, uv)\n"                                                      \
    "        + 0.1945945946 * (SAMPLE2D(BLUR_SOURCE, uv - blur) + SAMPLE2D(BLUR_SOURCE, uv + blur))\n"                 \
    "        + 0.1216216216 * (SAMPLE2D(BLUR_SOURCE, uv - 2.0 * blur) + SAMPLE2D(BLUR_SOURCE, uv + 2.0 * blur))\n"     \
    "        + 0.0540540541 * (SAMPLE2D(BLUR_SOURCE, uv - 3.0 * blur) + SAMPLE2D(BLUR_SOURCE, uv + 3.0 * blur))\n"     \
    "        + 0.0162162162 * (SAMPLE2D(BLUR_SOURCE, uv - 4.0 * blur) + SAMPLE2D(BLUR_SOURCE, uv + 4.0 * blur));\n"    \
    "}\n"

// The brighter of the new picture and `keep` (a GLSL float literal) of the
// old one: the persistence and glow passes.
#define CRTSIM_GLSL_KEEP_BRIGHTER(keep)                                                                                \
    "uniform sampler2D tex0;\n"                                                                                        \
    "uniform sampler2D tex1;\n"                                                                                        \
    "uniform float modulate;\n"                                                                                        \
    "void main() {\n"                                                                                                  \
    "    FRAG_COLOR = max(SAMPLE2D(tex0, uv) * modulate, SAMPLE2D(tex1, uv) * " keep ");\n"                            \
    "}\n"

// The window pass worked out on the CPU (crtsim_cpu_window.h): its bytes,
// point by point, over the tube rectangle's bounding box.
#define CRTSIM_GLSL_WINDOW                                                                                             \
    "uniform sampler2D window;\n"                                                                                      \
    "uniform vec2 window_origin;\n"                                                                                    \
    "uniform vec2 window_size;\n"                                                                                      \
    "void main() {\n"                                                                                                  \
    "    FRAG_COLOR = SAMPLE2D(window, (gl_FragCoord.xy - window_origin) / window_size);\n"                            \
    "}\n"

// Copies all four channels, alpha included, with no gain or gamma; where source and target differ
// in size, the sampler's filter alone decides the result.
#define CRTSIM_GLSL_COPY                                                                                               \
    "uniform sampler2D tex0;\n"                                                                                        \
    "void main() {\n"                                                                                                  \
    "    FRAG_COLOR = SAMPLE2D(tex0, uv);\n"                                                                           \
    "}\n"

// The crt program: its inputs, then (after the emulator's own tsample and
// curve) the steps both tubes take, with their differences as arguments.
#define CRTSIM_GLSL_CRT_UNIFORMS                                                                                       \
    "uniform sampler2D backbuffer;\n"                                                                                  \
    "uniform sampler2D blurbuffer;\n"                                                                                  \
    "uniform sampler2D frametexture;\n"                                                                                \
    "uniform float use_frame;\n"                                                                                       \
    "uniform float time;\n"                                                                                            \
    "uniform vec2 resolution;\n"                                                                                       \
    "uniform vec3 modulate;\n"                                                                                         \
    "\n"

#define CRTSIM_GLSL_CRT_STEPS                                                                                          \
    "vec3 filmic(vec3 v) {\n"                                                                                          \
    "    vec3 t = max(vec3(0.0), v - 0.004);\n"                                                                        \
    "    return t * (6.2 * t + 0.5) / (t * (6.2 * t + 1.7) + 0.06);\n"                                                 \
    "}\n"                                                                                                              \
    "float rand(vec2 co) {\n"                                                                                          \
    "    return fract(sin(co.x * 12.9898 + co.y * 78.233) * 43758.5453);\n"                                            \
    "}\n"                                                                                                              \
    "\n"                                                                                                               \
    "// Sideways wobble of the picture; line_phase gives the ripple from line to line.\n"                              \
    "float wobble(vec2 curved_uv, float line_phase) {\n"                                                               \
    "    float x = sin(0.1 * time + 13.0 * curved_uv.y) * sin(0.23 * time + 19.0 * curved_uv.y)\n"                     \
    "        * sin(0.3 + 0.11 * time + 23.0 * curved_uv.y) * 0.0012;\n"                                                \
    "    x = x + 0.25 * sin(line_phase) / resolution.x;\n"                                                             \
    "    return x * 0.2;\n"                                                                                            \
    "}\n"                                                                                                              \
    "\n"                                                                                                               \
    "// Each channel from its own spot of the picture around at, shifted by x.\n"                                      \
    "vec3 picture(vec2 at, float x, vec2 red, vec2 green, vec2 blue) {\n"                                              \
    "    vec3 col;\n"                                                                                                  \
    "    col.r = tsample(backbuffer, vec2(at.x + x + red.x, at.y + red.y)).r + 0.02;\n"                                \
    "    col.g = tsample(backbuffer, vec2(at.x + x + green.x, at.y + green.y)).g + 0.02;\n"                            \
    "    col.b = tsample(backbuffer, vec2(at.x + x + blue.x, at.y + blue.y)).b + 0.02;\n"                              \
    "    return col;\n"                                                                                                \
    "}\n"                                                                                                              \
    "\n"                                                                                                               \
    "// Three drifting copies of the blurred picture around at, stronger where col is bright.\n"                       \
    "vec3 ghosts(vec3 col, float x, vec2 curved_uv, vec2 at, float strength, vec3 reach) {\n"                          \
    "    float L = clamp(0.299 * col.r + 0.587 * col.g + 0.114 * col.b, 0.0, 1.0);\n"                                  \
    "    float i = 0.85 * L * L + 0.15;\n"                                                                             \
    "    vec3 r = tsample(blurbuffer, vec2(x - 0.014, -0.027) * reach.x\n"                                             \
    "        + 0.007 * vec2(0.35 * sin(1.0 / 7.0 + 15.0 * curved_uv.y + 0.9 * time),\n"                                \
    "                       0.35 * sin(2.0 / 7.0 + 10.0 * curved_uv.y + 1.37 * time))\n"                               \
    "        + vec2(at.x + 0.001, at.y + 0.001)) * vec3(0.5, 0.25, 0.25);\n"                                           \
    "    vec3 gr = tsample(blurbuffer, vec2(x - 0.019, -0.020) * reach.y\n"                                            \
    "        + 0.007 * vec2(0.35 * cos(1.0 / 9.0 + 15.0 * curved_uv.y + 0.5 * time),\n"                                \
    "                       0.35 * sin(2.0 / 9.0 + 10.0 * curved_uv.y + 1.50 * time))\n"                               \
    "        + vec2(at.x, at.y - 0.002)) * vec3(0.25, 0.5, 0.25);\n"                                                   \
    "    vec3 b = tsample(blurbuffer, vec2(x - 0.017, -0.003) * reach.z\n"                                             \
    "        + 0.007 * vec2(0.35 * sin(2.0 / 3.0 + 15.0 * curved_uv.y + 0.7 * time),\n"                                \
    "                       0.35 * cos(2.0 / 3.0 + 10.0 * curved_uv.y + 1.63 * time))\n"                               \
    "        + vec2(at.x - 0.002, at.y)) * vec3(0.25, 0.25, 0.5);\n"                                                   \
    "    vec3 rc = clamp(3.0 * r, 0.0, 1.0);\n"                                                                        \
    "    vec3 gc = clamp(3.0 * gr, 0.0, 1.0);\n"                                                                       \
    "    vec3 bc = clamp(3.0 * b, 0.0, 1.0);\n"                                                                        \
    "    return col + strength * (1.0 - 0.299) * rc * rc * i + strength * (1.0 - 0.587) * gc * gc * i\n"               \
    "        + strength * (1.0 - 0.114) * bc * bc * i;\n"                                                              \
    "}\n"                                                                                                              \
    "\n"                                                                                                               \
    "// Level curve, vignette, scanlines (moved by scan_roll), shadow mask, tone map,\n"                               \
    "// noise and flicker; black outside the curved picture.\n"                                                        \
    "vec3 tube(vec3 col, vec2 curved_uv, float scan_roll) {\n"                                                         \
    "    col = col * vec3(0.95, 1.05, 0.95);\n"                                                                        \
    "    vec3 c2 = col * col;\n"                                                                                       \
    "    col = clamp(1.3 * col + 0.75 * c2 + 1.25 * c2 * c2 * col, 0.0, 10.0);\n"                                      \
    "\n"                                                                                                               \
    "    float v = 0.1 + 16.0 * curved_uv.x * curved_uv.y * (1.0 - curved_uv.x) * (1.0 - curved_uv.y);\n"              \
    "    col = col * 1.3 * sqrt(v);\n"                                                                                 \
    "\n"                                                                                                               \
    "    float s = clamp(0.35 + 0.18 * sin(scan_roll + curved_uv.y * resolution.y * 1.5), 0.0, 1.0);\n"                \
    "    col = col * pow(s, 0.9);\n"                                                                                   \
    "\n"                                                                                                               \
    "    col = col * (1.0 - 0.23 * clamp(mod(gl_FragCoord.x, 3.0) / 2.0, 0.0, 1.0));\n"                                \
    "\n"                                                                                                               \
    "    col = filmic(col);\n"                                                                                         \
    "\n"                                                                                                               \
    "    vec2 seed = curved_uv * resolution;\n"                                                                        \
    "    col = col - 0.015 * pow(vec3(rand(seed + time), rand(seed + 2.0 * time), rand(seed + 3.0 * time)),\n"         \
    "                            vec3(1.5));\n"                                                                        \
    "\n"                                                                                                               \
    "    col = col * (1.0 - 0.004 * (0.5 * sin(50.0 * time + 2.0 * curved_uv.y) + 0.5));\n"                            \
    "\n"                                                                                                               \
    "    if (curved_uv.x < 0.0 || curved_uv.x > 1.0 || curved_uv.y < 0.0 || curved_uv.y > 1.0)\n"                      \
    "        col = vec3(0.0);\n"                                                                                       \
    "    return col;\n"                                                                                                \
    "}\n"                                                                                                              \
    "\n"

// The quick way through the same passes (crtsim_fast.cpp). Everything the
// crt program works out from the window position alone, for one time, is
// drawn once per window size into three static textures:
//   static0 = (wobble x, red ghost offset, green ghost offset x)
//   static1 = (green ghost offset y, blue ghost offset, tube gain)
//   static2 = (frame colour already weighted, weight of the tube picture)
// Ghost offsets are relative to the sample base; the tube gain is vignette,
// scanline and shadow mask together; the weight carries the flicker, the
// frame's coverage and its darkening, and is 0 outside the curved picture.
// The noise stays in the per-frame program: it hashes the exact curved
// coordinate, which only the window pass rasterises the same way.
#define CRTSIM_GLSL_STATIC_STEPS                                                                                       \
    "void ghost_offsets(float x, vec2 curved_uv, vec3 reach, out vec2 r, out vec2 g, out vec2 b) {\n"                  \
    "    r = vec2(x - 0.014, -0.027) * reach.x\n"                                                                      \
    "        + 0.007 * vec2(0.35 * sin(1.0 / 7.0 + 15.0 * curved_uv.y + 0.9 * time),\n"                                \
    "                       0.35 * sin(2.0 / 7.0 + 10.0 * curved_uv.y + 1.37 * time))\n"                               \
    "        + vec2(0.001, 0.001);\n"                                                                                  \
    "    g = vec2(x - 0.019, -0.020) * reach.y\n"                                                                      \
    "        + 0.007 * vec2(0.35 * cos(1.0 / 9.0 + 15.0 * curved_uv.y + 0.5 * time),\n"                                \
    "                       0.35 * sin(2.0 / 9.0 + 10.0 * curved_uv.y + 1.50 * time))\n"                               \
    "        + vec2(0.0, -0.002);\n"                                                                                   \
    "    b = vec2(x - 0.017, -0.003) * reach.z\n"                                                                      \
    "        + 0.007 * vec2(0.35 * sin(2.0 / 3.0 + 15.0 * curved_uv.y + 0.7 * time),\n"                                \
    "                       0.35 * cos(2.0 / 3.0 + 10.0 * curved_uv.y + 1.63 * time))\n"                               \
    "        + vec2(-0.002, 0.0);\n"                                                                                   \
    "}\n"                                                                                                              \
    "\n"                                                                                                               \
    "// Vignette, scanlines and shadow mask: what tube() multiplies in between the\n"                                  \
    "// level curve and the tone map.\n"                                                                               \
    "float tube_gain(vec2 curved_uv, float scan_roll) {\n"                                                             \
    "    float v = 0.1 + 16.0 * curved_uv.x * curved_uv.y * (1.0 - curved_uv.x) * (1.0 - curved_uv.y);\n"              \
    "    float s = clamp(0.35 + 0.18 * sin(scan_roll + curved_uv.y * resolution.y * 1.5), 0.0, 1.0);\n"                \
    "    return 1.3 * sqrt(v) * pow(s, 0.9) * (1.0 - 0.23 * clamp(mod(gl_FragCoord.x, 3.0) / 2.0, 0.0, 1.0));\n"       \
    "}\n"                                                                                                              \
    "\n"                                                                                                               \
    "// The flicker, or 0 outside the curved picture.\n"                                                               \
    "float tube_flicker(vec2 curved_uv) {\n"                                                                           \
    "    if (curved_uv.x < 0.0 || curved_uv.x > 1.0 || curved_uv.y < 0.0 || curved_uv.y > 1.0)\n"                      \
    "        return 0.0;\n"                                                                                            \
    "    return 1.0 - 0.004 * (0.5 * sin(50.0 * time + 2.0 * curved_uv.y) + 0.5);\n"                                   \
    "}\n"                                                                                                              \
    "\n"

// The per-frame program's steps over the static textures. At time 0 the
// three noise values of tube() are one; its seed is still written as tube()
// has it, seed + time: the driver fuses and reorders multiplies by how the
// products are used, and the hash magnifies the last bit.
#define CRTSIM_GLSL_FAST_STEPS                                                                                         \
    "uniform sampler2D static0;\n"                                                                                     \
    "uniform sampler2D static1;\n"                                                                                     \
    "uniform sampler2D static2;\n"                                                                                     \
    "uniform vec2 static_size;\n"                                                                                      \
    "\n"                                                                                                               \
    "vec3 fast_ghosts(vec3 col, vec2 at, vec2 r_off, vec2 g_off, vec2 b_off, float strength) {\n"                      \
    "    float L = clamp(0.299 * col.r + 0.587 * col.g + 0.114 * col.b, 0.0, 1.0);\n"                                  \
    "    float i = 0.85 * L * L + 0.15;\n"                                                                             \
    "    vec3 r = tsample(blurbuffer, at + r_off) * vec3(0.5, 0.25, 0.25);\n"                                          \
    "    vec3 gr = tsample(blurbuffer, at + g_off) * vec3(0.25, 0.5, 0.25);\n"                                         \
    "    vec3 b = tsample(blurbuffer, at + b_off) * vec3(0.25, 0.25, 0.5);\n"                                          \
    "    vec3 rc = clamp(3.0 * r, 0.0, 1.0);\n"                                                                        \
    "    vec3 gc = clamp(3.0 * gr, 0.0, 1.0);\n"                                                                       \
    "    vec3 bc = clamp(3.0 * b, 0.0, 1.0);\n"                                                                        \
    "    return col + strength * (1.0 - 0.299) * rc * rc * i + strength * (1.0 - 0.587) * gc * gc * i\n"               \
    "        + strength * (1.0 - 0.114) * bc * bc * i;\n"                                                              \
    "}\n"                                                                                                              \
    "\n"                                                                                                               \
    "vec3 fast_tube(vec3 col, vec2 curved_uv, float gain, vec4 cover) {\n"                                             \
    "    col = col * vec3(0.95, 1.05, 0.95);\n"                                                                        \
    "    vec3 c2 = col * col;\n"                                                                                       \
    "    col = clamp(1.3 * col + 0.75 * c2 + 1.25 * c2 * c2 * col, 0.0, 10.0);\n"                                      \
    "    col = filmic(col * gain);\n"                                                                                  \
    "    vec2 seed = curved_uv * resolution;\n"                                                                        \
    "    col = col - 0.015 * pow(rand(seed + time), 1.5);\n"                                                           \
    "    return cover.a * max(col, 0.0) + cover.rgb;\n"                                                                \
    "}\n"                                                                                                              \
    "\n"

// The window pass after the CPU's buffer passes (crtsim_cpu_passes.h), for
// software renderers, over the static textures: the picture's three reads
// come from textures whose texels each hold a 2x2 block of one channel, one
// point read each in place of a filtered read, and the gamma is a
// polynomial. The noise comes from a texture too: the noise program is
// drawn into the window over the very quad of the window pass, so the hash
// sees the coordinates the straight pass sees to the last bit (a target of
// another size or orientation rasterises them a little differently), and is
// copied out once per window size. Its inputs and gamma come first; then the emulator's
// picture_spot (tube coordinate to texture coordinate) and light (texture
// value to linear light, with gamma22).
#define CRTSIM_GLSL_SOFTWARE_INPUTS                                                                                    \
    "uniform sampler2D noise;\n"                                                                                       \
    "uniform sampler2D picture_r;\n"                                                                                   \
    "uniform sampler2D picture_g;\n"                                                                                   \
    "uniform sampler2D picture_b;\n"                                                                                   \
    "uniform vec2 picture_size;\n"                                                                                     \
    "\n"                                                                                                               \
    "// x^2.2 for x in 0..1, within 4.1e-5: the tube's gamma without pow().\n"                                         \
    "vec3 gamma22(vec3 x) {\n"                                                                                         \
    "    return x * (-0.005455264 + x * (0.6106464 + x * (0.8689316 + x * (-0.9230372\n"                               \
    "        + x * (0.6270116 + x * -0.1781382)))));\n"                                                                \
    "}\n"                                                                                                              \
    "\n"

// tube()'s three noise values at one spot, before their scale: the seed is
// used three times, as in tube(), since the driver fuses a product used once
// into the sum after it, and the hash magnifies the last bit.
#define CRTSIM_GLSL_NOISE                                                                                              \
    "pow(vec3(rand(curved_uv * resolution + time), rand(curved_uv * resolution + 2.0 * time),\n"                       \
    "                   rand(curved_uv * resolution + 3.0 * time)), vec3(1.5))"

// The rest of the software window pass, after the emulator's picture_spot
// and light.
#define CRTSIM_GLSL_SOFTWARE_STEPS                                                                                     \
    "// One channel of the picture at texture coordinate at, filtered as a linear\n"                                   \
    "// sampler with a transparent border filters it: the texel of q below and\n"                                      \
    "// left of at holds the 2x2 texels around it (q is the picture two texels\n"                                      \
    "// larger all round).\n"                                                                                          \
    "float picture_channel(sampler2D q, vec2 at) {\n"                                                                  \
    "    vec2 u = at * picture_size - 0.5;\n"                                                                          \
    "    vec2 i = floor(u);\n"                                                                                         \
    "    vec2 f = u - i;\n"                                                                                            \
    "    vec4 t = SAMPLE2D(q, (i + 2.5) / (picture_size + 3.0));\n"                                                    \
    "    vec2 row = t.xz + f.x * (t.yw - t.xz);\n"                                                                     \
    "    return row.x + f.y * (row.y - row.x);\n"                                                                      \
    "}\n"                                                                                                              \
    "\n"                                                                                                               \
    "// picture() over the three channel textures.\n"                                                                  \
    "vec3 software_picture(vec2 at, float x, vec2 red, vec2 green, vec2 blue) {\n"                                     \
    "    vec3 s;\n"                                                                                                    \
    "    s.r = picture_channel(picture_r, picture_spot(vec2(at.x + x + red.x, at.y + red.y)));\n"                      \
    "    s.g = picture_channel(picture_g, picture_spot(vec2(at.x + x + green.x, at.y + green.y)));\n"                  \
    "    s.b = picture_channel(picture_b, picture_spot(vec2(at.x + x + blue.x, at.y + blue.y)));\n"                    \
    "    return light(s) + 0.02;\n"                                                                                    \
    "}\n"                                                                                                              \
    "\n"                                                                                                               \
    "vec3 software_ghosts(vec3 col, vec2 at, vec2 r_off, vec2 g_off, vec2 b_off, float strength) {\n"                  \
    "    float L = clamp(0.299 * col.r + 0.587 * col.g + 0.114 * col.b, 0.0, 1.0);\n"                                  \
    "    float i = 0.85 * L * L + 0.15;\n"                                                                             \
    "    vec3 r = light(SAMPLE2D(blurbuffer, picture_spot(at + r_off)).rgb) * vec3(0.5, 0.25, 0.25);\n"                \
    "    vec3 gr = light(SAMPLE2D(blurbuffer, picture_spot(at + g_off)).rgb) * vec3(0.25, 0.5, 0.25);\n"               \
    "    vec3 b = light(SAMPLE2D(blurbuffer, picture_spot(at + b_off)).rgb) * vec3(0.25, 0.25, 0.5);\n"                \
    "    vec3 rc = clamp(3.0 * r, 0.0, 1.0);\n"                                                                        \
    "    vec3 gc = clamp(3.0 * gr, 0.0, 1.0);\n"                                                                       \
    "    vec3 bc = clamp(3.0 * b, 0.0, 1.0);\n"                                                                        \
    "    return col + strength * (1.0 - 0.299) * rc * rc * i + strength * (1.0 - 0.587) * gc * gc * i\n"               \
    "        + strength * (1.0 - 0.114) * bc * bc * i;\n"                                                              \
    "}\n"                                                                                                              \
    "\n"                                                                                                               \
    "vec3 software_tube(vec3 col, float gain, vec3 noise, vec4 cover) {\n"                                             \
    "    col = col * vec3(0.95, 1.05, 0.95);\n"                                                                        \
    "    vec3 c2 = col * col;\n"                                                                                       \
    "    col = clamp(1.3 * col + 0.75 * c2 + 1.25 * c2 * c2 * col, 0.0, 10.0);\n"                                      \
    "    col = filmic(col * gain);\n"                                                                                  \
    "    return cover.a * max(col - noise, 0.0) + cover.rgb;\n"                                                        \
    "}\n"                                                                                                              \
    "\n"

// The frame program's inputs: the static texture with the frame's colour.
#define CRTSIM_GLSL_FRAME_ONLY                                                                                         \
    "uniform sampler2D static2;\n"                                                                                     \
    "uniform vec2 static_size;\n"

// The small blur (scale 0.17) reaches less than a texel either side, so its
// nine linear taps are three texels with these weights (blur = one texel).
#define CRTSIM_GLSL_SOFT_BLUR                                                                                          \
    "uniform vec2 blur;\n"                                                                                             \
    "uniform sampler2D BLUR_SOURCE;\n"                                                                                 \
    "void main() {\n"                                                                                                  \
    "    FRAG_COLOR = 0.7739459459 * SAMPLE2D(BLUR_SOURCE, uv)\n"                                                      \
    "        + 0.1130270270 * (SAMPLE2D(BLUR_SOURCE, uv - blur) + SAMPLE2D(BLUR_SOURCE, uv + blur));\n"                \
    "}\n"
