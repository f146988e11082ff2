/*
 * Draws a curved-tube picture on the CPU in two stages. Once per window size, resize allocates
 * per-pixel tables, and set_row or set_rows fills them with read positions, weights and noise. For
 * each frame, draw then copies the passes' blur into a ringed buffer, works out the shared factors
 * and splits the rows into bands, which combine tables and passes into packed RGBA pixels. A band
 * runs the AVX2, SSE2 or scalar rows, and the scalar function also answers single-pixel queries.
 * Fresh tables are zero, so they must be filled before a draw can show a picture.
 */
#include "display/crtsim_cpu_window.h"
#include "display/crtsim_cpu_window_lanes.h"

#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// crtsim.cpp's CRTSIM_TUBE_FUNCTIONS and crtsim_software_crt_source.
const crtsim_cpu_window_tube_t crtsim_cpu_window_menu_tube = {
    {1.049f, 1.042f},          // bend_scale
    {-0.008f, 0.008f},         // bend_shift
    1.0f,                      // bend_out_scale
    0.0f,                      // bend_out_offset
    0.6f,                      // bend_weight
    0.4f,                      // flat_weight
    1.0f,                      // at_scale
    {0.0f, 0.0f},              // at_offset
    {1.0f, 1.0f},              // spot_scale
    {0.0f, 0.0f},              // spot_offset
    1.0f,                      // spot_zoom
    0.0f,                      // spot_zoom_offset
    {0.0009f, 0.0f, -0.0015f}, // channel_x
    {0.0009f, -0.0011f, 0.0f}, // channel_y
    0.15f,                     // ghost_strength
    0,                         // modulate_light
};

// crtsim_fixed.cpp's CRTSIM_FIXED_TUBE_FUNCTIONS and
// crtsim_fixed_software_crt_source: the picture shrunk into the middle of
// the tube and faded before the tone curve; a softer bend pulled in.
const crtsim_cpu_window_tube_t crtsim_cpu_window_fixed_tube = {
    {1.1f, 1.1f},                  // bend_scale
    {0.0f, 0.0f},                  // bend_shift
    0.92f,                         // bend_out_scale
    0.04f,                         // bend_out_offset
    0.2f,                          // bend_weight
    0.8f,                          // flat_weight
    0.96f,                         // at_scale
    {0.023f, 0.019f},              // at_offset
    {1.035f, 0.96f},               // spot_scale
    {-0.009375f, 0.02f},           // spot_offset
    1.2f,                          // spot_zoom
    -0.1f,                         // spot_zoom_offset
    {0.000225f, 0.0f, -0.000375f}, // channel_x
    {0.000225f, -0.000275f, 0.0f}, // channel_y
    0.05f,                         // ghost_strength
    1,                             // modulate_light
};

// Clearing the struct leaves null pointers and zero sizes, so a second call does no harm, and draw
// and pixel refuse the window until the next resize. On entry the struct must hold zeros or an
// earlier resize's values, because the pointers go straight to free.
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

// The old tables go first, even when the new sizes are then refused. That also zeroes
// window->tube, so tube must not point at it: it is copied at the very end. A first call needs a
// zeroed window.
bool crtsim_cpu_window_resize(crtsim_cpu_window_t* window, const crtsim_cpu_window_tube_t* tube, int32_t x0, int32_t y0,
                              int32_t width, int32_t height, int32_t picture_width, int32_t picture_height)
{
    crtsim_cpu_window_free(window);
    if (width < 1 || height < 1 || width > 16384 || height > 16384 || picture_width < 1 || picture_height < 1 ||
        picture_width > 16384 || picture_height > 16384)
        return false;
    // Whole groups of eight pixels, the most the vector paths take at once.
    const int32_t stride = (width + 7) & ~7;
    // A width of 13 gives a stride of 16. With sides up to 16384 there are at most 2^28 pixels, so
    // a 4-byte table takes up to 1 GiB and texel indices still fit in an int32_t.
    const size_t n = (size_t)stride * (size_t)height;
    // Zero-filled: the pixels past a row's end weigh nothing and cover
    // nothing.
    window->spot_x = (float*)calloc(n, sizeof(float));
    window->spot_y = (float*)calloc(n, sizeof(float));
    // Failures are gathered in ok; as the struct was zeroed, the one free below can handle a mix
    // of null and allocated pointers.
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
    // A ghost read can start at row picture_height + 1 of this buffer and also takes the row after
    // it, hence three extra rows. Draw copies inside the ring, so the zeros from calloc are what
    // keeps the ring transparent.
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
#if defined(CRTSIM_WINDOW_AVX2) && !defined(MORVANE_NO_CLONES)
    // Both features are tested because the wide path also uses fused multiply-adds. In other
    // builds the field keeps the zero from the free above.
    window->avx2 = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma") ? 1 : 0;
#endif
    window->picture_width = picture_width;
    window->picture_height = picture_height;
    window->tube = *tube;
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
    // As integers, infinities and NaNs are larger than the finite magnitudes, so one comparison
    // catches them together with overflow.
    if (magnitude >= 0x477FE000u) // 65504 and up
        return (uint16_t)(sign | 0x7BFFu);
    // 2^-15 times 2^24 gives 512, the half 0x0200.
    if (magnitude < 0x38800000u) // under 2^-14: a subnormal half, in 2^-24 steps
        return (uint16_t)(sign | (uint16_t)(fabsf(value) * 16777216.0f));
    // Taking 112 off the exponent turns the float's bias of 127 into the half's 15, and the shift
    // drops 13 mantissa bits: 1.0f is 0x3F800000, which becomes 0x07800000 and then 0x3C00.
    return (uint16_t)(sign | ((magnitude - 0x38000000u) >> 13));
}

// The way back from crtsim_window_half: 0x3C00 shifted by 13 reads as 2^-112, and the product
// brings it to 1. Subnormal halves pass through subnormal floats, so a processor mode that treats
// those as zero would lose them.
static float crtsim_window_float(uint16_t half)
{
    const uint32_t bits = (uint32_t)(half & 0x7FFFu) << 13;
    float magnitude;
    memcpy(&magnitude, &bits, sizeof(magnitude));
    magnitude *= 0x1p112f;
    return (half & 0x8000u) ? -magnitude : magnitude;
}

// The tube's bend as the window program has it.
static void crtsim_window_curve(const crtsim_cpu_window_tube_t* tube, float u, float v, float* cu, float* cv)
{
    float px = (u - 0.5f) * 2.0f;
    float py = (v - 0.5f) * 2.0f;
    px = px * tube->bend_scale[0];
    py = py * tube->bend_scale[1];
    px = px - tube->bend_shift[0];
    py = py - tube->bend_shift[1];
    // The order matters: px is widened by py first, then py by the px already widened. From px =
    // py = 1, px becomes 1.04 and py 1 + 0.26 * 0.26, about 1.068.
    const float ay = fabsf(py) / 5.0f;
    px = px * (1.0f + ay * ay);
    const float ax = fabsf(px) / 4.0f;
    py = py * (1.0f + ax * ax);
    *cu = (px / 2.0f + 0.5f) * tube->bend_out_scale + tube->bend_out_offset;
    *cv = (py / 2.0f + 0.5f) * tube->bend_out_scale + tube->bend_out_offset;
}

// The program's picture_spot before its flip: where in the picture a read
// at tube coordinate (x, y) lands.
static void crtsim_window_spot(const crtsim_cpu_window_tube_t* tube, float* x, float* y)
{
    *x = (*x * tube->spot_scale[0] + tube->spot_offset[0]) * tube->spot_zoom + tube->spot_zoom_offset;
    *y = (*y * tube->spot_scale[1] + tube->spot_offset[1]) * tube->spot_zoom + tube->spot_zoom_offset;
}

// One direction of a filtered read at u texels (texel centres at whole
// numbers) of a texture `size` texels long with a transparent border: the
// texel before u, from -1 to size, and the 8-bit fraction towards the next
// (0 where both are border).
static void crtsim_window_texel(float u, int32_t size, int32_t* whole, int32_t* fraction)
{
    *fraction = 0;
    // The range tests come before the conversion to int, which is undefined for values that don't
    // fit. At the upper end the read also takes texel size + 1, which is why the ring has two
    // texels on that side.
    if (!(u >= -1.0f)) // NaN too
        *whole = -1;
    else if (!(u < (float)size))
        *whole = size;
    else {
        // Truncation is the floor from 0 on; -1 before.
        *whole = u >= 0.0f ? (int32_t)u : -1;
        // u = 2.75 gives texel 2 and 192; u = -0.25 gives texel -1 and also 192. Just below zero
        // the difference can round to exactly 1 and so to 256, which the cap brings back into 8
        // bits.
        const int32_t f = (int32_t)((u - (float)*whole) * 256.0f);
        *fraction = f > 255 ? 255 : f;
    }
}

// A filtered read of the blur with its transparent border at tube
// coordinate (x, y), through picture_spot: the texel below left in the
// ringed blur and 8-bit fractions. Reads beyond the ring land on its
// transparent texels.
static void crtsim_window_ghost(const crtsim_cpu_window_t* window, float x, float y, int32_t* texel, uint16_t* fraction)
{
    const int32_t w = window->picture_width, h = window->picture_height;
    crtsim_window_spot(&window->tube, &x, &y);
    int32_t iu, iv, fu, fv;
    // The half texel puts centres on whole numbers. The 1 added to both indices afterwards steps
    // over the ring, so the corner read (-1, -1) gives texel 0.
    crtsim_window_texel(x * (float)w - 0.5f, w, &iu, &fu);
    crtsim_window_texel((1.0f - y) * (float)h - 0.5f, h, &iv, &fv);
    *texel = (iv + 1) * crtsim_window_blur_width(w) + iu + 1;
    *fraction = (uint16_t)(fu | fv << 8);
}

// Writes its own row of the tables and nothing else, so different rows can be filled by different
// threads. Columns from width to stride keep their zeros. The results depend on the tube and
// picture size given to resize, so the rows have to be set again after one. A row outside the box
// is ignored.
void crtsim_cpu_window_set_row(crtsim_cpu_window_t* window, int32_t row, const float* const statics[3],
                               const uint8_t* noise, const float tube[4])
{
    if (row < 0 || row >= window->height)
        return;
    const crtsim_cpu_window_tube_t* t = &window->tube;
    const float py = (float)(window->y0 + row) + 0.5f;
    // Measured at pixel centres: in a rectangle from 0 to 480, window row 0 lies at 0.5 / 480. The
    // rectangle needs a width and a height other than zero, as both are divisors.
    const float v = (py - tube[1]) / (tube[3] - tube[1]);
    for (int32_t i = 0; i < window->width; ++i) {
        const size_t at = (size_t)row * window->stride + i;
        const float* s0 = statics[0] + (size_t)i * 4;
        const float* s1 = statics[1] + (size_t)i * 4;
        const float* s2 = statics[2] + (size_t)i * 4;
        const float u = ((float)(window->x0 + i) + 0.5f - tube[0]) / (tube[2] - tube[0]);
        float cu, cv;
        crtsim_window_curve(t, u, v, &cu, &cv);
        // With the menu tube's weights, a bent 1.05 over a flat 1.0 gives 0.63 + 0.4 = 1.03. In
        // both tubes above the two weights add up to 1, so a change to one needs the other
        // adjusted to keep the scale.
        cu = t->bend_weight * cu + t->flat_weight * u;
        cv = t->bend_weight * cv + t->flat_weight * v;
        // Where the reads start from.
        cu = cu * t->at_scale + t->at_offset[0];
        cv = cv * t->at_scale + t->at_offset[1];
        // The wobble goes into the picture's read alone; the ghosts below start from cu without
        // it.
        window->spot_x[at] = cu + s0[0];
        window->spot_y[at] = cv;
        // The static values run on across the texels: s0 holds the wobble, the first ghost's x and
        // y and the second's x; s1 the second's y, the third's x and y and the gain; s2 the colour
        // and the picture's weight.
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

// Rows of the static textures for the rows of one band.
typedef struct crtsim_window_rows_job_t {
    crtsim_cpu_window_t* window;
    // first is a row of the tables; statics and noise hold the data for it at their own row 0.
    int32_t first, count;
    const float* const* statics;
    const uint8_t* noise;
    const float* tube;
} crtsim_window_rows_job_t;

static void crtsim_window_rows_band(void* argument, int32_t band)
{
    const crtsim_window_rows_job_t* job = (const crtsim_window_rows_job_t*)argument;
    const size_t width = (size_t)job->window->width;
    int32_t first, end;
    // The band's share is counted from the job's first row, as the sources are. With job->first =
    // 100, source row 3 goes to table row 103.
    crtsim_cpu_passes_band(job->count, band, &first, &end);
    for (int32_t j = first; j < end; ++j) {
        const float* statics[3];
        for (int i = 0; i < 3; ++i)
            statics[i] = job->statics[i] + (size_t)j * width * 4;
        crtsim_cpu_window_set_row(job->window, job->first + j, statics, job->noise + (size_t)j * width * 4, job->tube);
    }
}

void crtsim_cpu_window_set_rows(crtsim_cpu_window_t* window, crtsim_cpu_passes_t* passes, int32_t first, int32_t count,
                                const float* const statics[3], const uint8_t* noise, const float tube[4])
{
    // The job lives on this stack frame, so the bands must be done when share returns. The cast
    // only fits the callback's type; the bands don't write to the job.
    const crtsim_window_rows_job_t job = {window, first, count, statics, noise, tube};
    crtsim_cpu_passes_share(passes, crtsim_window_rows_band, (void*)&job);
}

// The frame's inputs for the rows of one band.
typedef struct crtsim_window_job_t {
    crtsim_cpu_window_t* window;
    const crtsim_cpu_passes_t* passes;
    // For the scalar path; the vector paths get the factors through frame.
    float modulate[3];
    crtsim_window_frame_t frame;
} crtsim_window_job_t;

// A polynomial in Horner form with no constant term, so 0 stays 0; at 1 the coefficients add up to
// about 0.99996. Inputs between 0 and about 0.009 give a tiny negative value, which the 0.02 added
// to the picture outweighs.
static inline float crtsim_window_gamma22(float x)
{
    return x * (-0.005455264f +
                x * (0.6106464f + x * (0.8689316f + x * (-0.9230372f + x * (0.6270116f + x * -0.1781382f)))));
}

// A NaN fails both comparisons and comes back unchanged, which is why crtsim_window_picture
// replaces it before clamping.
static inline float crtsim_window_clamp(float x, float lo, float hi)
{
    return x < lo ? lo : (x > hi ? hi : x);
}

// Values up to 0.004, and NaN, become 0, where the 0.06 keeps the denominator from vanishing. The
// curve rises towards 1: v = 1 gives about 0.84.
static inline float crtsim_window_filmic(float v)
{
    const float t = v - 0.004f > 0.0f ? v - 0.004f : 0.0f;
    return t * (6.2f * t + 0.5f) / (t * (6.2f * t + 1.7f) + 0.06f);
}

// Rounds to nearest: 0.5 becomes 127.5 + 0.5, so 128. The clamp keeps the result within one byte,
// which the packing by shifts relies on.
static inline uint32_t crtsim_window_byte(float v)
{
    return (uint32_t)(crtsim_window_clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

// One channel of the picture at tube coordinate (x, y), as the program's
// picture_spot and picture_channel read its block texture.
static float crtsim_window_picture(const crtsim_cpu_window_tube_t* tube, const uint8_t* blocks, int32_t w, int32_t h,
                                   float x, float y)
{
    // A four-byte block holds a texel, its right neighbour and the same two from the next row, so
    // one block serves a whole bilinear read of one channel.
    crtsim_window_spot(tube, &x, &y);
    float u = x * (float)w - 0.5f;
    float v = (1.0f - y) * (float)h - 0.5f;
    // u == u fails for NaN, which is sent outside the picture. The limits bring far values into
    // the range of an int32_t and leave positions near the edges as they are.
    u = crtsim_window_clamp(u == u ? u : -4.0f, -4.0f, (float)w + 4.0f);
    v = crtsim_window_clamp(v == v ? v : -4.0f, -4.0f, (float)h + 4.0f);
    const float iu = floorf(u), iv = floorf(v);
    const float fu = u - iu, fv = v - iv;
    // Blocks are counted from two texels outside the picture, so position 0 is column 2. The clamp
    // keeps the index within the w + 3 columns, and likewise within h + 3 rows.
    const int32_t bx = (int32_t)crtsim_window_clamp(iu + 2.0f, 0.0f, (float)w + 2.0f);
    const int32_t by = (int32_t)crtsim_window_clamp(iv + 2.0f, 0.0f, (float)h + 2.0f);
    const uint8_t* t = blocks + ((size_t)by * (size_t)(w + 3) + (size_t)bx) * 4;
    const float rx = (float)t[0] + fu * ((float)t[1] - (float)t[0]);
    const float ry = (float)t[2] + fu * ((float)t[3] - (float)t[2]);
    return (rx + fv * (ry - rx)) * (1.0f / 255.0f);
}

// One window pixel, the program's steps one value at a time.
static uint32_t crtsim_window_pixel(const crtsim_cpu_window_t* window, const crtsim_cpu_passes_t* passes,
                                    const float modulate[3], size_t at)
{
    const crtsim_cpu_window_tube_t* tube = &window->tube;
    // light() takes modulate, or the colour does at the end.
    const float one[3] = {1.0f, 1.0f, 1.0f};
    // One of the two pointers is modulate and the other is ones, so the factor is applied once.
    // Ahead of the gamma curve it has another effect than at the end, so the two places can't be
    // exchanged.
    const float* sample_factor = tube->modulate_light ? modulate : one;
    const float* colour_factor = tube->modulate_light ? one : modulate;
    float cover[4];
    for (int c = 0; c < 4; ++c)
        cover[c] = crtsim_window_float(window->cover[c][at]);
    float col[3];
    // Without picture weight the sum at the end would come to cover alone, so the reads are
    // skipped. Table padding takes this way too.
    if (cover[3] != 0.0f) {
        const int32_t w = window->picture_width, h = window->picture_height;
        for (int c = 0; c < 3; ++c)
            col[c] = crtsim_window_gamma22(crtsim_window_picture(tube, passes->picture_blocks[c], w, h,
                                                                 window->spot_x[at] + tube->channel_x[c],
                                                                 window->spot_y[at] + tube->channel_y[c]) *
                                           sample_factor[c]) *
                         1.25f +
                     0.02f;
        // Taken before the ghosts are added to col, so that they don't raise their own strength.
        // Brightness runs from 0.15 on black to 1 on white.
        const float l = crtsim_window_clamp(0.299f * col[0] + 0.587f * col[1] + 0.114f * col[2], 0.0f, 1.0f);
        const float brightness = 0.85f * l * l + 0.15f;
        static const float luma[CRTSIM_CPU_GHOSTS] = {0.299f, 0.587f, 0.114f};
        const size_t row = (size_t)crtsim_window_blur_width(w) * 4;
        // Ghost g carries half of channel g and a quarter of the others. For a white blur and no
        // modulate, 3 * 0.625 is cut to 1 in its own channel, while the others reach about 0.94.
        // At full brightness the menu tube's first ghost then adds 0.15 * 0.701, about 0.105, to
        // red.
        for (int g = 0; g < CRTSIM_CPU_GHOSTS; ++g) {
            const uint8_t* p = window->blur + (size_t)window->ghost_texel[g][at] * 4;
            // The low byte is the fraction across, the high byte the one towards the next row; 192
            // stands for 0.75.
            const float fx = (float)(window->ghost_fraction[g][at] & 0xFF) * (1.0f / 256.0f);
            const float fy = (float)(window->ghost_fraction[g][at] >> 8) * (1.0f / 256.0f);
            for (int c = 0; c < 3; ++c) {
                const float r0 = (float)p[c] + fx * ((float)p[4 + c] - (float)p[c]);
                const float r1 = (float)p[row + c] + fx * ((float)p[row + 4 + c] - (float)p[row + c]);
                const float s = (r0 + fy * (r1 - r0)) * (1.0f / 255.0f);
                const float ghost = crtsim_window_gamma22(s * sample_factor[c]) * 1.25f * (c == g ? 0.5f : 0.25f);
                const float gc = crtsim_window_clamp(3.0f * ghost, 0.0f, 1.0f);
                col[c] = col[c] + tube->ghost_strength * (1.0f - luma[g]) * gc * gc * brightness;
            }
        }
        const float gain = crtsim_window_float(window->gain[at]);
        static const float level[3] = {0.95f, 1.05f, 0.95f};
        for (int c = 0; c < 3; ++c) {
            float v = col[c] * level[c];
            const float v2 = v * v;
            // Bright values are lifted steeply: 1 becomes 1.3 + 0.75 + 1.25 = 3.3. The cap at 10
            // comes before the gain, so the gain can still go past it.
            v = crtsim_window_clamp(1.3f * v + 0.75f * v2 + 1.25f * v2 * v2 * v, 0.0f, 10.0f);
            v = crtsim_window_filmic(v * gain);
            // At most 0.015, just under four steps of 255. It comes off after the tone curve and
            // can take dark values below zero, hence the cut before the weight.
            const float noise = 0.015f * ((float)window->noise[at * 4 + c] * (1.0f / 255.0f));
            v = v - noise;
            col[c] = cover[3] * (v > 0.0f ? v : 0.0f) + cover[c];
        }
    } else {
        for (int c = 0; c < 3; ++c)
            col[c] = cover[c];
    }
    // With red in the lowest byte, a little-endian target stores R, G, B, A. Alpha is 255 whatever
    // the cover.
    return crtsim_window_byte(col[0] * colour_factor[0]) | crtsim_window_byte(col[1] * colour_factor[1]) << 8 |
           crtsim_window_byte(col[2] * colour_factor[2]) << 16 | 0xFF000000u;
}

#if defined(__SSE2__)
// Four lanes of SSE2 for crtsim_cpu_window_lanes.h.
struct crtsim_window_sse2_t {
    // The row template takes its types and operations from this struct, so names and meanings have
    // to match those of the eight-lane one.
    typedef __m128 f;
    typedef __m128i i;
    enum { lanes = 4 };
    static f set(float x)
    {
        return _mm_set1_ps(x);
    }
    static i set_int(int32_t x)
    {
        return _mm_set1_epi32(x);
    }
    static f add(f a, f b)
    {
        return _mm_add_ps(a, b);
    }
    static f sub(f a, f b)
    {
        return _mm_sub_ps(a, b);
    }
    // Product and sum are rounded separately here, but once in the AVX2 version, so the last bits
    // of the two paths can differ.
    static f madd(f a, f b, f c)
    {
        return _mm_add_ps(_mm_mul_ps(a, b), c);
    }
    static f mul(f a, f b)
    {
        return _mm_mul_ps(a, b);
    }
    static f div(f a, f b)
    {
        return _mm_div_ps(a, b);
    }
    // If either operand is NaN the instruction returns the second, here and in max, so swapping
    // the arguments can change the result.
    static f min(f a, f b)
    {
        return _mm_min_ps(a, b);
    }
    static f max(f a, f b)
    {
        return _mm_max_ps(a, b);
    }
    // Minus zero counts as zero and NaN as nonzero.
    static bool any_nonzero(f a)
    {
        return _mm_movemask_ps(_mm_cmpneq_ps(a, _mm_setzero_ps())) != 0;
    }
    static f to_float(i a)
    {
        return _mm_cvtepi32_ps(a);
    }
    // Cuts towards zero, so it is a floor from 0 on but not for negative fractions. NaN and values
    // too large give 0x80000000.
    static i truncate(f a)
    {
        return _mm_cvttps_epi32(a);
    }
    static i bits_and(i a, i b)
    {
        return _mm_and_si128(a, b);
    }
    static i bits_or(i a, i b)
    {
        return _mm_or_si128(a, b);
    }
    template <int K> static i shift_right(i a)
    {
        return _mm_srli_epi32(a, K);
    }
    // Byte K of each lane.
    template <int K> static i byte(i a)
    {
        // The top byte needs no mask, since the logical shift brings in zeros.
        return K == 3 ? _mm_srli_epi32(a, 24) : _mm_and_si128(_mm_srli_epi32(a, 8 * K), _mm_set1_epi32(0xFF));
    }
    template <int K> static i shift_left(i a)
    {
        return _mm_slli_epi32(a, K);
    }
    static f load(const float* p)
    {
        return _mm_loadu_ps(p);
    }
    static i load_int(const void* p)
    {
        return _mm_loadu_si128((const __m128i*)p);
    }
    static void store_int(void* p, i a)
    {
        _mm_storeu_si128((__m128i*)p, a);
    }
    static i fractions(const uint16_t* p)
    {
        // Loads exactly eight bytes, four values; interleaving them with zeros widens them without
        // a sign.
        return _mm_unpacklo_epi16(_mm_loadl_epi64((const __m128i*)p), _mm_setzero_si128());
    }
    // Half floats (no infinities or NaNs) to floats: the bits moved into a
    // float's place, scaled by the difference of the exponent biases, which
    // also takes subnormal halves right.
    static f halves(const uint16_t* p)
    {
        // 0xBC00 splits into 0x3C00, which scales to 1, and the sign, moved from bit 15 to bit 31,
        // which makes it -1.
        const i h = fractions(p);
        const i magnitude = _mm_slli_epi32(_mm_and_si128(h, _mm_set1_epi32(0x7FFF)), 13);
        const i sign = _mm_slli_epi32(_mm_and_si128(h, _mm_set1_epi32(0x8000)), 16);
        return _mm_or_ps(_mm_mul_ps(_mm_castsi128_ps(magnitude), _mm_set1_ps(0x1p112f)), _mm_castsi128_ps(sign));
    }
    // The 32-bit texels at each lane's index plus offset.
    static i gather(const uint8_t* texels, i index, int32_t offset)
    {
        // SSE2 has no gather instruction, so the indices go through memory.
        int32_t at[4];
        _mm_storeu_si128((__m128i*)at, index);
        uint32_t t[4];
        for (int k = 0; k < 4; ++k)
            memcpy(&t[k], texels + (size_t)(at[k] + offset) * 4, 4);
        return _mm_set_epi32((int)t[3], (int)t[2], (int)t[1], (int)t[0]);
    }
    // The texels at index plus offset and the ones right of them.
    static void gather_pair(const uint8_t* texels, i index, int32_t offset, i* left, i* right)
    {
        // Two texels are loaded at once per lane, so the one to the right of the index must lie in
        // the buffer too.
        int32_t at[4];
        _mm_storeu_si128((__m128i*)at, index);
        __m128i pair[4];
        for (int k = 0; k < 4; ++k)
            pair[k] = _mm_loadl_epi64((const __m128i*)(texels + (size_t)(at[k] + offset) * 4));
        // low is L0 R0 L1 R1 and high is L2 R2 L3 R3. The shuffle 0x88 takes the even places, the
        // left texels in lane order, and 0xDD the odd ones.
        const __m128 low = _mm_castsi128_ps(_mm_unpacklo_epi64(pair[0], pair[1]));
        const __m128 high = _mm_castsi128_ps(_mm_unpacklo_epi64(pair[2], pair[3]));
        *left = _mm_castps_si128(_mm_shuffle_ps(low, high, 0x88));
        *right = _mm_castps_si128(_mm_shuffle_ps(low, high, 0xDD));
    }
};
#endif

static void crtsim_window_band(void* argument, int32_t band)
{
    const crtsim_window_job_t* job = (const crtsim_window_job_t*)argument;
    crtsim_cpu_window_t* window = job->window;
    int32_t first, end;
    crtsim_cpu_passes_band(window->height, band, &first, &end);
#if defined(CRTSIM_WINDOW_AVX2) && !defined(MORVANE_NO_CLONES)
    // Decided at run time by the flag from resize; the choice between SSE2 and scalar rows below
    // is made at compile time.
    if (window->avx2) {
        crtsim_cpu_window_rows_avx2(window, job->passes, &job->frame, first, end);
        return;
    }
#endif
#if defined(__SSE2__)
    crtsim_window_rows_lanes<crtsim_window_sse2_t>(window, job->passes, &job->frame, first, end);
#else
    // Runs to stride, not width: the padding has zero weight and comes out opaque black.
    for (int32_t y = first; y < end; ++y)
        for (int32_t x = 0; x < window->stride; ++x) {
            const size_t at = (size_t)y * window->stride + x;
            const uint32_t rgba = crtsim_window_pixel(window, job->passes, job->modulate, at);
            memcpy(window->pixels + at * 4, &rgba, 4);
        }
#endif
}

// The top byte is ignored: 0xFF8000 gives 1, about 0.502 and 0.
static void crtsim_window_modulate(uint32_t modulate, float factors[3])
{
    factors[0] = (float)((modulate >> 16) & 0xFFu) / 255.0f;
    factors[1] = (float)((modulate >> 8) & 0xFFu) / 255.0f;
    factors[2] = (float)(modulate & 0xFFu) / 255.0f;
}

// The frame's shared values (crtsim_window_frame_t) for modulate's factors.
static void crtsim_window_frame_setup(const crtsim_cpu_window_t* window, const float modulate[3],
                                      crtsim_window_frame_t* frame)
{
    const crtsim_cpu_window_tube_t* tube = &window->tube;
    // Doubles, so that the folded constants are rounded to float once, at the end.
    const double w = window->picture_width, h = window->picture_height;
    // picture_spot as one product and sum per axis.
    const double ax = (double)tube->spot_scale[0] * tube->spot_zoom;
    // For the fixed tube, ax is 1.035 * 1.2 = 1.242 and bx is -0.009375 * 1.2 - 0.1 = -0.11125.
    const double bx = (double)tube->spot_offset[0] * tube->spot_zoom + tube->spot_zoom_offset;
    const double ay = (double)tube->spot_scale[1] * tube->spot_zoom;
    const double by = (double)tube->spot_offset[1] * tube->spot_zoom + tube->spot_zoom_offset;
    // Texels from the picture's first centre (- 0.5), two texels out (+ 2).
    frame->read_scale[0] = (float)(ax * w);
    // Negative because the picture is read at 1 - y; the 1 itself goes into read_y.
    frame->read_scale[1] = (float)(-ay * h);
    static const float weight[CRTSIM_CPU_GHOSTS] = {1.0f - 0.299f, 1.0f - 0.587f, 1.0f - 0.114f};
    for (int c = 0; c < 3; ++c) {
        // The channel's offset passes through the same scale as the coordinate, so it folds into
        // the constant. The 1.5 is the - 0.5 and + 2 together.
        frame->read_x[c] = (float)(((double)tube->channel_x[c] * ax + bx) * w + 1.5);
        frame->read_y[c] = (float)((1.0 - (double)tube->channel_y[c] * ay - by) * h + 1.5);
        const float m = tube->modulate_light ? modulate[c] : 1.0f;
        // The first arguments gather the constants of crtsim_window_pixel: 1.25 for the picture,
        // 1.875 and 0.9375 for the ghosts, with the later factor of 3 included. A change there has
        // to be made here as well.
        frame->light[c] = crtsim_window_poly(1.25f, m);
        frame->ghost_own[c] = crtsim_window_poly(1.25f * 0.5f * 3.0f, m);
        frame->ghost_other[c] = crtsim_window_poly(1.25f * 0.25f * 3.0f, m);
        frame->ghost_strength[c] = tube->ghost_strength * weight[c];
        frame->modulate[c] = tube->modulate_light ? 1.0f : modulate[c];
    }
}

uint32_t crtsim_cpu_window_pixel(const crtsim_cpu_window_t* window, const crtsim_cpu_passes_t* passes,
                                 uint32_t modulate, int32_t x, int32_t y)
{
    // The 0 can't be mistaken for a drawn pixel, whose alpha byte is 255. The blur is read from
    // the copy made by draw, so the passes should still hold the frame that was drawn.
    if (!window->pixels || x < 0 || y < 0 || x >= window->width || y >= window->height ||
        passes->width != window->picture_width || passes->height != window->picture_height)
        return 0;
    float factors[3];
    crtsim_window_modulate(modulate, factors);
    return crtsim_window_pixel(window, passes, factors, (size_t)y * window->stride + x);
}

bool crtsim_cpu_window_draw(crtsim_cpu_window_t* window, crtsim_cpu_passes_t* passes, uint32_t modulate)
{
    const int32_t w = window->picture_width, h = window->picture_height;
    // After a free or a failed resize pixels is null, so such a window is turned away here.
    if (!window->pixels || passes->width != w || passes->height != h || !passes->blur_rgba)
        return false;
    // The blur inside its transparent ring.
    const int32_t ring_width = crtsim_window_blur_width(w);
    // Blur row y lands in row y + 1 from column 1 on, which leaves the ring alone. The copy must
    // be complete before the bands start, as a ghost in either band may read any row.
    for (int32_t y = 0; y < h; ++y)
        memcpy(window->blur + ((size_t)(y + 1) * ring_width + 1) * 4, passes->blur_rgba + (size_t)y * w * 4,
               (size_t)w * 4);
    crtsim_window_job_t job;
    job.window = window;
    job.passes = passes;
    crtsim_window_modulate(modulate, job.modulate);
    crtsim_window_frame_setup(window, job.modulate, &job.frame);
    // The job is on the stack here too, so it relies on share returning after the bands are done.
    crtsim_cpu_passes_share(passes, crtsim_window_band, &job);
    return true;
}
