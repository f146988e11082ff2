#pragma once
// The quick path against the straightforward one (core.straight): the same
// run of frames through two emulators, their window pictures compared
// channel by channel. The afterglow carries from frame to frame, so every
// frame of a run counts, not only the first.
#include <stdint.h>
#include <stdio.h>

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <stb_image.h>

#include "tests/display_crt/gl_context_fixture.h"

// Largest and mean channel difference, in 8-bit steps.
typedef struct crt_compare_t {
    int max;
    double mean;
} crt_compare_t;

// One frame of a run: the buffer and what the screen passes with it.
typedef struct crt_compare_frame_t {
    std::vector<uint8_t> pixels;
    int width, height;
    uint32_t modulate;
} crt_compare_frame_t;

static inline std::vector<uint8_t> crt_compare_read(int w, int h)
{
    std::vector<uint8_t> px((size_t)w * h * 4);
    gl_test_api()->BindFramebuffer(GL_FRAMEBUFFER, 0);
    gl_test_api()->ReadBuffer(GL_TEST_BACK);
    gl_test_api()->ReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    return px;
}

// render(quick, frame) draws one frame through the quick (true) or the
// straightforward (false) emulator into a vw x vh viewport.
static inline crt_compare_t crt_compare_run(int vw, int vh, const std::vector<crt_compare_frame_t>& frames,
                                            const std::function<void(bool, const crt_compare_frame_t&)>& render)
{
    gl_test_api()->Viewport(0, 0, vw, vh);
    crt_compare_t result = {0, 0.0};
    double sum = 0.0;
    size_t count = 0;
    for (const crt_compare_frame_t& frame : frames) {
        render(true, frame);
        std::vector<uint8_t> quick = crt_compare_read(vw, vh);
        render(false, frame);
        std::vector<uint8_t> straight = crt_compare_read(vw, vh);
        for (size_t i = 0; i < quick.size(); ++i) {
            if (i % 4 == 3)
                continue;
            int d = quick[i] > straight[i] ? quick[i] - straight[i] : straight[i] - quick[i];
            result.max = d > result.max ? d : result.max;
            sum += d;
            ++count;
        }
    }
    result.mean = count ? sum / (double)count : 0.0;
    return result;
}

static inline ::testing::AssertionResult crt_compare_close(const crt_compare_t& c, const char* what)
{
    printf("quick against straight, %s: max %d, mean %.4f (8-bit steps)\n", what, c.max, c.mean);
    if (c.max <= 2 && c.mean < 0.5)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << what << ": max " << c.max << ", mean " << c.mean;
}

// Test cards, w x h: colour bars over a grey ramp with fine lines, a card of
// saturated checks, a bright block moving over black (afterglow in its
// wake), then black frames while the afterglow dies away.
static inline std::vector<crt_compare_frame_t> crt_compare_cards(int w, int h, int frames_each)
{
    std::vector<crt_compare_frame_t> run;
    auto frame = [&](const std::function<void(int, int, uint8_t*)>& paint) {
        crt_compare_frame_t f = {std::vector<uint8_t>((size_t)w * h * 4), w, h, 0xFFFFFF};
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                uint8_t* p = &f.pixels[((size_t)y * w + x) * 4];
                paint(x, y, p);
                p[3] = 255;
            }
        run.push_back(f);
    };
    static const uint8_t bars[8][3] = {{255, 255, 255}, {255, 255, 0}, {0, 255, 255}, {0, 255, 0},
                                       {255, 0, 255},   {255, 0, 0},   {0, 0, 255},   {0, 0, 0}};
    for (int i = 0; i < frames_each; ++i)
        frame([&](int x, int y, uint8_t* p) {
            if (y < h * 2 / 3) {
                const uint8_t* c = bars[x * 8 / w];
                p[0] = c[0], p[1] = c[1], p[2] = c[2];
            } else {
                uint8_t v = (uint8_t)((x & 1) ? x * 255 / w : 255 - x * 255 / w);
                p[0] = p[1] = p[2] = v;
            }
        });
    for (int i = 0; i < frames_each; ++i)
        frame([&](int x, int y, uint8_t* p) {
            bool on = ((x / 7) ^ (y / 5)) & 1;
            p[0] = on ? 250 : 10;
            p[1] = (uint8_t)(on ? 40 : 200);
            p[2] = (uint8_t)((x * 3 + y * 5) & 255);
        });
    for (int i = 0; i < 2 * frames_each; ++i)
        frame([&](int x, int y, uint8_t* p) {
            int bx = w / 8 + i * w / 16;
            bool in = x >= bx && x < bx + w / 6 && y > h / 3 && y < h * 2 / 3;
            p[0] = p[1] = p[2] = in ? 255 : 0;
        });
    for (int i = 0; i < frames_each; ++i)
        frame([&](int, int, uint8_t* p) { p[0] = p[1] = p[2] = 0; });
    return run;
}

// A screenshot of one of the menu's screens (docs/screenshots), its tube
// area resampled to w x h, shown for `frames` frames.
static inline bool crt_compare_screenshot(std::vector<crt_compare_frame_t>& run, const char* name, int w, int h,
                                          int frames)
{
    std::string path = std::string(CRT_TEST_SCREENSHOTS) + "/" + name;
    int sw = 0, sh = 0, n = 0;
    uint8_t* img = stbi_load(path.c_str(), &sw, &sh, &n, 4);
    if (!img)
        return false;
    crt_compare_frame_t f = {std::vector<uint8_t>((size_t)w * h * 4), w, h, 0xFFFFFF};
    // The middle 90% of the shot, nearest pixel.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int sx = sw / 20 + x * (sw * 9 / 10) / w;
            int sy = sh / 20 + y * (sh * 9 / 10) / h;
            const uint8_t* s = &img[((size_t)sy * sw + sx) * 4];
            uint8_t* p = &f.pixels[((size_t)y * w + x) * 4];
            p[0] = s[0], p[1] = s[1], p[2] = s[2], p[3] = 255;
        }
    stbi_image_free(img);
    for (int i = 0; i < frames; ++i)
        run.push_back(f);
    return true;
}
