// The tube rectangles of both emulators, from the worked window sizes.
#include <gtest/gtest.h>

#include "display/crtsim.h"
#include "display/crtsim_fixed.h"

namespace {

// Checks where two functions place the tube in a window, using sizes worked out by hand.
// crtsim_screen_rect returns fractional edges, so its results are compared within a tolerance.
// crtsim_fixed_screen_rect also hands back a whole-pixel width and height, and its rectangle must
// agree with them exactly.
TEST(CrtsimScreenRect, PixelsAreTallerThanWide)
{
    // The last row repeats the first with an offset of 12: both y edges move by it and nothing is
    // clipped, so the bottom value may pass the window's 1080.
    struct {
        int vw, vh, w, h;
        float y_offset;
        float x0, y0, x1, y1;
    } cases[] = {
        // 1080 / 330 = 3.2727 limits: 1374.5 wide at 272.7.
        {1920, 1080, 420, 300, 0.0f, 272.727f, 0.0f, 1647.273f, 1080.0f},
        // Width-limited: s = 1, 283 * 1.1 = 311.3 tall.
        {420, 400, 420, 283, 0.0f, 0.0f, 44.35f, 420.0f, 355.65f},
        {1920, 1080, 420, 300, 12.0f, 272.727f, 12.0f, 1647.273f, 1092.0f},
    };
    for (const auto& c : cases) {
        crtsim_rect_t r = crtsim_screen_rect(c.vw, c.vh, c.w, c.h, c.y_offset);
        EXPECT_NEAR(r.x0, c.x0, 0.01f);
        EXPECT_NEAR(r.y0, c.y0, 0.01f);
        EXPECT_NEAR(r.x1, c.x1, 0.01f);
        EXPECT_NEAR(r.y1, c.y1, 0.01f);
    }
}

TEST(CrtsimFixedScreenRect, TubeIsLockedTo43By30)
{
    // Sizes are cut to whole pixels, but the centring keeps halves. For 1280 x 1024, 1280 * 30 /
    // 43 gives 893 rows, 893 * 43 / 30 gives 1279 columns, and the margins are 0.5 and 65.5.
    struct {
        int vw, vh;
        float width_scale;
        int w, h;
        float x0, y0;
    } cases[] = {
        {1920, 1080, 1.0f, 1548, 1080, 186.0f, 0.0f}, {1920, 1080, 1.2f, 1857, 1080, 31.5f, 0.0f},
        {1280, 1024, 1.0f, 1279, 893, 0.5f, 65.5f},   {800, 600, 1.0f, 799, 558, 0.5f, 21.0f},
        {430, 300, 1.0f, 430, 300, 0.0f, 0.0f},
    };
    for (const auto& c : cases) {
        int w = 0, h = 0;
        crtsim_rect_t r = crtsim_fixed_screen_rect(c.vw, c.vh, c.width_scale, &w, &h);
        EXPECT_EQ(w, c.w) << c.vw << "x" << c.vh << " scale " << c.width_scale;
        EXPECT_EQ(h, c.h) << c.vw << "x" << c.vh << " scale " << c.width_scale;
        EXPECT_FLOAT_EQ(r.x0, c.x0);
        EXPECT_FLOAT_EQ(r.y0, c.y0);
        EXPECT_FLOAT_EQ(r.x1, c.x0 + (float)c.w);
        EXPECT_FLOAT_EQ(r.y1, c.y0 + (float)c.h);
    }
}

} // namespace
