#include "display/crtsim_cpu_window.h"

#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Where each channel's picture read starts from the wobbled spot (the
// window program's red, green and blue arguments).
static const float crtsim_window_picture_x[CRTSIM_CPU_CHANNELS] = {0.0009f, 0.0f, -0.0015f};
static const float crtsim_window_picture_y[CRTSIM_CPU_CHANNELS] = {0.0009f, -0.0011f, 0.0f};
// The ghosts' strength times each one's (1 - luma weight), as the program
// folds them.
static const float crtsim_window_ghost_strength[CRTSIM_CPU_GHOSTS] = {0.15f * (1.0f - 0.299f), 0.15f * (1.0f - 0.587f),
                                                                      0.15f * (1.0f - 0.114f)};

// The blur with its transparent ring: one texel left and below, two right
// and above, so that a read clamped to the ring's far side still has a
// texel beyond it.
static int32_t crtsim_window_blur_width(int32_t picture_width)
{
    return picture_width + 3;
}

void crtsim_cpu_window_free(crtsim_cpu_window_t* window)
{
    free(window->spot_x);
    free(window->spot_y);
    for (int g = 0; g < CRTSIM_CPU_GHOSTS; ++g) {
        free(window->ghost_texel[g]);
        free(window->ghost_fraction[g]);
    }
    free(window->gain);
    for (uint16_t* c : window->cover)
        free(c);
    free(window->noise);
    free(window->blur);
    free(window->pixels);
    memset(window, 0, sizeof(*window));
}

bool crtsim_cpu_window_resize(crtsim_cpu_window_t* window, int32_t x0, int32_t y0, int32_t width, int32_t height,
                              int32_t picture_width, int32_t picture_height)
{
    crtsim_cpu_window_free(window);
    if (width < 1 || height < 1 || width > 16384 || height > 16384 || picture_width < 1 || picture_height < 1 ||
        picture_width > 16384 || picture_height > 16384)
        return false;
    const int32_t stride = (width + 3) & ~3;
    const size_t n = (size_t)stride * (size_t)height;
    // Zero-filled: the pixels past a row's end weigh nothing and cover
    // nothing.
    window->spot_x = (float*)calloc(n, sizeof(float));
    window->spot_y = (float*)calloc(n, sizeof(float));
    bool ok = window->spot_x && window->spot_y;
    for (int g = 0; g < CRTSIM_CPU_GHOSTS; ++g) {
        window->ghost_texel[g] = (int32_t*)calloc(n, sizeof(int32_t));
        window->ghost_fraction[g] = (uint16_t*)calloc(n, sizeof(uint16_t));
        ok = ok && window->ghost_texel[g] && window->ghost_fraction[g];
    }
    window->gain = (uint16_t*)calloc(n, sizeof(uint16_t));
    ok = ok && window->gain;
    for (uint16_t*& c : window->cover) {
        c = (uint16_t*)calloc(n, sizeof(uint16_t));
        ok = ok && c;
    }
    window->noise = (uint8_t*)calloc(n, 4);
    window->blur = (uint8_t*)calloc((size_t)crtsim_window_blur_width(picture_width) * ((size_t)picture_height + 3), 4);
    window->pixels = (uint8_t*)malloc(n * 4);
    ok = ok && window->noise && window->blur && window->pixels;
    if (!ok) {
        fprintf(stderr, "crtsim: no memory for the %dx%d window pass on the CPU\n", (int)width, (int)height);
        crtsim_cpu_window_free(window);
        return false;
    }
    window->x0 = x0;
    window->y0 = y0;
    window->width = width;
    window->height = height;
    window->stride = stride;
    window->picture_width = picture_width;
    window->picture_height = picture_height;
    return true;
}

// A half float's bits for a value the static textures hold, which is one
// already: exact for those, cut towards zero for others, the largest
// finite half for anything beyond (infinities and NaNs included).
static uint16_t crtsim_window_half(float value)
{
    uint32_t bits;
    memcpy(&bits, &value, sizeof(bits));
    const uint16_t sign = (uint16_t)((bits >> 16) & 0x8000u);
    const uint32_t magnitude = bits & 0x7FFFFFFFu;
    if (magnitude >= 0x477FE000u) // 65504 and up
        return (uint16_t)(sign | 0x7BFFu);
    if (magnitude < 0x38800000u) // under 2^-14: a subnormal half, in 2^-24 steps
        return (uint16_t)(sign | (uint16_t)(fabsf(value) * 16777216.0f));
    return (uint16_t)(sign | ((magnitude - 0x38000000u) >> 13));
}

[[maybe_unused]] static float crtsim_window_float(uint16_t half)
{
    const uint32_t bits = (uint32_t)(half & 0x7FFFu) << 13;
    float magnitude;
    memcpy(&magnitude, &bits, sizeof(magnitude));
    magnitude *= 0x1p112f;
    return (half & 0x8000u) ? -magnitude : magnitude;
}

// The tube's bend as the window program has it.
static void crtsim_window_curve(float u, float v, float* cu, float* cv)
{
    float px = (u - 0.5f) * 2.0f;
    float py = (v - 0.5f) * 2.0f;
    px = px * 1.049f;
    py = py * 1.042f;
    px = px - -0.008f;
    py = py - 0.008f;
    const float ay = fabsf(py) / 5.0f;
    px = px * (1.0f + ay * ay);
    const float ax = fabsf(px) / 4.0f;
    py = py * (1.0f + ax * ax);
    *cu = px / 2.0f + 0.5f;
    *cv = py / 2.0f + 0.5f;
}

// A filtered read of the blur with its transparent border at tube
// coordinate (x, y): the texel below left in the ringed blur and 8-bit
// fractions. Reads beyond the ring land on its transparent texels.
static void crtsim_window_ghost(const crtsim_cpu_window_t* window, float x, float y, int32_t* texel, uint16_t* fraction)
{
    const int32_t w = window->picture_width, h = window->picture_height;
    const float u = x * (float)w - 0.5f;
    const float v = (1.0f - y) * (float)h - 0.5f;
    int32_t iu, iv, fu = 0, fv = 0;
    if (!(u >= -1.0f))
        iu = -1;
    else if (!(u < (float)w))
        iu = w;
    else {
        const float f = floorf(u);
        iu = (int32_t)f;
        fu = (int32_t)((u - f) * 256.0f);
    }
    if (!(v >= -1.0f))
        iv = -1;
    else if (!(v < (float)h))
        iv = h;
    else {
        const float f = floorf(v);
        iv = (int32_t)f;
        fv = (int32_t)((v - f) * 256.0f);
    }
    fu = fu > 255 ? 255 : fu;
    fv = fv > 255 ? 255 : fv;
    *texel = (iv + 1) * crtsim_window_blur_width(w) + iu + 1;
    *fraction = (uint16_t)(fu | fv << 8);
}

void crtsim_cpu_window_set_row(crtsim_cpu_window_t* window, int32_t row, const float* const statics[3],
                               const uint8_t* noise, const float tube[4])
{
    if (row < 0 || row >= window->height)
        return;
    const float py = (float)(window->y0 + row) + 0.5f;
    const float v = (py - tube[1]) / (tube[3] - tube[1]);
    for (int32_t i = 0; i < window->width; ++i) {
        const size_t at = (size_t)row * window->stride + i;
        const float* s0 = statics[0] + (size_t)i * 4;
        const float* s1 = statics[1] + (size_t)i * 4;
        const float* s2 = statics[2] + (size_t)i * 4;
        const float u = ((float)(window->x0 + i) + 0.5f - tube[0]) / (tube[2] - tube[0]);
        float cu, cv;
        crtsim_window_curve(u, v, &cu, &cv);
        cu = 0.6f * cu + 0.4f * u;
        cv = 0.6f * cv + 0.4f * v;
        window->spot_x[at] = cu + s0[0];
        window->spot_y[at] = cv;
        const float offsets[CRTSIM_CPU_GHOSTS][2] = {{s0[1], s0[2]}, {s0[3], s1[0]}, {s1[1], s1[2]}};
        for (int g = 0; g < CRTSIM_CPU_GHOSTS; ++g)
            crtsim_window_ghost(window, cu + offsets[g][0], cv + offsets[g][1], &window->ghost_texel[g][at],
                                &window->ghost_fraction[g][at]);
        window->gain[at] = crtsim_window_half(s1[3]);
        for (int c = 0; c < 4; ++c)
            window->cover[c][at] = crtsim_window_half(s2[c]);
        memcpy(window->noise + at * 4, noise + (size_t)i * 4, 4);
    }
}

// The frame's inputs for the rows of one band.
typedef struct crtsim_window_job_t {
    crtsim_cpu_window_t* window;
    const crtsim_cpu_passes_t* passes;
    float modulate[3];
} crtsim_window_job_t;

static inline float crtsim_window_gamma22(float x)
{
    return x * (-0.005455264f +
                x * (0.6106464f + x * (0.8689316f + x * (-0.9230372f + x * (0.6270116f + x * -0.1781382f)))));
}

static inline float crtsim_window_clamp(float x, float lo, float hi)
{
    return x < lo ? lo : (x > hi ? hi : x);
}

static inline float crtsim_window_filmic(float v)
{
    const float t = v - 0.004f > 0.0f ? v - 0.004f : 0.0f;
    return t * (6.2f * t + 0.5f) / (t * (6.2f * t + 1.7f) + 0.06f);
}

static inline uint32_t crtsim_window_byte(float v)
{
    return (uint32_t)(crtsim_window_clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

// One channel of the picture at tube coordinate (x, y), as the program's
// picture_channel reads its block texture.
[[maybe_unused]] static float crtsim_window_picture(const uint8_t* blocks, int32_t w, int32_t h, float x, float y)
{
    float u = x * (float)w - 0.5f;
    float v = (1.0f - y) * (float)h - 0.5f;
    u = crtsim_window_clamp(u == u ? u : -4.0f, -4.0f, (float)w + 4.0f);
    v = crtsim_window_clamp(v == v ? v : -4.0f, -4.0f, (float)h + 4.0f);
    const float iu = floorf(u), iv = floorf(v);
    const float fu = u - iu, fv = v - iv;
    const int32_t bx = (int32_t)crtsim_window_clamp(iu + 2.0f, 0.0f, (float)w + 2.0f);
    const int32_t by = (int32_t)crtsim_window_clamp(iv + 2.0f, 0.0f, (float)h + 2.0f);
    const uint8_t* t = blocks + ((size_t)by * (size_t)(w + 3) + (size_t)bx) * 4;
    const float rx = (float)t[0] + fu * ((float)t[1] - (float)t[0]);
    const float ry = (float)t[2] + fu * ((float)t[3] - (float)t[2]);
    return (rx + fv * (ry - rx)) * (1.0f / 255.0f);
}

// One window pixel, the program's steps one value at a time.
[[maybe_unused]] static uint32_t crtsim_window_pixel(const crtsim_cpu_window_t* window,
                                                     const crtsim_cpu_passes_t* passes, const float modulate[3],
                                                     size_t at)
{
    float cover[4];
    for (int c = 0; c < 4; ++c)
        cover[c] = crtsim_window_float(window->cover[c][at]);
    float col[3];
    if (cover[3] != 0.0f) {
        const int32_t w = window->picture_width, h = window->picture_height;
        for (int c = 0; c < 3; ++c)
            col[c] = crtsim_window_gamma22(crtsim_window_picture(passes->picture_blocks[c], w, h,
                                                                 window->spot_x[at] + crtsim_window_picture_x[c],
                                                                 window->spot_y[at] + crtsim_window_picture_y[c])) *
                         1.25f +
                     0.02f;
        const float l = crtsim_window_clamp(0.299f * col[0] + 0.587f * col[1] + 0.114f * col[2], 0.0f, 1.0f);
        const float brightness = 0.85f * l * l + 0.15f;
        const size_t row = (size_t)crtsim_window_blur_width(w) * 4;
        for (int g = 0; g < CRTSIM_CPU_GHOSTS; ++g) {
            const uint8_t* p = window->blur + (size_t)window->ghost_texel[g][at] * 4;
            const float fx = (float)(window->ghost_fraction[g][at] & 0xFF) * (1.0f / 256.0f);
            const float fy = (float)(window->ghost_fraction[g][at] >> 8) * (1.0f / 256.0f);
            for (int c = 0; c < 3; ++c) {
                const float r0 = (float)p[c] + fx * ((float)p[4 + c] - (float)p[c]);
                const float r1 = (float)p[row + c] + fx * ((float)p[row + 4 + c] - (float)p[row + c]);
                const float s = (r0 + fy * (r1 - r0)) * (1.0f / 255.0f);
                const float ghost = crtsim_window_gamma22(s) * 1.25f * (c == g ? 0.5f : 0.25f);
                const float gc = crtsim_window_clamp(3.0f * ghost, 0.0f, 1.0f);
                col[c] = col[c] + crtsim_window_ghost_strength[g] * gc * gc * brightness;
            }
        }
        const float gain = crtsim_window_float(window->gain[at]);
        static const float level[3] = {0.95f, 1.05f, 0.95f};
        for (int c = 0; c < 3; ++c) {
            float v = col[c] * level[c];
            const float v2 = v * v;
            v = crtsim_window_clamp(1.3f * v + 0.75f * v2 + 1.25f * v2 * v2 * v, 0.0f, 10.0f);
            v = crtsim_window_filmic(v * gain);
            const float noise = 0.015f * ((float)window->noise[at * 4 + c] * (1.0f / 255.0f));
            v = v - noise;
            col[c] = cover[3] * (v > 0.0f ? v : 0.0f) + cover[c];
        }
    } else {
        for (int c = 0; c < 3; ++c)
            col[c] = cover[c];
    }
    return crtsim_window_byte(col[0] * modulate[0]) | crtsim_window_byte(col[1] * modulate[1]) << 8 |
           crtsim_window_byte(col[2] * modulate[2]) << 16 | 0xFF000000u;
}

#if defined(__SSE2__)
static inline __m128 crtsim_window_gamma22_x4(__m128 x)
{
    __m128 p = _mm_add_ps(_mm_set1_ps(0.6270116f), _mm_mul_ps(x, _mm_set1_ps(-0.1781382f)));
    p = _mm_add_ps(_mm_set1_ps(-0.9230372f), _mm_mul_ps(x, p));
    p = _mm_add_ps(_mm_set1_ps(0.8689316f), _mm_mul_ps(x, p));
    p = _mm_add_ps(_mm_set1_ps(0.6106464f), _mm_mul_ps(x, p));
    p = _mm_add_ps(_mm_set1_ps(-0.005455264f), _mm_mul_ps(x, p));
    return _mm_mul_ps(x, p);
}

static inline __m128 crtsim_window_float_x4(const uint16_t* halves)
{
    const __m128i h = _mm_unpacklo_epi16(_mm_loadl_epi64((const __m128i*)halves), _mm_setzero_si128());
    const __m128i magnitude = _mm_slli_epi32(_mm_and_si128(h, _mm_set1_epi32(0x7FFF)), 13);
    const __m128i sign = _mm_slli_epi32(_mm_and_si128(h, _mm_set1_epi32(0x8000)), 16);
    const __m128 f = _mm_mul_ps(_mm_castsi128_ps(magnitude), _mm_set1_ps(0x1p112f));
    return _mm_or_ps(f, _mm_castsi128_ps(sign));
}

static inline __m128 crtsim_window_clamp_x4(__m128 x, __m128 lo, __m128 hi)
{
    return _mm_min_ps(_mm_max_ps(x, lo), hi);
}

// Byte `k` of each lane as a float.
static inline __m128 crtsim_window_lane_byte(__m128i v, int k)
{
    switch (k) {
    case 0:
        return _mm_cvtepi32_ps(_mm_and_si128(v, _mm_set1_epi32(0xFF)));
    case 1:
        return _mm_cvtepi32_ps(_mm_and_si128(_mm_srli_epi32(v, 8), _mm_set1_epi32(0xFF)));
    case 2:
        return _mm_cvtepi32_ps(_mm_and_si128(_mm_srli_epi32(v, 16), _mm_set1_epi32(0xFF)));
    default:
        return _mm_cvtepi32_ps(_mm_srli_epi32(v, 24));
    }
}

// Four 32-bit texels of `texels`, at the four indexes plus offset.
static inline __m128i crtsim_window_gather(const uint8_t* texels, const int32_t index[4], int32_t offset)
{
    uint32_t t[4];
    for (int k = 0; k < 4; ++k)
        memcpy(&t[k], texels + (size_t)(index[k] + offset) * 4, 4);
    return _mm_set_epi32((int)t[3], (int)t[2], (int)t[1], (int)t[0]);
}

static inline __m128 crtsim_window_picture_x4(const uint8_t* blocks, int32_t w, int32_t h, __m128 x, __m128 y)
{
    const __m128 fw = _mm_set1_ps((float)w), fh = _mm_set1_ps((float)h);
    const __m128 half = _mm_set1_ps(0.5f);
    __m128 u = _mm_sub_ps(_mm_mul_ps(x, fw), half);
    __m128 v = _mm_sub_ps(_mm_mul_ps(_mm_sub_ps(_mm_set1_ps(1.0f), y), fh), half);
    // NaN-safe: max gives its second operand for a NaN.
    const __m128 low = _mm_set1_ps(-4.0f), eight = _mm_set1_ps(8.0f);
    u = _mm_min_ps(_mm_max_ps(u, low), _mm_set1_ps((float)w + 4.0f));
    v = _mm_min_ps(_mm_max_ps(v, low), _mm_set1_ps((float)h + 4.0f));
    const __m128 iu = _mm_sub_ps(_mm_cvtepi32_ps(_mm_cvttps_epi32(_mm_add_ps(u, eight))), eight);
    const __m128 iv = _mm_sub_ps(_mm_cvtepi32_ps(_mm_cvttps_epi32(_mm_add_ps(v, eight))), eight);
    const __m128 fu = _mm_sub_ps(u, iu), fv = _mm_sub_ps(v, iv);
    const __m128 two = _mm_set1_ps(2.0f), zero = _mm_setzero_ps();
    const __m128 bx = crtsim_window_clamp_x4(_mm_add_ps(iu, two), zero, _mm_set1_ps((float)w + 2.0f));
    const __m128 by = crtsim_window_clamp_x4(_mm_add_ps(iv, two), zero, _mm_set1_ps((float)h + 2.0f));
    int32_t index[4];
    _mm_storeu_si128((__m128i*)index, _mm_cvttps_epi32(_mm_add_ps(bx, _mm_mul_ps(by, _mm_set1_ps((float)(w + 3))))));
    const __m128i t = crtsim_window_gather(blocks, index, 0);
    const __m128 t0 = crtsim_window_lane_byte(t, 0), t1 = crtsim_window_lane_byte(t, 1);
    const __m128 t2 = crtsim_window_lane_byte(t, 2), t3 = crtsim_window_lane_byte(t, 3);
    const __m128 rx = _mm_add_ps(t0, _mm_mul_ps(fu, _mm_sub_ps(t1, t0)));
    const __m128 ry = _mm_add_ps(t2, _mm_mul_ps(fu, _mm_sub_ps(t3, t2)));
    return _mm_mul_ps(_mm_add_ps(rx, _mm_mul_ps(fv, _mm_sub_ps(ry, rx))), _mm_set1_ps(1.0f / 255.0f));
}

static inline __m128i crtsim_window_bytes_x4(__m128 v)
{
    const __m128 c = crtsim_window_clamp_x4(v, _mm_setzero_ps(), _mm_set1_ps(1.0f));
    return _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(c, _mm_set1_ps(255.0f)), _mm_set1_ps(0.5f)));
}

// Four window pixels from `at` on, as crtsim_window_pixel works them out.
static void crtsim_window_pixels_x4(const crtsim_cpu_window_t* window, const crtsim_cpu_passes_t* passes,
                                    const __m128 modulate[3], size_t at)
{
    __m128 cover[4];
    for (int c = 0; c < 4; ++c)
        cover[c] = crtsim_window_float_x4(window->cover[c] + at);
    const __m128 zero = _mm_setzero_ps(), one = _mm_set1_ps(1.0f);
    __m128 col[3];
    if (_mm_movemask_ps(_mm_cmpneq_ps(cover[3], zero)) != 0) {
        const int32_t w = window->picture_width, h = window->picture_height;
        const __m128 sx = _mm_loadu_ps(window->spot_x + at), sy = _mm_loadu_ps(window->spot_y + at);
        for (int c = 0; c < 3; ++c) {
            const __m128 s = crtsim_window_picture_x4(passes->picture_blocks[c], w, h,
                                                      _mm_add_ps(sx, _mm_set1_ps(crtsim_window_picture_x[c])),
                                                      _mm_add_ps(sy, _mm_set1_ps(crtsim_window_picture_y[c])));
            col[c] = _mm_add_ps(_mm_mul_ps(crtsim_window_gamma22_x4(s), _mm_set1_ps(1.25f)), _mm_set1_ps(0.02f));
        }
        const __m128 luma =
            _mm_add_ps(_mm_add_ps(_mm_mul_ps(_mm_set1_ps(0.299f), col[0]), _mm_mul_ps(_mm_set1_ps(0.587f), col[1])),
                       _mm_mul_ps(_mm_set1_ps(0.114f), col[2]));
        const __m128 l = crtsim_window_clamp_x4(luma, zero, one);
        const __m128 brightness = _mm_add_ps(_mm_mul_ps(_mm_mul_ps(_mm_set1_ps(0.85f), l), l), _mm_set1_ps(0.15f));
        const int32_t row = crtsim_window_blur_width(w);
        const __m128i low_byte = _mm_set1_epi32(0xFF);
        const __m128 step = _mm_set1_ps(1.0f / 256.0f);
        for (int g = 0; g < CRTSIM_CPU_GHOSTS; ++g) {
            const int32_t* index = window->ghost_texel[g] + at;
            const __m128i f = _mm_unpacklo_epi16(_mm_loadl_epi64((const __m128i*)(window->ghost_fraction[g] + at)),
                                                 _mm_setzero_si128());
            const __m128 fx = _mm_mul_ps(_mm_cvtepi32_ps(_mm_and_si128(f, low_byte)), step);
            const __m128 fy = _mm_mul_ps(_mm_cvtepi32_ps(_mm_srli_epi32(f, 8)), step);
            const __m128i p00 = crtsim_window_gather(window->blur, index, 0);
            const __m128i p10 = crtsim_window_gather(window->blur, index, 1);
            const __m128i p01 = crtsim_window_gather(window->blur, index, row);
            const __m128i p11 = crtsim_window_gather(window->blur, index, row + 1);
            const __m128 strength = _mm_set1_ps(crtsim_window_ghost_strength[g]);
            for (int c = 0; c < 3; ++c) {
                const __m128 a = crtsim_window_lane_byte(p00, c), b = crtsim_window_lane_byte(p10, c);
                const __m128 d = crtsim_window_lane_byte(p01, c), e = crtsim_window_lane_byte(p11, c);
                const __m128 r0 = _mm_add_ps(a, _mm_mul_ps(fx, _mm_sub_ps(b, a)));
                const __m128 r1 = _mm_add_ps(d, _mm_mul_ps(fx, _mm_sub_ps(e, d)));
                const __m128 s =
                    _mm_mul_ps(_mm_add_ps(r0, _mm_mul_ps(fy, _mm_sub_ps(r1, r0))), _mm_set1_ps(1.0f / 255.0f));
                const __m128 ghost = _mm_mul_ps(_mm_mul_ps(crtsim_window_gamma22_x4(s), _mm_set1_ps(1.25f)),
                                                _mm_set1_ps(c == g ? 0.5f : 0.25f));
                const __m128 gc = crtsim_window_clamp_x4(_mm_mul_ps(_mm_set1_ps(3.0f), ghost), zero, one);
                col[c] = _mm_add_ps(col[c], _mm_mul_ps(_mm_mul_ps(_mm_mul_ps(strength, gc), gc), brightness));
            }
        }
        const __m128 gain = crtsim_window_float_x4(window->gain + at);
        const __m128i noise = _mm_loadu_si128((const __m128i*)(window->noise + at * 4));
        static const float level[3] = {0.95f, 1.05f, 0.95f};
        for (int c = 0; c < 3; ++c) {
            __m128 v = _mm_mul_ps(col[c], _mm_set1_ps(level[c]));
            const __m128 v2 = _mm_mul_ps(v, v);
            v = _mm_add_ps(_mm_add_ps(_mm_mul_ps(_mm_set1_ps(1.3f), v), _mm_mul_ps(_mm_set1_ps(0.75f), v2)),
                           _mm_mul_ps(_mm_mul_ps(_mm_mul_ps(_mm_set1_ps(1.25f), v2), v2), v));
            v = crtsim_window_clamp_x4(v, zero, _mm_set1_ps(10.0f));
            v = _mm_mul_ps(v, gain);
            const __m128 t = _mm_max_ps(_mm_sub_ps(v, _mm_set1_ps(0.004f)), zero);
            const __m128 t62 = _mm_mul_ps(_mm_set1_ps(6.2f), t);
            v = _mm_div_ps(_mm_mul_ps(t, _mm_add_ps(t62, _mm_set1_ps(0.5f))),
                           _mm_add_ps(_mm_mul_ps(t, _mm_add_ps(t62, _mm_set1_ps(1.7f))), _mm_set1_ps(0.06f)));
            const __m128 n = _mm_mul_ps(_mm_set1_ps(0.015f),
                                        _mm_mul_ps(crtsim_window_lane_byte(noise, c), _mm_set1_ps(1.0f / 255.0f)));
            v = _mm_max_ps(_mm_sub_ps(v, n), zero);
            col[c] = _mm_add_ps(_mm_mul_ps(cover[3], v), cover[c]);
        }
    } else {
        for (int c = 0; c < 3; ++c)
            col[c] = cover[c];
    }
    const __m128i r = crtsim_window_bytes_x4(_mm_mul_ps(col[0], modulate[0]));
    const __m128i g = crtsim_window_bytes_x4(_mm_mul_ps(col[1], modulate[1]));
    const __m128i b = crtsim_window_bytes_x4(_mm_mul_ps(col[2], modulate[2]));
    const __m128i rgba = _mm_or_si128(_mm_or_si128(r, _mm_slli_epi32(g, 8)),
                                      _mm_or_si128(_mm_slli_epi32(b, 16), _mm_set1_epi32((int)0xFF000000u)));
    _mm_storeu_si128((__m128i*)(window->pixels + at * 4), rgba);
}
#endif

static void crtsim_window_band(void* argument, int32_t band)
{
    const crtsim_window_job_t* job = (const crtsim_window_job_t*)argument;
    crtsim_cpu_window_t* window = job->window;
    const int32_t first = band == 0 ? 0 : window->height / 2;
    const int32_t end = band == 0 ? window->height / 2 : window->height;
#if defined(__SSE2__)
    __m128 modulate[3];
    for (int c = 0; c < 3; ++c)
        modulate[c] = _mm_set1_ps(job->modulate[c]);
    for (int32_t y = first; y < end; ++y)
        for (int32_t x = 0; x < window->stride; x += 4)
            crtsim_window_pixels_x4(window, job->passes, modulate, (size_t)y * window->stride + x);
#else
    for (int32_t y = first; y < end; ++y)
        for (int32_t x = 0; x < window->stride; ++x) {
            const size_t at = (size_t)y * window->stride + x;
            const uint32_t rgba = crtsim_window_pixel(window, job->passes, job->modulate, at);
            memcpy(window->pixels + at * 4, &rgba, 4);
        }
#endif
}

bool crtsim_cpu_window_draw(crtsim_cpu_window_t* window, crtsim_cpu_passes_t* passes, uint32_t modulate)
{
    const int32_t w = window->picture_width, h = window->picture_height;
    if (!window->pixels || passes->width != w || passes->height != h || !passes->blur_rgba)
        return false;
    // The blur inside its transparent ring.
    const int32_t ring_width = crtsim_window_blur_width(w);
    for (int32_t y = 0; y < h; ++y)
        memcpy(window->blur + ((size_t)(y + 1) * ring_width + 1) * 4, passes->blur_rgba + (size_t)y * w * 4,
               (size_t)w * 4);
    crtsim_window_job_t job;
    job.window = window;
    job.passes = passes;
    job.modulate[0] = (float)((modulate >> 16) & 0xFFu) / 255.0f;
    job.modulate[1] = (float)((modulate >> 8) & 0xFFu) / 255.0f;
    job.modulate[2] = (float)(modulate & 0xFFu) / 255.0f;
    crtsim_cpu_passes_share(passes, crtsim_window_band, &job);
    return true;
}
