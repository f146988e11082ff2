#pragma once
// Shared pieces of the CRT window tests: flat test buffers, the reference
// input for a window pixel, and the range check with one 8-bit tolerance.
#include <stdint.h>

#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "display/crtsim.h"
#include "tests/display_crt/crt_reference.h"
#include "tests/display_crt/gl_context_fixture.h"

// One tolerance for every 8-bit comparison: rounding in the targets, in the
// window and in the noise read back from a neighbouring render.
static const int crt_test_tolerance = 2;

static inline std::vector<uint8_t> crt_test_flat(int w, int h, uint8_t r, uint8_t g, uint8_t b)
{
    std::vector<uint8_t> px((size_t)w * h * 4);
    for (size_t i = 0; i < px.size(); i += 4) {
        px[i] = r;
        px[i + 1] = g;
        px[i + 2] = b;
        px[i + 3] = 255;
    }
    return px;
}

static inline crt_ref_input_t crt_test_input(const crtsim_rect_t& rect, int x, int y, double res_x, double res_y,
                                             uint8_t r, uint8_t g, uint8_t b)
{
    crt_ref_input_t in = {};
    in.frag_x = x + 0.5;
    in.frag_y = y + 0.5;
    in.uv_x = (in.frag_x - rect.x0) / (rect.x1 - rect.x0);
    in.uv_y = (in.frag_y - rect.y0) / (rect.y1 - rect.y0);
    in.res_x = res_x;
    in.res_y = res_y;
    in.texel[0] = r / 255.0;
    in.texel[1] = g / 255.0;
    in.texel[2] = b / 255.0;
    in.modulate[0] = in.modulate[1] = in.modulate[2] = 1.0;
    return in;
}

static inline int crt_test_byte(double v)
{
    v = v < 0 ? 0 : (v > 1 ? 1 : v);
    return (int)(v * 255.0 + 0.5);
}

static inline ::testing::AssertionResult crt_test_in_range(const gl_test_rgb_t& got, const crt_ref_range_t& want)
{
    const int got_c[3] = {got.r, got.g, got.b};
    for (int c = 0; c < 3; ++c) {
        int lo = crt_test_byte(want.lo[c]) - crt_test_tolerance;
        int hi = crt_test_byte(want.hi[c]) + crt_test_tolerance;
        if (got_c[c] < lo || got_c[c] > hi)
            return ::testing::AssertionFailure() << "channel " << c << " is " << got_c[c] << ", expected " << lo << ".."
                                                 << hi << " (pixel " << got.r << "," << got.g << "," << got.b << ")";
    }
    return ::testing::AssertionSuccess();
}

// The noise of one pixel, read back from its green channel: the output is
// affine in the noise, so two evaluations place it.
static inline double crt_test_noise(const crt_ref_input_t& in, bool fixed, int green)
{
    double f0[3], f1[3];
    crt_ref_eval(&in, fixed, 0.0, f0);
    crt_ref_eval(&in, fixed, 0.015, f1);
    return 0.015 * (f0[1] - green / 255.0) / (f0[1] - f1[1]);
}

static inline ::testing::AssertionResult crt_test_matches(const gl_test_rgb_t& got, const crt_ref_input_t& in,
                                                          bool fixed, double noise)
{
    double want[3];
    crt_ref_eval(&in, fixed, noise, want);
    const int got_c[3] = {got.r, got.g, got.b};
    for (int c = 0; c < 3; ++c) {
        int w = crt_test_byte(want[c]);
        if (got_c[c] < w - crt_test_tolerance || got_c[c] > w + crt_test_tolerance)
            return ::testing::AssertionFailure()
                   << "channel " << c << " is " << got_c[c] << ", expected " << w << " (noise " << noise << ")";
    }
    return ::testing::AssertionSuccess();
}

static inline bool crt_test_is(const gl_test_rgb_t& got, uint32_t colour)
{
    return got.r == (int)((colour >> 16) & 0xFF) && got.g == (int)((colour >> 8) & 0xFF) &&
           got.b == (int)(colour & 0xFF);
}

// Clears every render target, as a fresh emulator would have them, without
// paying for a new set of programs (llvmpipe compiles them at first use).
static inline void crt_test_forget_afterglow(crtsim_core_t* core)
{
    crtsim_core_forget_afterglow(core);
}

// The afterglow (persistence) or picture target at buffer pixel (x, y),
// wherever the emulator keeps it: in its GL targets, or in the planes of
// the passes it works out on the CPU.
static inline gl_test_rgb_t crt_test_target_pixel(crtsim_core_t* core, bool persistence, int x, int y)
{
    const crtsim_cpu_passes_t* cpu = &core->fast.cpu;
    if (core->straight || !core->fast.cpu_passes || !cpu->width)
        return gl_test_framebuffer_pixel(persistence ? core->persistence_framebuffer : core->picture_framebuffer, x, y);
    const uint8_t* planes = persistence ? cpu->persistence : cpu->picture;
    const size_t n = (size_t)cpu->width * (size_t)cpu->height;
    const size_t at = (size_t)y * (size_t)cpu->width + (size_t)x;
    return {planes[at], planes[n + at], planes[2 * n + at]};
}

#define CRT_TEST_NEED_GL(profile)                                                                                      \
    do {                                                                                                               \
        if (!gl_test_open(profile))                                                                                    \
            FAIL() << "no GL context (run under xvfb-run)";                                                            \
    } while (0)

// Pixels of a small viewport against the reference at a few spots, for a
// few flat picture colours: `render` draws a pw x ph picture twice (the
// second frame samples a texture that already clamps to its border, as every
// later frame does), `rect` and res_x x res_y are what the program gets.
static inline void
crt_test_picture_matches_reference(crtsim_core_t* core, int vw, int vh, const crtsim_rect_t& rect, double res_x,
                                   double res_y, int pw, int ph, bool fixed,
                                   const std::function<void(const std::vector<uint8_t>&, int, int)>& render)
{
    // A block of rows (every scanline phase) and columns (every mask column)
    // at the centre, and a few spots further out.
    std::vector<std::pair<int, int>> spots;
    for (int y = vh / 2 - 4; y < vh / 2 + 4; ++y)
        for (int x = vw / 2; x < vw / 2 + 3; ++x)
            spots.push_back({x, y});
    spots.push_back({vw / 3, vh * 2 / 3});
    spots.push_back({vw * 2 / 3, vh / 3});
    spots.push_back({vw / 2 + 7, vh / 4});

    // The first colour places each pixel's noise (the same for all colours
    // at time 0); the others must then match to the byte.
    const uint8_t colours[][3] = {{128, 128, 128}, {255, 255, 255}, {30, 160, 240}, {0, 0, 0}, {250, 40, 90}};
    std::vector<double> noise(spots.size());
    for (size_t k = 0; k < sizeof colours / sizeof colours[0]; ++k) {
        const uint8_t* c = colours[k];
        // The afterglow would carry the last colour into this one.
        crt_test_forget_afterglow(core);
        auto px = crt_test_flat(pw, ph, c[0], c[1], c[2]);
        render(px, pw, ph);
        render(px, pw, ph);
        for (size_t i = 0; i < spots.size(); ++i) {
            int x = spots[i].first, y = spots[i].second;
            crt_ref_input_t in = crt_test_input(rect, x, y, res_x, res_y, c[0], c[1], c[2]);
            gl_test_rgb_t got = gl_test_window_pixel(x, y);
            EXPECT_TRUE(crt_test_in_range(got, fixed ? crt_ref_fixed(&in) : crt_ref_crtsim(&in)))
                << "colour " << k << " at " << x << "," << y;
            if (k == 0) {
                noise[i] = crt_test_noise(in, fixed, got.g);
                EXPECT_GT(noise[i], -0.004); // a byte of rounding either side
                EXPECT_LT(noise[i], 0.019);
            }
            EXPECT_TRUE(crt_test_matches(got, in, fixed, noise[i])) << "colour " << k << " at " << x << "," << y;
        }
    }
}
