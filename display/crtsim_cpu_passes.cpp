#include "display/crtsim_cpu_passes.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "host/sys.h"

// The nine-tap Gaussian of the blur program, centre first.
static const float crtsim_wide_taps[5] = {0.2270270270f, 0.1945945946f, 0.1216216216f, 0.0540540541f, 0.0162162162f};
// The small blur as three texels (see CRTSIM_GLSL_SOFT_BLUR).
static const float crtsim_soft_taps[2] = {0.7739459459f, 0.1130270270f};

enum { CRTSIM_CPU_PAD = 4 };

// The steps of a frame, each over one band of rows: a band reads rows of
// the other band only from buffers that the step before finished (both
// bands wait for each other between steps).
enum { CRTSIM_CPU_STEPS = 4 };

struct crtsim_cpu_helper_t {
    sys_thread_t thread;
    sys_signal_t go, done;
    volatile int32_t quit;
    crtsim_cpu_passes_t* passes;
    // The step to run and the frame's arguments, set before go is raised;
    // or, when job is set, the job of crtsim_cpu_passes_share instead.
    int32_t step;
    crtsim_cpu_job job;
    void* job_argument;
    const uint8_t* source;
    crtsim_cpu_keep_t keep;
    bool picture_wraps;
};

static void crtsim_cpu_step(crtsim_cpu_passes_t* passes, int32_t step, int32_t band, const uint8_t* source,
                            crtsim_cpu_keep_t keep, bool picture_wraps);

static int32_t crtsim_cpu_helper_main(void* argument)
{
    crtsim_cpu_helper_t* helper = (crtsim_cpu_helper_t*)argument;
    for (;;) {
        sys_signal_wait(&helper->go, -1);
        if (sys_atomic_load(&helper->quit))
            return 0;
        if (helper->job)
            helper->job(helper->job_argument, 1);
        else
            crtsim_cpu_step(helper->passes, helper->step, 1, helper->source, helper->keep, helper->picture_wraps);
        sys_signal_raise(&helper->done);
    }
}

void crtsim_cpu_passes_stop_helper(crtsim_cpu_passes_t* passes)
{
    crtsim_cpu_helper_t* helper = passes->helper;
    if (!helper)
        return;
    sys_atomic_store(&helper->quit, 1);
    sys_signal_raise(&helper->go);
    sys_thread_join(helper->thread);
    sys_signal_destroy(&helper->go);
    sys_signal_destroy(&helper->done);
    free(helper);
    passes->helper = nullptr;
}

// Without a helper the caller's thread takes both bands, one after the other.
static void crtsim_cpu_helper_start(crtsim_cpu_passes_t* passes)
{
    crtsim_cpu_helper_t* helper = (crtsim_cpu_helper_t*)calloc(1, sizeof(*helper));
    if (helper) {
        helper->passes = passes;
        if (sys_signal_create(&helper->go) && sys_signal_create(&helper->done))
            helper->thread = sys_thread_start(crtsim_cpu_helper_main, helper, 0);
    }
    if (!helper || !helper->thread) {
        fprintf(stderr, "crtsim: no helper thread for the software passes, one thread takes them all\n");
        if (helper) {
            sys_signal_destroy(&helper->go);
            sys_signal_destroy(&helper->done);
            free(helper);
        }
        return;
    }
    passes->helper = helper;
}

void crtsim_cpu_passes_band(int32_t rows, int32_t band, int32_t* first, int32_t* end)
{
    *first = band == 0 ? 0 : rows / 2;
    *end = band == 0 ? rows / 2 : rows;
}

// What an 8-bit target stores of v, in 8-bit steps. Every step mixes
// values of 0..255 with weights that add up to one, or keeps the larger of
// two, so v never leaves 0..255 by more than a rounding.
static inline uint8_t crtsim_cpu_store(float v)
{
    return (uint8_t)(int32_t)(v + 0.5f);
}

void crtsim_cpu_passes_free(crtsim_cpu_passes_t* passes)
{
    crtsim_cpu_passes_stop_helper(passes);
    free(passes->persistence);
    free(passes->glow);
    free(passes->scratch);
    free(passes->soft_scratch);
    free(passes->picture);
    free(passes->blur_rgba);
    free(passes->picture_rgba);
    for (uint8_t* blocks : passes->picture_blocks)
        free(blocks);
    for (int b = 0; b < CRTSIM_CPU_BANDS; ++b) {
        free(passes->row[b]);
        free(passes->padded[b]);
    }
    memset(passes, 0, sizeof(*passes));
}

bool crtsim_cpu_passes_resize(crtsim_cpu_passes_t* passes, int32_t width, int32_t height)
{
    crtsim_cpu_passes_free(passes);
    if (width < 1 || height < 1 || width > 16384 || height > 16384)
        return false;
    const size_t planes = (size_t)width * (size_t)height * CRTSIM_CPU_CHANNELS;
    const size_t rgba = (size_t)width * (size_t)height * 4;
    passes->persistence = (uint8_t*)calloc(planes, 1);
    passes->glow = (uint8_t*)malloc(planes);
    passes->scratch = (uint8_t*)malloc(planes);
    passes->soft_scratch = (uint8_t*)malloc(planes);
    passes->picture = (uint8_t*)malloc(planes);
    passes->blur_rgba = (uint8_t*)malloc(rgba);
    passes->picture_rgba = (uint8_t*)malloc(rgba);
    bool blocks = true;
    for (uint8_t*& b : passes->picture_blocks) {
        b = (uint8_t*)malloc(((size_t)width + 3) * ((size_t)height + 3) * 4);
        blocks = blocks && b;
    }
    bool rows = true;
    for (int b = 0; b < CRTSIM_CPU_BANDS; ++b) {
        passes->row[b] = (float*)malloc(((size_t)width + 2 * CRTSIM_CPU_PAD) * sizeof(float));
        passes->padded[b] = (uint8_t*)malloc(2 * ((size_t)width + 4));
        rows = rows && passes->row[b] && passes->padded[b];
    }
    if (!passes->persistence || !passes->glow || !passes->scratch || !passes->soft_scratch || !passes->picture ||
        !passes->blur_rgba || !passes->picture_rgba || !blocks || !rows) {
        fprintf(stderr, "crtsim: no memory for the %dx%d software passes\n", (int)width, (int)height);
        crtsim_cpu_passes_free(passes);
        return false;
    }
    passes->width = width;
    passes->height = height;
    crtsim_cpu_helper_start(passes);
    return true;
}

// One row of a plane as floats in passes->row, with CRTSIM_CPU_PAD pixels
// either side: the far side's pixels when the target repeats, black when it
// has a transparent border. Returns where the row's first pixel is.
static const float* crtsim_cpu_padded_row(crtsim_cpu_passes_t* passes, int32_t band, const uint8_t* src, bool wraps)
{
    const int32_t w = passes->width;
    float* __restrict row = passes->row[band] + CRTSIM_CPU_PAD;
    for (int32_t i = 0; i < w; ++i)
        row[i] = (float)src[i];
    for (int32_t i = 1; i <= CRTSIM_CPU_PAD; ++i) {
        row[-i] = wraps ? (float)src[((-i) % w + w) % w] : 0.0f;
        row[w - 1 + i] = wraps ? (float)src[(w - 1 + i) % w] : 0.0f;
    }
    return row;
}

// Across, the band's rows of all planes: the wide (nine taps) or the small
// blur (three) of image into out.
static void crtsim_cpu_blur_across(crtsim_cpu_passes_t* passes, int32_t band, const uint8_t* image, uint8_t* out,
                                   bool wide, bool wraps)
{
    const int32_t w = passes->width;
    int32_t first, end;
    crtsim_cpu_passes_band(passes->height, band, &first, &end);
    for (int32_t p = 0; p < CRTSIM_CPU_CHANNELS; ++p)
        for (int32_t y = p * passes->height + first; y < p * passes->height + end; ++y) {
            const float* __restrict c = crtsim_cpu_padded_row(passes, band, image + (size_t)y * w, wraps);
            uint8_t* __restrict o = out + (size_t)y * w;
            if (wide) {
                const float k0 = crtsim_wide_taps[0], k1 = crtsim_wide_taps[1], k2 = crtsim_wide_taps[2];
                const float k3 = crtsim_wide_taps[3], k4 = crtsim_wide_taps[4];
                for (int32_t i = 0; i < w; ++i)
                    o[i] = crtsim_cpu_store(k0 * c[i] + k1 * (c[i - 1] + c[i + 1]) + k2 * (c[i - 2] + c[i + 2]) +
                                            k3 * (c[i - 3] + c[i + 3]) + k4 * (c[i - 4] + c[i + 4]));
            } else {
                const float k0 = crtsim_soft_taps[0], k1 = crtsim_soft_taps[1];
                for (int32_t i = 0; i < w; ++i)
                    o[i] = crtsim_cpu_store(k0 * c[i] + k1 * (c[i - 1] + c[i + 1]));
            }
        }
}

// Down, the band's rows of each plane, always repeating at top and bottom
// as the scratch target does: row y of the result from rows y - 4 .. y + 4.
static void crtsim_cpu_blur_down(const crtsim_cpu_passes_t* passes, int32_t band, const uint8_t* image, uint8_t* out,
                                 bool wide)
{
    const int32_t w = passes->width;
    const int32_t h = passes->height;
    int32_t first, end;
    crtsim_cpu_passes_band(h, band, &first, &end);
    for (int32_t p = 0; p < CRTSIM_CPU_CHANNELS; ++p) {
        const uint8_t* plane = image + (size_t)p * w * h;
        for (int32_t y = first; y < end; ++y) {
            const uint8_t* r[2 * CRTSIM_CPU_PAD + 1];
            for (int32_t k = -CRTSIM_CPU_PAD; k <= CRTSIM_CPU_PAD; ++k)
                r[k + CRTSIM_CPU_PAD] = plane + (size_t)(((y + k) % h + h) % h) * w;
            uint8_t* __restrict o = out + ((size_t)p * h + y) * w;
            const uint8_t* __restrict r0 = r[0];
            const uint8_t* __restrict r1 = r[1];
            const uint8_t* __restrict r2 = r[2];
            const uint8_t* __restrict r3 = r[3];
            const uint8_t* __restrict r4 = r[4];
            const uint8_t* __restrict r5 = r[5];
            const uint8_t* __restrict r6 = r[6];
            const uint8_t* __restrict r7 = r[7];
            const uint8_t* __restrict r8 = r[8];
            if (wide) {
                const float k0 = crtsim_wide_taps[0], k1 = crtsim_wide_taps[1], k2 = crtsim_wide_taps[2];
                const float k3 = crtsim_wide_taps[3], k4 = crtsim_wide_taps[4];
                for (int32_t i = 0; i < w; ++i)
                    o[i] = crtsim_cpu_store(k0 * (float)r4[i] + k1 * ((float)r3[i] + (float)r5[i]) +
                                            k2 * ((float)r2[i] + (float)r6[i]) + k3 * ((float)r1[i] + (float)r7[i]) +
                                            k4 * ((float)r0[i] + (float)r8[i]));
            } else {
                const float k0 = crtsim_soft_taps[0], k1 = crtsim_soft_taps[1];
                for (int32_t i = 0; i < w; ++i)
                    o[i] = crtsim_cpu_store(k0 * (float)r4[i] + k1 * ((float)r3[i] + (float)r5[i]));
            }
        }
    }
}

// out = the larger of the source (RGBA) and keep times old, as stored, over
// the band's rows.
static void crtsim_cpu_keep_brighter(const crtsim_cpu_passes_t* passes, int32_t band, const uint8_t* __restrict source,
                                     const uint8_t* __restrict old, uint8_t* __restrict out, float keep)
{
    const size_t n = (size_t)passes->width * (size_t)passes->height;
    int32_t first, end;
    crtsim_cpu_passes_band(passes->height, band, &first, &end);
    const size_t from = (size_t)first * (size_t)passes->width, to = (size_t)end * (size_t)passes->width;
    for (int32_t p = 0; p < CRTSIM_CPU_CHANNELS; ++p) {
        const uint8_t* __restrict o = old + (size_t)p * n;
        uint8_t* __restrict d = out + (size_t)p * n;
        for (size_t i = from; i < to; ++i) {
            const float s = (float)source[i * 4 + p];
            const float kept = (float)o[i] * keep;
            d[i] = crtsim_cpu_store(s > kept ? s : kept);
        }
    }
}

// Three planes as RGBA bytes, opaque, over the band's rows.
static void crtsim_cpu_interleave(const crtsim_cpu_passes_t* passes, int32_t band, const uint8_t* __restrict planes,
                                  uint8_t* __restrict rgba)
{
    const size_t n = (size_t)passes->width * (size_t)passes->height;
    int32_t first, end;
    crtsim_cpu_passes_band(passes->height, band, &first, &end);
    const size_t to = (size_t)end * (size_t)passes->width;
    for (size_t i = (size_t)first * (size_t)passes->width; i < to; ++i) {
        rgba[i * 4 + 0] = planes[i];
        rgba[i * 4 + 1] = planes[n + i];
        rgba[i * 4 + 2] = planes[2 * n + i];
        rgba[i * 4 + 3] = 255;
    }
}

// The band's rows of the picture's 2x2 blocks, one texture per channel (see
// the header).
static void crtsim_cpu_pack_blocks(crtsim_cpu_passes_t* passes, int32_t band)
{
    const int32_t w = passes->width;
    const int32_t h = passes->height;
    const int32_t bw = w + 3;
    int32_t first, end;
    crtsim_cpu_passes_band(h + 3, band, &first, &end);
    // Rows j and j + 1 of a plane with two black pixels either side: block
    // bx takes pixels bx and bx + 1 of each.
    uint8_t* __restrict lo = passes->padded[band];
    uint8_t* __restrict hi = passes->padded[band] + w + 4;
    for (int32_t c = 0; c < CRTSIM_CPU_CHANNELS; ++c) {
        const uint8_t* plane = passes->picture + (size_t)c * w * h;
        for (int32_t by = first; by < end; ++by) {
            const int32_t j = by - 2;
            memset(lo, 0, (size_t)w + 4);
            memset(hi, 0, (size_t)w + 4);
            if (j >= 0 && j < h)
                memcpy(lo + 2, plane + (size_t)j * w, (size_t)w);
            if (j + 1 >= 0 && j + 1 < h)
                memcpy(hi + 2, plane + (size_t)(j + 1) * w, (size_t)w);
            uint8_t* __restrict out = passes->picture_blocks[c] + (size_t)by * bw * 4;
            for (int32_t bx = 0; bx < bw; ++bx) {
                out[bx * 4 + 0] = lo[bx];
                out[bx * 4 + 1] = lo[bx + 1];
                out[bx * 4 + 2] = hi[bx];
                out[bx * 4 + 3] = hi[bx + 1];
            }
        }
    }
}

// One step of a frame over one band. The blurs down read rows of the other
// band, so what they read was finished a step before; the rest stays
// within the band's rows.
static void crtsim_cpu_step(crtsim_cpu_passes_t* passes, int32_t step, int32_t band, const uint8_t* source,
                            crtsim_cpu_keep_t keep, bool picture_wraps)
{
    switch (step) {
    case 0:
        // Afterglow: the old persistence blurred across...
        crtsim_cpu_blur_across(passes, band, passes->persistence, passes->scratch, true, true);
        break;
    case 1:
        // ...and down (into glow for the moment), kept where brighter than
        // the new picture; then the glow, which keeps less of it, and the
        // small blur of the glow across.
        crtsim_cpu_blur_down(passes, band, passes->scratch, passes->glow, true);
        crtsim_cpu_keep_brighter(passes, band, source, passes->glow, passes->persistence, keep.persistence);
        crtsim_cpu_keep_brighter(passes, band, source, passes->persistence, passes->glow, keep.glow);
        crtsim_cpu_blur_across(passes, band, passes->glow, passes->soft_scratch, false, picture_wraps);
        break;
    case 2:
        // The small blur down is the picture; the wide blur of that feeds
        // the ghosts.
        crtsim_cpu_blur_down(passes, band, passes->soft_scratch, passes->picture, false);
        crtsim_cpu_blur_across(passes, band, passes->picture, passes->scratch, true, picture_wraps);
        break;
    default:
        // The glow is done with: its planes take the wide blur on its way
        // to RGBA.
        crtsim_cpu_blur_down(passes, band, passes->scratch, passes->glow, true);
        crtsim_cpu_interleave(passes, band, passes->glow, passes->blur_rgba);
        crtsim_cpu_pack_blocks(passes, band);
        break;
    }
}

void crtsim_cpu_passes_run(crtsim_cpu_passes_t* passes, const uint8_t* source, crtsim_cpu_keep_t keep,
                           bool picture_wraps)
{
    crtsim_cpu_helper_t* helper = passes->helper;
    for (int32_t step = 0; step < CRTSIM_CPU_STEPS; ++step) {
        if (helper) {
            helper->job = nullptr;
            helper->step = step;
            helper->source = source;
            helper->keep = keep;
            helper->picture_wraps = picture_wraps;
            sys_signal_raise(&helper->go);
        }
        crtsim_cpu_step(passes, step, 0, source, keep, picture_wraps);
        if (helper)
            sys_signal_wait(&helper->done, -1);
        else
            crtsim_cpu_step(passes, step, 1, source, keep, picture_wraps);
    }
}

void crtsim_cpu_passes_share(crtsim_cpu_passes_t* passes, crtsim_cpu_job job, void* argument)
{
    crtsim_cpu_helper_t* helper = passes->helper;
    if (helper) {
        helper->job = job;
        helper->job_argument = argument;
        sys_signal_raise(&helper->go);
    }
    job(argument, 0);
    if (helper)
        sys_signal_wait(&helper->done, -1);
    else
        job(argument, 1);
}

const uint8_t* crtsim_cpu_passes_picture_rgba(crtsim_cpu_passes_t* passes)
{
    for (int32_t band = 0; band < CRTSIM_CPU_BANDS; ++band)
        crtsim_cpu_interleave(passes, band, passes->picture, passes->picture_rgba);
    return passes->picture_rgba;
}
