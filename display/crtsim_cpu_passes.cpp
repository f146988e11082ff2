#include "display/crtsim_cpu_passes.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

// The nine-tap Gaussian of the blur program, centre first.
static const float crtsim_wide_taps[5] = {0.2270270270f, 0.1945945946f, 0.1216216216f, 0.0540540541f,
                                          0.0162162162f};
// The small blur as three texels (see CRTSIM_GLSL_SOFT_BLUR).
static const float crtsim_soft_taps[2] = {0.7739459459f, 0.1130270270f};

enum { CRTSIM_CPU_PAD = 4 };

// What an 8-bit target stores of v, back as a float. Every step mixes
// values of 0..1 with weights that add up to one, or keeps the larger of
// two, so v never leaves 0..1 by more than a rounding.
static inline float crtsim_cpu_store(float v)
{
    return (float)(int32_t)(v * 255.0f + 0.5f) * (1.0f / 255.0f);
}

static inline uint8_t crtsim_cpu_byte(float v)
{
    return (uint8_t)(int32_t)(v * 255.0f + 0.5f);
}

void crtsim_cpu_passes_free(crtsim_cpu_passes_t* passes)
{
    free(passes->persistence);
    free(passes->glow);
    free(passes->scratch);
    free(passes->soft);
    free(passes->row);
    free(passes->picture);
    free(passes->blur);
    memset(passes, 0, sizeof(*passes));
}

bool crtsim_cpu_passes_resize(crtsim_cpu_passes_t* passes, int32_t width, int32_t height)
{
    crtsim_cpu_passes_free(passes);
    if (width < 1 || height < 1 || width > 16384 || height > 16384)
        return false;
    const size_t count = (size_t)width * (size_t)height * 4;
    passes->persistence = (float*)calloc(count, sizeof(float));
    passes->glow = (float*)malloc(count * sizeof(float));
    passes->scratch = (float*)malloc(count * sizeof(float));
    passes->soft = (float*)malloc(count * sizeof(float));
    passes->row = (float*)malloc(((size_t)width + 2 * CRTSIM_CPU_PAD) * 4 * sizeof(float));
    passes->picture = (uint8_t*)malloc(count);
    passes->blur = (uint8_t*)malloc(count);
    if (!passes->persistence || !passes->glow || !passes->scratch || !passes->soft || !passes->row ||
        !passes->picture || !passes->blur) {
        fprintf(stderr, "crtsim: no memory for the %dx%d software passes\n", (int)width, (int)height);
        crtsim_cpu_passes_free(passes);
        return false;
    }
    passes->width = width;
    passes->height = height;
    return true;
}

// Copies row y of image into passes->row with CRTSIM_CPU_PAD pixels either
// side: the far side's pixels when the target repeats, black when it has a
// transparent border.
static const float* crtsim_cpu_padded_row(crtsim_cpu_passes_t* passes, const float* image, int32_t y, bool wraps)
{
    const int32_t w = passes->width;
    const float* src = image + (size_t)y * w * 4;
    float* row = passes->row;
    memcpy(row + CRTSIM_CPU_PAD * 4, src, (size_t)w * 4 * sizeof(float));
    for (int32_t i = 1; i <= CRTSIM_CPU_PAD; ++i) {
        float* left = row + (CRTSIM_CPU_PAD - i) * 4;
        float* right = row + (CRTSIM_CPU_PAD + w - 1 + i) * 4;
        if (wraps) {
            int32_t l = ((-i) % w + w) % w;
            int32_t r = (w - 1 + i) % w;
            memcpy(left, src + (size_t)l * 4, 4 * sizeof(float));
            memcpy(right, src + (size_t)r * 4, 4 * sizeof(float));
        } else {
            memset(left, 0, 4 * sizeof(float));
            memset(right, 0, 4 * sizeof(float));
        }
    }
    return row + CRTSIM_CPU_PAD * 4;
}

// Across: the wide (nine taps) or the small blur (three) of image into out.
static void crtsim_cpu_blur_across(crtsim_cpu_passes_t* passes, const float* image, float* out, bool wide,
                                   bool wraps)
{
    const int32_t n = passes->width * 4;
    for (int32_t y = 0; y < passes->height; ++y) {
        const float* __restrict c = crtsim_cpu_padded_row(passes, image, y, wraps);
        float* __restrict o = out + (size_t)y * n;
        if (wide) {
            const float k0 = crtsim_wide_taps[0], k1 = crtsim_wide_taps[1], k2 = crtsim_wide_taps[2];
            const float k3 = crtsim_wide_taps[3], k4 = crtsim_wide_taps[4];
            for (int32_t i = 0; i < n; ++i)
                o[i] = k0 * c[i] + k1 * (c[i - 4] + c[i + 4]) + k2 * (c[i - 8] + c[i + 8]) +
                       k3 * (c[i - 12] + c[i + 12]) + k4 * (c[i - 16] + c[i + 16]);
        } else {
            const float k0 = crtsim_soft_taps[0], k1 = crtsim_soft_taps[1];
            for (int32_t i = 0; i < n; ++i)
                o[i] = k0 * c[i] + k1 * (c[i - 4] + c[i + 4]);
        }
        for (int32_t i = 0; i < n; ++i)
            o[i] = crtsim_cpu_store(o[i]);
    }
}

// Down, always repeating at top and bottom as the scratch target does: row y
// of the result from rows y - 4 .. y + 4. Writes floats, bytes or both.
static void crtsim_cpu_blur_down(crtsim_cpu_passes_t* passes, const float* image, float* out, uint8_t* bytes,
                                 bool wide)
{
    const int32_t w4 = passes->width * 4;
    const int32_t h = passes->height;
    float* v = passes->row;
    for (int32_t y = 0; y < h; ++y) {
        const float* r[9];
        for (int32_t k = -CRTSIM_CPU_PAD; k <= CRTSIM_CPU_PAD; ++k)
            r[k + CRTSIM_CPU_PAD] = image + (size_t)(((y + k) % h + h) % h) * w4;
        if (wide) {
            const float* k = crtsim_wide_taps;
            for (int32_t i = 0; i < w4; ++i)
                v[i] = k[0] * r[4][i] + k[1] * (r[3][i] + r[5][i]) + k[2] * (r[2][i] + r[6][i]) +
                       k[3] * (r[1][i] + r[7][i]) + k[4] * (r[0][i] + r[8][i]);
        } else {
            const float* k = crtsim_soft_taps;
            for (int32_t i = 0; i < w4; ++i)
                v[i] = k[0] * r[4][i] + k[1] * (r[3][i] + r[5][i]);
        }
        const size_t at = (size_t)y * w4;
        if (out)
            for (int32_t i = 0; i < w4; ++i)
                out[at + i] = crtsim_cpu_store(v[i]);
        if (bytes)
            for (int32_t i = 0; i < w4; ++i)
                bytes[at + i] = crtsim_cpu_byte(v[i]);
    }
}

// out = the larger of the source and keep times old, as stored.
static void crtsim_cpu_keep_brighter(const uint8_t* __restrict source, const float* __restrict old,
                                     float* __restrict out, size_t count, float keep)
{
    for (size_t i = 0; i < count; ++i) {
        const float s = (float)source[i] * (1.0f / 255.0f);
        const float kept = old[i] * keep;
        out[i] = crtsim_cpu_store(s > kept ? s : kept);
    }
}

void crtsim_cpu_passes_run(crtsim_cpu_passes_t* passes, const uint8_t* source, crtsim_cpu_keep_t keep,
                           bool picture_wraps)
{
    const size_t count = (size_t)passes->width * (size_t)passes->height * 4;
    float* persistence = passes->persistence;
    float* glow = passes->glow;
    float* scratch = passes->scratch;

    // Afterglow: the old persistence blurred (into glow for the moment),
    // kept where brighter than the new picture; then the glow, which keeps
    // less of it.
    crtsim_cpu_blur_across(passes, persistence, scratch, true, true);
    crtsim_cpu_blur_down(passes, scratch, glow, nullptr, true);
    crtsim_cpu_keep_brighter(source, glow, persistence, count, keep.persistence);
    crtsim_cpu_keep_brighter(source, persistence, glow, count, keep.glow);
    // The small blur of the glow is the picture; the wide blur of that
    // feeds the ghosts.
    crtsim_cpu_blur_across(passes, glow, scratch, false, picture_wraps);
    crtsim_cpu_blur_down(passes, scratch, passes->soft, passes->picture, false);
    crtsim_cpu_blur_across(passes, passes->soft, scratch, true, picture_wraps);
    crtsim_cpu_blur_down(passes, scratch, nullptr, passes->blur, true);
}
