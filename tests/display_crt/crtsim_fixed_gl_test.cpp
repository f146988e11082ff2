// crtsim_fixed in a GL 3.3 compatibility context: the 43:30 tube on the
// window, the frame kept bright under a black fade, and its program
// arithmetic against the reference.
#include <string.h>

#include <gtest/gtest.h>

#include "display/crtsim_fixed.h"
#include "display/frame_image.h"
#include "tests/display_crt/crt_compare.h"
#include "tests/display_crt/crt_test_util.h"

namespace {

const uint32_t clear_green = 0x20C040;

class CrtsimFixedGl : public ::testing::Test {
protected:
    void SetUp() override
    {
        CRT_TEST_NEED_GL(GL_TEST_COMPAT_33);
        crt = crtsim_fixed_create();
        ASSERT_NE(crt, nullptr);
    }
    void TearDown() override
    {
        crtsim_fixed_destroy(crt);
        if (gl_test_api()->Viewport)
            gl_test_api()->Viewport(0, 0, GL_TEST_WIDTH, GL_TEST_HEIGHT);
    }
    void viewport(int w, int h)
    {
        gl_test_api()->Viewport(0, 0, w, h);
    }
    void render(const std::vector<uint8_t>& px, int w, int h, float width_scale = 1.0f, uint32_t modulate = 0xFFFFFF)
    {
        crtsim_fixed_render(crt, 0, px.data(), w, h, modulate, clear_green, width_scale);
    }
    crtsim_fixed_t* crt = nullptr;
};

struct tube_case_t {
    int vw, vh;
    float width_scale;
    // Columns and rows just outside and just inside the rectangle; -1 skips
    // a side that lies on the window's edge.
    int out_left, in_left, in_right, out_right;
    int out_bottom, in_bottom, in_top, out_top;
};

// The rectangles of the worked examples; pixel centres on an edge are left
// alone, only clear inside/outside neighbours are probed.
const tube_case_t tube_cases[] = {
    {1920, 1080, 1.0f, 185, 186, 1733, 1734, -1, 0, 1079, -1},
    {1920, 1080, 1.2f, 30, 32, 1887, 1889, -1, 0, 1079, -1},
    {1280, 1024, 1.0f, -1, 1, 1278, -1, 64, 66, 957, 959},
    {800, 600, 1.0f, -1, 1, 798, -1, 20, 21, 578, 579},
};

TEST_F(CrtsimFixedGl, TubeRectanglesOnTheWindow)
{
    auto px = crt_test_flat(96, 60, 200, 120, 60);
    for (const tube_case_t& c : tube_cases) {
        viewport(c.vw, c.vh);
        render(px, 96, 60, c.width_scale);
        int mid_x = c.vw / 2, mid_y = c.vh / 2;
        const struct {
            int x, y;
            bool inside;
        } probes[] = {
            {c.out_left, mid_y, false},  {c.in_left, mid_y, true},     {c.in_right, mid_y, true},
            {c.out_right, mid_y, false}, {mid_x, c.out_bottom, false}, {mid_x, c.in_bottom, true},
            {mid_x, c.in_top, true},     {mid_x, c.out_top, false},
        };
        for (const auto& p : probes) {
            if ((p.inside ? p.x : p.x) < 0 || p.y < 0)
                continue;
            EXPECT_EQ(crt_test_is(gl_test_window_pixel(p.x, p.y), clear_green), !p.inside)
                << c.vw << "x" << c.vh << " scale " << c.width_scale << " pixel " << p.x << "," << p.y;
        }
        // The program gets the tube's own size as resolution.
        int tw = 0, th = 0;
        crtsim_rect_t rect = crtsim_fixed_screen_rect(c.vw, c.vh, c.width_scale, &tw, &th);
        for (int x = mid_x; x < mid_x + 3; ++x) {
            crt_ref_input_t in = crt_test_input(rect, x, mid_y, tw, th, 200, 120, 60);
            EXPECT_TRUE(crt_test_in_range(gl_test_window_pixel(x, mid_y), crt_ref_fixed(&in)))
                << c.vw << "x" << c.vh << " x " << x;
        }
    }
}

TEST_F(CrtsimFixedGl, PictureMatchesTheProgramArithmetic)
{
    const int vw = 430, vh = 300;
    viewport(vw, vh);
    int tw = 0, th = 0;
    const crtsim_rect_t rect = crtsim_fixed_screen_rect(vw, vh, 1.0f, &tw, &th);
    crt_test_picture_matches_reference(&crt->core, vw, vh, rect, tw, th, 43, 30, true,
                                       [&](const std::vector<uint8_t>& px, int w, int h) { render(px, w, h); });
}

// A black fade acts inside the tube only: the frame keeps its brightness.
TEST_F(CrtsimFixedGl, ModulateZeroLeavesTheFrameBright)
{
    const int vw = 430, vh = 300;
    viewport(vw, vh);
    int tw = 0, th = 0;
    crtsim_rect_t rect = crtsim_fixed_screen_rect(vw, vh, 1.0f, &tw, &th);
    auto px = crt_test_flat(43, 30, 255, 255, 255);

    std::vector<uint8_t> opaque_white = crt_test_flat(1024, 1024, 255, 255, 255);
    crtsim_fixed_set_frame_image(crt, opaque_white.data(), 1024, 1024);
    render(px, 43, 30, 1.0f, 0x000000);
    for (int x : {5, 215, 420})
        for (int y : {5, 150, 290})
            EXPECT_NEAR(gl_test_window_pixel(x, y).g, 170.5, 2.0) << x << "," << y; // 0.75^1.4

    // Without a frame the tube shows only what its +0.02 floor becomes.
    crtsim_fixed_set_frame_image(crt, nullptr, 0, 0);
    render(px, 43, 30, 1.0f, 0x000000);
    crt_ref_input_t in = crt_test_input(rect, 215, 150, tw, th, 255, 255, 255);
    in.modulate[0] = in.modulate[1] = in.modulate[2] = 0.0;
    gl_test_rgb_t centre = gl_test_window_pixel(215, 150);
    EXPECT_TRUE(crt_test_in_range(centre, crt_ref_fixed(&in)));
    EXPECT_LT(centre.g, 16);
}

// The raw stored frame: open in the middle, covering the tube's corners, in
// colour.
TEST_F(CrtsimFixedGl, StoredRawFrameFramesThePicture)
{
    const int vw = 430, vh = 300;
    viewport(vw, vh);
    crtsim_fixed_set_frame_image(crt, crtsim_frame_raw_image(), 1024, 1024);
    EXPECT_EQ(crt->core.use_frame, 1.0f);
    auto px = crt_test_flat(43, 30, 128, 128, 128);
    render(px, 43, 30);
    int tw = 0, th = 0;
    crtsim_rect_t rect = crtsim_fixed_screen_rect(vw, vh, 1.0f, &tw, &th);
    crt_ref_input_t in = crt_test_input(rect, 215, 150, tw, th, 128, 128, 128);
    in.use_frame = 1.0;
    EXPECT_TRUE(crt_test_in_range(gl_test_window_pixel(215, 150), crt_ref_fixed(&in)));
    gl_test_rgb_t corner = gl_test_window_pixel(3, 3);
    EXPECT_GT(corner.r, corner.b + 10);
}

TEST_F(CrtsimFixedGl, AfterglowKeeps92Percent)
{
    const int w = 32, h = 24;
    viewport(320, 240);
    auto white = crt_test_flat(w, h, 255, 255, 255);
    auto black = crt_test_flat(w, h, 0, 0, 0);
    render(white, w, h);
    double persistence = 255.0;
    for (int frame = 0; frame < 3; ++frame) {
        render(black, w, h);
        persistence *= 0.92;
        gl_test_rgb_t p = crt_test_target_pixel(&crt->core, true, w / 2, h / 2);
        gl_test_rgb_t pic = crt_test_target_pixel(&crt->core, false, w / 2, h / 2);
        EXPECT_NEAR(p.r, persistence, 1.0 + frame) << "frame " << frame;
        EXPECT_NEAR(pic.r, 0.32 * p.r, 1.5) << "frame " << frame;
    }
}

TEST_F(CrtsimFixedGl, TargetsFollowTheBufferSize)
{
    viewport(320, 240);
    auto a = crt_test_flat(96, 60, 10, 20, 30);
    auto b = crt_test_flat(40, 25, 10, 20, 30);
    render(a, 96, 60);
    EXPECT_EQ(crt->core.target_width, 96);
    EXPECT_EQ(crt->core.target_height, 60);
    render(b, 40, 25);
    EXPECT_EQ(crt->core.target_width, 40);
    EXPECT_EQ(crt->core.target_height, 25);
}

// The quick path draws the picture of the straightforward passes: the
// demo's tripled screen fading out, and the menu's two screens that use this
// emulator at both width scales.
TEST_F(CrtsimFixedGl, QuickPathDrawsTheStraightPicture)
{
    // The demo's 320x200 screen, each pixel a 3x3 block, fading to black
    // over the last frames as the demo's exit does.
    std::vector<crt_compare_frame_t> demo;
    for (const crt_compare_frame_t& small : crt_compare_cards(320, 200, 2)) {
        crt_compare_frame_t big = {std::vector<uint8_t>((size_t)960 * 600 * 4), 960, 600, 0xFFFFFF};
        for (int y = 0; y < 600; ++y)
            for (int x = 0; x < 960; ++x)
                memcpy(&big.pixels[((size_t)y * 960 + x) * 4], &small.pixels[((size_t)(y / 3) * 320 + x / 3) * 4], 4);
        demo.push_back(big);
    }
    for (size_t i = demo.size() - 4; i < demo.size(); ++i) {
        uint32_t g = (uint32_t)(255 - (i - (demo.size() - 4)) * 85) & 0xFF;
        demo[i].modulate = g * 0x010101u;
    }
    std::vector<crt_compare_frame_t> screens;
    for (const char* shot : {"language.png", "not_dead_yet.png"})
        ASSERT_TRUE(crt_compare_screenshot(screens, shot, 420, 300, 2)) << shot;
    // Tinted: modulate reaches each channel's samples before the tube's
    // gamma, so a colour other than grey tells the channels apart.
    std::vector<crt_compare_frame_t> tinted = screens;
    for (size_t i = 0; i < tinted.size(); ++i)
        tinted[i].modulate = i % 2 ? 0x70B0E0 : 0xE0B070;

    // Both quick ways, each against a straight emulator of its own that has
    // seen the same frames: buffer passes on the CPU (software renderers)
    // and in GL (the rest), the latter on the demo alone.
    struct compare_case_t {
        int vw, vh;
        const std::vector<crt_compare_frame_t>* run;
        float width_scale;
        const char* what;
        bool gl_passes_too;
    } cases[] = {
        {1280, 720, &demo, 1.0f, "demo at 1280x720", true},
        {800, 600, &screens, 1.0f, "menu screens at 800x600", false},
        {800, 600, &screens, 1.2f, "menu screens at 800x600, width scale 1.2", false},
        {800, 600, &tinted, 1.0f, "tinted menu screens at 800x600", false},
    };
    for (int cpu_passes = 1; cpu_passes >= 0; --cpu_passes) {
        crtsim_fixed_t* quick = crtsim_fixed_create();
        crtsim_fixed_t* straight = crtsim_fixed_create();
        ASSERT_NE(quick, nullptr);
        ASSERT_NE(straight, nullptr);
        quick->core.fast.cpu_passes = cpu_passes;
        straight->core.straight = 1;
        crtsim_fixed_set_frame_image(quick, crtsim_frame_raw_image(), 1024, 1024);
        crtsim_fixed_set_frame_image(straight, crtsim_frame_raw_image(), 1024, 1024);
        for (const compare_case_t& c : cases) {
            if (!cpu_passes && !c.gl_passes_too)
                continue;
            auto render = [&](bool fast, const crt_compare_frame_t& f) {
                crtsim_fixed_render(fast ? quick : straight, 0, f.pixels.data(), f.width, f.height, f.modulate,
                                    0x181818, c.width_scale);
            };
            const std::string what = std::string(c.what) + (cpu_passes ? ", CPU passes" : ", GL passes");
            EXPECT_TRUE(crt_compare_close(crt_compare_run(c.vw, c.vh, *c.run, render), what.c_str()));
        }
        crtsim_fixed_destroy(quick);
        crtsim_fixed_destroy(straight);
    }
}

} // namespace
