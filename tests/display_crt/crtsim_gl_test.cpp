// crtsim in a real GL 2.1 context: the window picture read back and compared
// with the arithmetic of its programs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "display/crtsim.h"
#include "display/frame_image.h"
#include "tests/display_crt/crt_compare.h"
#include "tests/display_crt/crt_test_util.h"

namespace {

const uint32_t clear_green = 0x20C040;

class CrtsimGl : public ::testing::Test {
protected:
    void SetUp() override
    {
        CRT_TEST_NEED_GL(GL_TEST_LEGACY_21);
        crt = crtsim_create();
        ASSERT_NE(crt, nullptr);
    }
    void TearDown() override
    {
        crtsim_destroy(crt);
        if (gl_test_api()->Viewport)
            gl_test_api()->Viewport(0, 0, GL_TEST_WIDTH, GL_TEST_HEIGHT);
    }
    void viewport(int w, int h)
    {
        gl_test_api()->Viewport(0, 0, w, h);
    }
    void render(const std::vector<uint8_t>& px, int w, int h, uint32_t modulate = 0xFFFFFF,
                uint32_t clear = clear_green)
    {
        crtsim_render(crt, 0, px.data(), w, h, modulate, clear, 0.0f);
    }
    crtsim_t* crt = nullptr;
};

TEST_F(CrtsimGl, CreationLeavesTargetsForTheFirstRender)
{
    EXPECT_NE(crt->core.crt_program, 0u);
    EXPECT_NE(crt->core.copy_program, 0u);
    EXPECT_EQ(crt->core.target_width, 0);
    EXPECT_EQ(crt->core.target_height, 0);
    EXPECT_EQ(crt->core.use_frame, 0.0f);
}

// 1920x1080 with 420x300: height-limited, s = 3.2727, 1374.5 wide at 272.7.
TEST_F(CrtsimGl, ScreenRectangleOnTheFullWindow)
{
    auto px = crt_test_flat(420, 300, 200, 120, 60);
    render(px, 420, 300);
    crtsim_rect_t rect = crtsim_screen_rect(GL_TEST_WIDTH, GL_TEST_HEIGHT, 420, 300, 0.0f);

    struct probe_t {
        int x, y;
        bool inside;
    } probes[] = {
        {272, 540, false}, {273, 540, true},    {1646, 540, true}, {1647, 540, false},
        {0, 0, false},     {1919, 1079, false}, {960, 0, true},    {960, 1079, true},
    };
    for (const probe_t& p : probes) {
        gl_test_rgb_t got = gl_test_window_pixel(p.x, p.y);
        EXPECT_EQ(crt_test_is(got, clear_green), !p.inside) << "pixel " << p.x << "," << p.y;
    }
    // Inside the rectangle but outside the curved tube: black.
    gl_test_rgb_t corner = gl_test_window_pixel(276, 4);
    EXPECT_TRUE(crt_test_is(corner, 0x000000)) << corner.r << "," << corner.g << "," << corner.b;

    // Three neighbours at the centre cover the three shadow-mask columns.
    for (int x = 960; x < 963; ++x) {
        crt_ref_input_t in = crt_test_input(rect, x, 540, GL_TEST_WIDTH, GL_TEST_HEIGHT, 200, 120, 60);
        EXPECT_TRUE(crt_test_in_range(gl_test_window_pixel(x, 540), crt_ref_crtsim(&in))) << "x " << x;
    }
}

TEST_F(CrtsimGl, ViewportAndFramebufferAreRestored)
{
    viewport(500, 400);
    auto px = crt_test_flat(64, 48, 90, 90, 90);
    render(px, 64, 48);
    GLint vp[4] = {-1, -1, -1, -1};
    gl_test_api()->GetIntegerv(GL_VIEWPORT, vp);
    EXPECT_EQ(vp[0], 0);
    EXPECT_EQ(vp[1], 0);
    EXPECT_EQ(vp[2], 500);
    EXPECT_EQ(vp[3], 400);
    GLint fb = -1;
    gl_test_api()->GetIntegerv(GL_TEST_FRAMEBUFFER_BINDING, &fb);
    EXPECT_EQ(fb, 0);
}

// Pixels of a small viewport against the reference at a few spots, for a
// few picture colours.
TEST_F(CrtsimGl, PictureMatchesTheProgramArithmetic)
{
    const int vw = 462, vh = 330;
    viewport(vw, vh);
    const crtsim_rect_t rect = crtsim_screen_rect(vw, vh, 42, 30, 0.0f);
    crt_test_picture_matches_reference(&crt->core, vw, vh, rect, vw, vh, 42, 30, false,
                                       [&](const std::vector<uint8_t>& px, int w, int h) { render(px, w, h); });
}

// Time moves the scanlines (6 x time, time = seconds x 1.5) and the flicker.
TEST_F(CrtsimGl, TimeRollsTheScanlines)
{
    const int vw = 462, vh = 330;
    viewport(vw, vh);
    auto px = crt_test_flat(42, 30, 200, 200, 200);
    const crtsim_rect_t rect = crtsim_screen_rect(vw, vh, 42, 30, 0.0f);
    for (uint64_t time_us : {(uint64_t)1234567, (uint64_t)40000000}) {
        crt_test_forget_afterglow(&crt->core);
        crtsim_render(crt, time_us, px.data(), 42, 30, 0xFFFFFF, clear_green, 0.0f);
        for (int y = vh / 2 - 3; y < vh / 2 + 3; ++y) {
            crt_ref_input_t in = crt_test_input(rect, vw / 2, y, vw, vh, 200, 200, 200);
            in.time = (double)(float)((double)time_us / 1000000.0) * 1.5;
            EXPECT_TRUE(crt_test_in_range(gl_test_window_pixel(vw / 2, y), crt_ref_crtsim(&in)))
                << "time " << time_us << " row " << y;
        }
    }
}

TEST_F(CrtsimGl, FrameOverlayOnlyWithAFrameImage)
{
    const int vw = 462, vh = 330;
    viewport(vw, vh);
    std::vector<uint8_t> opaque_white = crt_test_flat(1024, 1024, 255, 255, 255);
    auto px = crt_test_flat(42, 30, 128, 128, 128);
    crtsim_rect_t rect = crtsim_screen_rect(vw, vh, 42, 30, 0.0f);
    crt_ref_input_t in = crt_test_input(rect, 231, 165, vw, vh, 128, 128, 128);

    crtsim_set_frame_image(crt, opaque_white.data(), 1024, 1024);
    EXPECT_EQ(crt->core.use_frame, 1.0f);
    render(px, 42, 30);
    in.use_frame = 1.0;
    in.frame[0] = in.frame[1] = in.frame[2] = in.frame[3] = 1.0;
    gl_test_rgb_t covered = gl_test_window_pixel(231, 165);
    EXPECT_TRUE(crt_test_in_range(covered, crt_ref_crtsim(&in)));
    // At the centre: grey 0.75 raised to 1.4, darkened by fv = 0.8.
    EXPECT_NEAR(covered.r, 136.4, 2.0);

    crtsim_set_frame_image(crt, nullptr, 0, 0);
    EXPECT_EQ(crt->core.use_frame, 0.0f);
    render(px, 42, 30);
    in.use_frame = 0.0;
    EXPECT_TRUE(crt_test_in_range(gl_test_window_pixel(231, 165), crt_ref_crtsim(&in)));
}

// The compiled-in frame: open over the middle of the tube, covering the
// corners of the rectangle.
TEST_F(CrtsimGl, StoredFrameImageFramesThePicture)
{
    const int vw = 462, vh = 330;
    viewport(vw, vh);
    std::vector<uint8_t> frame(CRTSIM_FRAME_BYTES);
    crtsim_decode_frame_image(frame.data());
    crtsim_set_frame_image(crt, frame.data(), 1024, 1024);
    auto px = crt_test_flat(42, 30, 128, 128, 128);
    render(px, 42, 30);
    crtsim_rect_t rect = crtsim_screen_rect(vw, vh, 42, 30, 0.0f);
    crt_ref_input_t in = crt_test_input(rect, 231, 165, vw, vh, 128, 128, 128);
    in.use_frame = 1.0;
    EXPECT_TRUE(crt_test_in_range(gl_test_window_pixel(231, 165), crt_ref_crtsim(&in)));
    // Corner of the rectangle: the tube is black there, the frame is not.
    gl_test_rgb_t corner = gl_test_window_pixel((int)rect.x0 + 3, 3);
    EXPECT_GT(corner.r, 10);
    EXPECT_EQ(corner.r, corner.g);
    EXPECT_EQ(corner.g, corner.b);
}

// Modulate 0 blacks out the whole rectangle, frame included; the bars keep
// the clear colour.
TEST_F(CrtsimGl, ModulateZeroDarkensAllButTheBars)
{
    const int vw = 462, vh = 330;
    viewport(vw, vh);
    std::vector<uint8_t> opaque_white = crt_test_flat(1024, 1024, 255, 255, 255);
    crtsim_set_frame_image(crt, opaque_white.data(), 1024, 1024);
    auto px = crt_test_flat(42, 30, 255, 255, 255);
    render(px, 42, 30, 0x000000);
    crtsim_rect_t rect = crtsim_screen_rect(vw, vh, 42, 30, 0.0f);
    const int x_in[] = {(int)rect.x0 + 1, 100, 231, 350, (int)rect.x1 - 1};
    for (int x : x_in)
        for (int y : {1, 100, 165, 328})
            EXPECT_TRUE(crt_test_is(gl_test_window_pixel(x, y), 0x000000)) << x << "," << y;
    EXPECT_TRUE(crt_test_is(gl_test_window_pixel((int)rect.x0 - 1, 165), clear_green));
    EXPECT_TRUE(crt_test_is(gl_test_window_pixel((int)rect.x1 + 1, 165), clear_green));
}

// After white turns to black the picture drops to 0.32 of the persistence,
// which then loses 4% a frame.
TEST_F(CrtsimGl, AfterglowDropsThenDecays)
{
    const int vw = 462, vh = 330, w = 32, h = 24;
    viewport(vw, vh);
    auto white = crt_test_flat(w, h, 255, 255, 255);
    auto black = crt_test_flat(w, h, 0, 0, 0);
    render(white, w, h);
    EXPECT_EQ(crt_test_target_pixel(&crt->core, true, w / 2, h / 2).r, 255);
    EXPECT_EQ(crt_test_target_pixel(&crt->core, false, w / 2, h / 2).r, 255);

    double persistence = 255.0;
    int last_window = 256;
    crtsim_rect_t rect = crtsim_screen_rect(vw, vh, w, h, 0.0f);
    for (int frame = 0; frame < 4; ++frame) {
        render(black, w, h);
        persistence *= 0.96;
        gl_test_rgb_t p = crt_test_target_pixel(&crt->core, true, w / 2, h / 2);
        gl_test_rgb_t pic = crt_test_target_pixel(&crt->core, false, w / 2, h / 2);
        EXPECT_NEAR(p.r, persistence, 1.0 + frame) << "frame " << frame;
        EXPECT_NEAR(pic.r, 0.32 * p.r, 1.5) << "frame " << frame;
        // The window shows what the afterglow left in the picture target.
        crt_ref_input_t in = crt_test_input(rect, 231, 165, vw, vh, (uint8_t)pic.r, (uint8_t)pic.g, (uint8_t)pic.b);
        gl_test_rgb_t shown = gl_test_window_pixel(231, 165);
        EXPECT_TRUE(crt_test_in_range(shown, crt_ref_crtsim(&in))) << "frame " << frame;
        EXPECT_LE(shown.g, last_window);
        last_window = shown.g;
    }
}

TEST_F(CrtsimGl, TargetsFollowTheBufferSizeAndStartBlack)
{
    viewport(200, 150);
    const gl_test_api_t* api = gl_test_api();
    auto white = crt_test_flat(64, 48, 255, 255, 255);
    render(white, 64, 48);
    EXPECT_EQ(crt->core.target_width, 64);
    EXPECT_EQ(crt->core.target_height, 48);

    auto black = crt_test_flat(32, 16, 0, 0, 0);
    render(black, 32, 16);
    EXPECT_EQ(crt->core.target_width, 32);
    EXPECT_EQ(crt->core.target_height, 16);
    const GLuint textures[] = {crt->core.picture_texture, crt->core.persistence_texture, crt->core.blur_texture,
                               crt->core.scratch_texture};
    for (GLuint t : textures) {
        GLint tw = 0, th = 0;
        api->ActiveTexture(GL_TEXTURE0);
        api->BindTexture(GL_TEXTURE_2D, t);
        api->GetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEST_TEXTURE_WIDTH, &tw);
        api->GetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEST_TEXTURE_HEIGHT, &th);
        EXPECT_EQ(tw, 32);
        EXPECT_EQ(th, 16);
    }
    api->BindTexture(GL_TEXTURE_2D, 0);
    // Nothing of the white frames survives the new targets.
    for (int x : {0, 16, 31})
        EXPECT_TRUE(crt_test_is(crt_test_target_pixel(&crt->core, true, x, 8), 0x000000));
}

// The quick path draws the picture of the straightforward passes: test
// cards and the menu's own screens, over runs of frames with their
// afterglow, on window sizes the menu meets (the static textures are drawn
// again for each).
TEST_F(CrtsimGl, QuickPathDrawsTheStraightPicture)
{
    std::vector<uint8_t> frame(CRTSIM_FRAME_BYTES);
    crtsim_decode_frame_image(frame.data());

    const std::vector<crt_compare_frame_t> cards = crt_compare_cards(420, 300, 2);
    std::vector<crt_compare_frame_t> menu;
    for (const char* shot : {"main_menu.png", "intro.png", "more.png", "hexfall.png"})
        ASSERT_TRUE(crt_compare_screenshot(menu, shot, 420, 300, 2)) << shot;
    const std::vector<crt_compare_frame_t> more = crt_compare_cards(420, 283, 1);

    // Every quick way, each against a straight emulator of its own that has
    // seen the same frames: buffer passes on the CPU (software renderers)
    // with the window pass on the CPU too, or in GL as when the CPU's
    // window tables find no memory; and buffer passes in GL (the rest), on
    // fewer runs.
    // The odd size with the tube pushed partly out of the window gives the
    // window pass a bounding box cut by the window's edge and rows of an odd
    // length.
    struct compare_case_t {
        int vw, vh;
        float y_offset;
        const std::vector<crt_compare_frame_t>* run;
        const char* what;
        bool gl_passes_too;
    } cases[] = {
        {640, 480, 0.0f, &cards, "test cards at 640x480", true},
        {640, 480, 0.0f, &menu, "menu screens at 640x480", true},
        {1024, 768, 0.0f, &menu, "menu screens at 1024x768", false},
        {1024, 768, 0.0f, &more, "420x283 cards at 1024x768 (new target size)", false},
        {517, 391, -120.5f, &cards, "test cards at 517x391, tube partly below the window", false},
    };
    const struct way_t {
        bool cpu_passes, cpu_window;
        const char* what;
    } ways[] = {
        {true, true, ", CPU passes"},
        {true, false, ", CPU passes, window pass in GL"},
        {false, false, ", GL passes"},
    };
    for (const way_t& way : ways) {
        crtsim_t* quick = crtsim_create();
        crtsim_t* straight = crtsim_create();
        ASSERT_NE(quick, nullptr);
        ASSERT_NE(straight, nullptr);
        quick->core.fast.cpu_passes = way.cpu_passes;
        if (!way.cpu_window && quick->core.fast.window_program) {
            quick->core.gl.DeleteProgram(quick->core.fast.window_program);
            quick->core.fast.window_program = 0;
        }
        straight->core.straight = 1;
        crtsim_set_frame_image(quick, frame.data(), 1024, 1024);
        crtsim_set_frame_image(straight, frame.data(), 1024, 1024);
        float y_offset = 0.0f;
        auto render = [&](bool fast, const crt_compare_frame_t& f) {
            crtsim_render(fast ? quick : straight, 0, f.pixels.data(), f.width, f.height, f.modulate, 0x181818,
                          y_offset);
        };
        for (const compare_case_t& c : cases) {
            if (!way.cpu_passes && !c.gl_passes_too)
                continue;
            const std::string what = std::string(c.what) + way.what;
            y_offset = c.y_offset;
            EXPECT_TRUE(crt_compare_close(crt_compare_run(c.vw, c.vh, *c.run, render), what.c_str()));
        }
        crtsim_destroy(quick);
        crtsim_destroy(straight);
    }
}

// A picture of zero bytes on an emulator that has shown nothing else leaves
// out its GL passes (its targets stay as made: zero), while opaque black runs
// them; on software GL the frame's tiles are drawn by the window pass until
// crtsim_prepare or the first picture that is not zero bytes, while opaque
// black draws them with the frame program at once. Both show the same
// window for every black frame, for the pictures that follow and for black
// after them, on both paths, with or without crtsim_prepare.
TEST_F(CrtsimGl, ZeroPicturesShowWhatOpaqueBlackShows)
{
    const int vw = 462, vh = 330, w = 420, h = 300;
    std::vector<uint8_t> frame(CRTSIM_FRAME_BYTES);
    crtsim_decode_frame_image(frame.data());
    const std::vector<uint8_t> zero((size_t)w * h * 4, 0);
    const std::vector<uint8_t> black = crt_test_flat(w, h, 0, 0, 0);
    const std::vector<crt_compare_frame_t> cards = crt_compare_cards(w, h, 1);
    struct zero_case_t {
        bool straight, prepare;
        const char* what;
    } cases[] = {
        {false, false, "quick path"},
        {false, true, "quick path, prepared"},
        {true, false, "straight path"},
        {true, true, "straight path, prepared"},
    };
    for (const zero_case_t& c : cases) {
        crtsim_t* skipping = crtsim_create();
        crtsim_t* running = crtsim_create();
        ASSERT_TRUE(skipping && running) << c.what;
        skipping->core.straight = running->core.straight = c.straight;
        crtsim_set_frame_image(skipping, frame.data(), 1024, 1024);
        crtsim_set_frame_image(running, frame.data(), 1024, 1024);
        viewport(vw, vh);
        auto largest_difference = [&](const uint8_t* skipped, const uint8_t* ran) {
            crtsim_render(skipping, 0, skipped, w, h, 0xFFFFFF, 0x181818, 0.0f);
            const std::vector<uint8_t> a = crt_compare_read(vw, vh);
            crtsim_render(running, 0, ran, w, h, 0xFFFFFF, 0x181818, 0.0f);
            const std::vector<uint8_t> b = crt_compare_read(vw, vh);
            int largest = 0;
            for (size_t i = 0; i < a.size(); ++i)
                if (i % 4 != 3)
                    largest = std::max(largest, std::abs(a[i] - b[i]));
            return largest;
        };
        for (int f = 0; f < 3; ++f)
            EXPECT_EQ(largest_difference(zero.data(), black.data()), 0) << c.what << ", black frame " << f;
        // Passes worked out on the CPU (software GL) compile nothing and
        // always run; only GL passes are left out.
        const int32_t stays_dark = c.straight || !skipping->core.fast.cpu_passes ? 1 : 0;
        EXPECT_EQ(skipping->core.dark, stays_dark) << c.what;
        // The first frames need no frame program from the driver.
        const bool frame_tiles = !c.straight && skipping->core.fast.cpu_passes && skipping->core.fast.frame_tiles > 0;
        if (frame_tiles) {
            EXPECT_EQ(skipping->core.fast.frame_program_ready, 0) << c.what;
        }
        if (c.prepare) {
            crtsim_prepare(skipping, zero.data(), w, h);
            EXPECT_EQ(skipping->core.dark, stays_dark) << c.what << ": preparing keeps it dark";
            if (frame_tiles) {
                EXPECT_EQ(skipping->core.fast.frame_program_ready, 1) << c.what << ": prepared";
            }
        }
        for (size_t f = 0; f < cards.size(); ++f)
            EXPECT_EQ(largest_difference(cards[f].pixels.data(), cards[f].pixels.data()), 0)
                << c.what << ", card frame " << f;
        EXPECT_EQ(skipping->core.dark, 0) << c.what;
        // Once lit, zero bytes are black like any other: the afterglow fades.
        for (int f = 0; f < 2; ++f)
            EXPECT_EQ(largest_difference(zero.data(), black.data()), 0) << c.what << ", black after the cards " << f;
        crtsim_destroy(skipping);
        crtsim_destroy(running);
    }
}

} // namespace
