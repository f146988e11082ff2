// The CRT window pass on the CPU, without GL: every way through it (the
// widest vector path the processor has, SSE2, the helper thread's band, one
// thread alone) against the window program's steps one value at a time.
// That those steps draw the straight passes' picture is checked against GL
// in the window tests.
#include <gtest/gtest.h>

#include <math.h>
#include <stdint.h>
#include <string.h>

#include <vector>

#include "display/crtsim_cpu_passes.h"
#include "display/crtsim_cpu_window.h"

namespace {

const int picture_w = 37, picture_h = 23;
// Odd, so rows end inside a group of pixels; the tube rectangle reaches past
// the box on the left and below, as when the window cuts it.
const int box_w = 45, box_h = 29;
const float tube[4] = {-6.5f, -3.25f, 50.75f, 30.5f};
// A row the static textures hold garbage in (outside the tube's quad they
// are never written): it must be read safely, whatever it shows.
const int garbage_row = 17;

// Static values that vary over the box and reach every edge: ghost reads
// far outside the picture, spots wobbled across it, the picture's weight 0
// in whole groups and as small as a subnormal half.
void fill_tables(crtsim_cpu_window_t* window)
{
    std::vector<float> s[3];
    for (auto& plane : s)
        plane.assign((size_t)box_w * 4, 0.0f);
    std::vector<uint8_t> noise((size_t)box_w * 4);
    for (int y = 0; y < box_h; ++y) {
        for (int x = 0; x < box_w; ++x) {
            float* s0 = &s[0][(size_t)x * 4];
            float* s1 = &s[1][(size_t)x * 4];
            float* s2 = &s[2][(size_t)x * 4];
            const float wave = sinf(0.7f * (float)x + 1.3f * (float)y);
            s0[0] = 0.0003f * wave;
            // Ghost offsets from well left and below the picture to well
            // right and above it.
            s0[1] = 0.9f * wave;
            s0[2] = -0.8f * cosf(0.4f * (float)x);
            s0[3] = -0.016f + 0.01f * wave;
            s1[0] = 0.7f * sinf(0.3f * (float)y);
            s1[1] = -0.016f;
            s1[2] = -0.003f + 0.5f * wave;
            s1[3] = 0.2f + 1.2f * (float)((x * 7 + y * 3) % 11) / 10.0f;
            const bool frame_only = (x / 8 + y) % 5 == 0;
            for (int c = 0; c < 3; ++c)
                s2[c] = frame_only ? 0.1f * (float)(c + 1) : 0.02f * (float)((x + c) % 4);
            s2[3] = frame_only ? 0.0f : (x % 13 == 0 ? 3.0e-6f : 0.99f - 0.01f * (float)(y % 7));
            for (int c = 0; c < 4; ++c)
                noise[(size_t)x * 4 + c] = (uint8_t)((x * 37 + y * 11 + c * 5) & 0xFF);
            if (y == garbage_row && x % 3 == 0) {
                s0[0] = NAN;
                s0[1] = INFINITY;
                s1[2] = -INFINITY;
                s1[3] = 1.0e9f;
                s2[3] = NAN;
            }
        }
        const float* statics[3] = {s[0].data(), s[1].data(), s[2].data()};
        crtsim_cpu_window_set_row(window, y, statics, noise.data(), tube);
    }
}

std::vector<uint8_t> drawn(crtsim_cpu_window_t* window, crtsim_cpu_passes_t* passes, uint32_t modulate)
{
    EXPECT_TRUE(crtsim_cpu_window_draw(window, passes, modulate));
    std::vector<uint8_t> out;
    for (int y = 0; y < box_h; ++y)
        out.insert(out.end(), window->pixels + (size_t)y * window->stride * 4,
                   window->pixels + ((size_t)y * window->stride + box_w) * 4);
    return out;
}

// Every pixel outside the garbage row within one 8-bit step of the plain
// steps: the vector paths fold constants and may fuse products, which moves
// a last rounding, never more.
::testing::AssertionResult matches_plain_steps(const crtsim_cpu_window_t* window, const crtsim_cpu_passes_t* passes,
                                               uint32_t modulate, const std::vector<uint8_t>& out)
{
    int worst = 0, lit = 0;
    for (int y = 0; y < box_h; ++y) {
        if (y == garbage_row)
            continue;
        for (int x = 0; x < box_w; ++x) {
            const uint32_t plain = crtsim_cpu_window_pixel(window, passes, modulate, x, y);
            for (int c = 0; c < 4; ++c) {
                const int want = (int)((plain >> (8 * c)) & 0xFF);
                const int got = out[((size_t)y * box_w + x) * 4 + c];
                const int d = abs(want - got);
                if (d > 1)
                    return ::testing::AssertionFailure()
                           << "pixel " << x << "," << y << " channel " << c << ": " << got << ", plain steps " << want;
                worst = d > worst ? d : worst;
                lit += c < 3 && want > 8;
            }
        }
    }
    // The picture shows: the comparison is not over black alone.
    if (lit < box_w * box_h)
        return ::testing::AssertionFailure() << "only " << lit << " lit channels";
    return ::testing::AssertionSuccess();
}

// Each emulator's tube; the fixed one takes modulate before its light, so a
// faded colour and white both go through its folded light polynomials.
struct tube_case_t {
    const char* name;
    const crtsim_cpu_window_tube_t* tube;
    uint32_t modulate;
};

const tube_case_t tube_cases[] = {
    {"menu tube", &crtsim_cpu_window_menu_tube, 0xE0B070},
    {"fixed tube", &crtsim_cpu_window_fixed_tube, 0xE0B070},
    {"fixed tube, white", &crtsim_cpu_window_fixed_tube, 0xFFFFFF},
};

void check_every_path(const tube_case_t& tc)
{
    SCOPED_TRACE(tc.name);
    crtsim_cpu_passes_t passes = {};
    crtsim_cpu_window_t window = {};
    ASSERT_TRUE(crtsim_cpu_passes_resize(&passes, picture_w, picture_h));
    ASSERT_TRUE(crtsim_cpu_window_resize(&window, tc.tube, 3, 5, box_w, box_h, picture_w, picture_h));
    ASSERT_EQ(window.stride % 8, 0);
    std::vector<uint8_t> card((size_t)picture_w * picture_h * 4);
    for (int y = 0; y < picture_h; ++y)
        for (int x = 0; x < picture_w; ++x)
            for (int c = 0; c < 4; ++c)
                card[((size_t)y * picture_w + x) * 4 + c] =
                    c == 3 ? 255 : (uint8_t)(((x / 3 + y / 2 + c) % 3) * 120 + (x * 5 + y * 3) % 15);
    for (int frame = 0; frame < 3; ++frame)
        crtsim_cpu_passes_run(&passes, card.data(), {0.96f, 0.32f}, false);
    fill_tables(&window);

    const uint32_t modulate = tc.modulate;
    const std::vector<uint8_t> widest = drawn(&window, &passes, modulate);
    EXPECT_TRUE(matches_plain_steps(&window, &passes, modulate, widest)) << "widest path";
    window.avx2 = 0;
    const std::vector<uint8_t> sse2 = drawn(&window, &passes, modulate);
    EXPECT_TRUE(matches_plain_steps(&window, &passes, modulate, sse2)) << "four lanes";
    // The helper thread's band and the caller's: the same bytes as one
    // thread taking both.
    ASSERT_NE(passes.helper, nullptr);
    crtsim_cpu_passes_stop_helper(&passes);
    EXPECT_EQ(drawn(&window, &passes, modulate), sse2);

    // Passes of another size than the tables were made for draw nothing.
    crtsim_cpu_passes_t other = {};
    ASSERT_TRUE(crtsim_cpu_passes_resize(&other, picture_w + 1, picture_h));
    EXPECT_FALSE(crtsim_cpu_window_draw(&window, &other, modulate));
    crtsim_cpu_passes_free(&other);
    crtsim_cpu_window_free(&window);
    crtsim_cpu_passes_free(&passes);
}

TEST(CrtsimCpuWindow, EveryPathGivesThePlainStepsPixels)
{
    for (const tube_case_t& tc : tube_cases)
        check_every_path(tc);
}

TEST(CrtsimCpuWindow, EmptySizesAreRefused)
{
    crtsim_cpu_window_t window = {};
    const int sizes[][4] = {{0, 10, 10, 10}, {10, 0, 10, 10}, {10, 10, 0, 10}, {10, 10, 10, -1}, {20000, 10, 10, 10}};
    for (const auto& s : sizes) {
        EXPECT_FALSE(crtsim_cpu_window_resize(&window, &crtsim_cpu_window_menu_tube, 0, 0, s[0], s[1], s[2], s[3]));
        EXPECT_EQ(window.pixels, nullptr);
    }
}

} // namespace
