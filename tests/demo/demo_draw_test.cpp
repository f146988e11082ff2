/*
 * Checks the demo's drawing and timing helpers against small hand-worked cases. The blits, the
 * enlarger and the fade work on buffers or structs a test owns, while the blend draws into the
 * shared demo_screen and the random numbers come from a shared sequence. Tests touching that
 * shared state therefore set it up first.
 */
#include <gtest/gtest.h>

#include <vector>

#include "demo/demo.h"

namespace {

// Borrows the vector's storage without copying, so the vector must outlive the image and not be
// resized meanwhile.
demo_image_t image_of(std::vector<uint32_t>& pixels, int32_t w, int32_t h, int32_t key = -1)
{
    return demo_image_t {pixels.data(), w, h, key};
}

TEST(DemoDraw, BlitClipsToTheDestinationAndSkipsKeyedPixels)
{
    std::vector<uint32_t> src_px = {0xFF000000, 0x11223344, 0x00AABBCC, 0xFF000000};
    std::vector<uint32_t> dst_px(3 * 3, 0xDEADBEEF);
    demo_image_t dst = image_of(dst_px, 3, 3);
    demo_blit(0, 0, image_of(src_px, 2, 2, 0), 1, 1, &dst, 2, -1);
    // Only source (0,1) lands inside, at (2,0); it is not black, so it is drawn.
    EXPECT_EQ(dst_px[2], 0x00AABBCCu);
    for (int i : {0, 1, 3, 4, 5, 6, 7, 8})
        EXPECT_EQ(dst_px[i], 0xDEADBEEFu);

    // The first source pixel is 0xFF000000 and still matches key 0, so the comparison leaves out
    // the alpha byte.
    demo_blit(0, 0, image_of(src_px, 2, 2, 0), 1, 1, &dst, 0, 0);
    EXPECT_EQ(dst_px[0], 0xDEADBEEFu) << "black is transparent with key 0";
    EXPECT_EQ(dst_px[1], 0x11223344u) << "the alpha byte travels unchanged";

    // The corners are inclusive, so right 0 before left 1 holds no column.
    demo_blit(1, 0, image_of(src_px, 2, 2), 0, 1, &dst, 0, 0); // empty rectangle
    EXPECT_EQ(dst_px[0], 0xDEADBEEFu);
}

TEST(DemoDraw, BlendBlitWeighsAndDividesBy256)
{
    std::fill(demo_screen.pixels, demo_screen.pixels + DEMO_WIDTH * DEMO_HEIGHT, 0xFF808080u);
    std::vector<uint32_t> white = {0xFFFFFFFFu, 0xFFFFFFFFu};
    demo_blend_blit(image_of(white, 1, 1), 0, 0, 0, 0, 255);
    EXPECT_EQ(demo_screen.pixels[0], 0x00FEFEFEu) << "alpha 255 gives 255 * 255 / 256, alpha byte 0";
    demo_blend_blit(image_of(white, 1, 1), 0, 0, 1, 0, 0);
    EXPECT_EQ(demo_screen.pixels[1], 0x007F7F7Fu) << "alpha 0 still darkens by 1/256";
    // 255 * 128 + 128 * 127 = 48896, and / 256 gives 191, or 0xBF. The second source column falls
    // past the last pixel of the buffer.
    demo_blend_blit(image_of(white, 2, 1), 1, 0, DEMO_WIDTH - 1, DEMO_HEIGHT - 1, 128);
    EXPECT_EQ(demo_screen.pixels[DEMO_WIDTH * DEMO_HEIGHT - 1], 0x00BFBFBFu);
}

TEST(DemoDraw, FadeLevelFollowsCounterOverLength)
{
    demo_fade_t fade;
    demo_fade_in(&fade);
    EXPECT_EQ(demo_fade_step(&fade), 4); // 1/60 * 255
    for (int i = 2; i < 30; ++i)
        demo_fade_step(&fade);
    EXPECT_EQ(demo_fade_step(&fade), 127);
    for (int i = 31; i <= 70; ++i)
        demo_fade_step(&fade);
    EXPECT_EQ(fade.counter, 60);
    EXPECT_EQ(demo_fade_step(&fade), 255);
    demo_fade_out(&fade);
    // The change, -255 / 60 = -4.25, is cut to -4 before it is added to 255; cutting the sum
    // 250.75 would give 250.
    EXPECT_EQ(demo_fade_step(&fade), 251);
}

TEST(DemoDraw, RandIsTheClassicLinearCongruentialSequence)
{
    demo_rand_reset();
    const int32_t expected[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358};
    for (int32_t e : expected)
        EXPECT_EQ(demo_rand(), e);
    // Leaves the shared sequence at its start for whatever runs next.
    demo_rand_reset();
}

TEST(DemoDraw, PacingStartsOnlyWhenSwapsRunFasterThanTheDisplayRate)
{
    struct {
        int32_t frames;
        double seconds;
        bool swap_paces;
    } cases[] = {
        {30, 0.5, true},   // 60 per second: the retrace wait holds
        {30, 1.0, true},   // slower: waiting would not help
        {30, 0.43, true},  // 70 per second, the edge
        {30, 0.25, false}, // 120 per second: a fast display
        {30, 0.01, false}, // no retrace wait at all
    };
    for (const auto& c : cases)
        EXPECT_EQ(demo_swap_paces(c.frames, c.seconds), c.swap_paces) << c.frames << " in " << c.seconds;
}

TEST(DemoDraw, TripleEnlargesEveryPixelToA3x3Block)
{
    std::vector<uint32_t> screen(DEMO_WIDTH * DEMO_HEIGHT);
    for (size_t i = 0; i < screen.size(); ++i)
        screen[i] = (uint32_t)i;
    std::vector<uint32_t> out(DEMO_WIDTH * 3 * DEMO_HEIGHT * 3);
    demo_triple(screen.data(), out.data());
    for (int y : {0, 1, 2, 299, 597, 599})
        for (int x : {0, 2, 3, 958, 959})
            EXPECT_EQ(out[(size_t)y * 960 + x], screen[(y / 3) * DEMO_WIDTH + x / 3]);
}

} // namespace
