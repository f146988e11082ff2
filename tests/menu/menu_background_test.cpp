// The glowing background: the integer ellipse, the trails, the level curve.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "menu/main/menu_background.h"
#include "tests/menu/menu_reference.h"

namespace {

// The layer as rows of characters: '.' for 0, '#' for k, '+' for more.
std::vector<std::string> picture(const std::vector<uint8_t>& layer, int32_t w, int32_t h, int32_t k)
{
    std::vector<std::string> rows;
    for (int32_t y = 0; y < h; y++) {
        std::string row;
        for (int32_t x = 0; x < w; x++) {
            const uint8_t v = layer[y * w + x];
            // The test for 0 comes first, so k must not be 0 for '#' to appear. Any other value
            // gives '+', such as a pixel covered twice: 10 + 10 = 20 with k = 10.
            row += v == 0 ? '.' : v == k ? '#' : '+';
        }
        rows.push_back(row);
    }
    return rows;
}

// One ellipse at level 10 on a zeroed layer, so '#' means covered exactly once and a row filled
// twice would show as '+'. The layer holds exactly w x h bytes.
std::vector<std::string> ellipse(int32_t w, int32_t h, int32_t cx, int32_t cy, int32_t rx, int32_t ry)
{
    std::vector<uint8_t> layer((size_t)(w * h), 0);
    menu_fill_ellipse_add(layer.data(), w, h, cx, cy, rx, ry, 10);
    return picture(layer, w, h, 10);
}

// Worked by hand through the midpoint rule: spans start at cx - x and are
// 2x wide, so an ellipse covers cx - rx .. cx + rx - 1.
TEST(MenuEllipse, HandComputedSpans)
{
    // The middle row covers columns 4 - 2 = 2 to 4 + 2 - 1 = 5; the rows above and below have x =
    // 1 and cover 3 to 4.
    EXPECT_EQ(ellipse(9, 7, 4, 3, 2, 1), (std::vector<std::string> {
                                             ".........",
                                             ".........",
                                             "...##....",
                                             "..####...",
                                             "...##....",
                                             ".........",
                                             ".........",
                                         }));
    // Taller than wide: rows 1 and 5, at cy - 2 and cy + 2, stay empty because a span with x = 0
    // is 0 wide.
    EXPECT_EQ(ellipse(9, 7, 4, 3, 1, 2), (std::vector<std::string> {
                                             ".........",
                                             ".........",
                                             "...##....",
                                             "...##....",
                                             "...##....",
                                             ".........",
                                             ".........",
                                         }));
}

TEST(MenuEllipse, ClippedAtEveryEdge)
{
    // Uncut, row 0 would span columns -2 to 1 and row 1 columns -1 to 0.
    EXPECT_EQ(ellipse(5, 3, 0, 0, 2, 1), (std::vector<std::string> {"##...", "#....", "....."}))
        << "top left: row -1 skipped, spans cut at column 0";
    // Row 2 would span columns 2 to 5 and loses column 5; row 1 spans 3 to 4 and fits whole.
    EXPECT_EQ(ellipse(5, 3, 4, 2, 2, 1), (std::vector<std::string> {".....", "...##", "..###"}))
        << "bottom right: row 3 skipped, spans cut at the width";
    // Far outside: nothing, and no write outside the layer (ASan watches).
    EXPECT_EQ(ellipse(5, 3, -100, 50, 30, 20), (std::vector<std::string> {".....", ".....", "....."}));
    // Radii of 0 give an empty span, so not even the centre pixel is set.
    EXPECT_EQ(ellipse(5, 3, 2, 1, 0, 0), (std::vector<std::string> {".....", ".....", "....."}));
}

TEST(MenuEllipse, AddsSaturate)
{
    std::vector<uint8_t> layer(9 * 7, 0);
    menu_fill_ellipse_add(layer.data(), 9, 7, 4, 3, 2, 1, 200);
    menu_fill_ellipse_add(layer.data(), 9, 7, 4, 3, 2, 1, 200);
    // 200 + 200 = 400 would wrap to 144 in a byte; the centre pixel must stop at 255 instead.
    EXPECT_EQ(layer[3 * 9 + 4], 255);
}

TEST(MenuTrail, FadesByOneAndGrowsWhereABlobGlows)
{
    // The fade and the glow both count: 100 - 1 + 18 = 117, and 250 - 1 + 18 = 267 is held at 255.
    // Blobs 14 and 15 sit on either side of the first step, 252 / 255 = 0 and 270 / 255 = 1.
    struct {
        uint8_t trail, blob, expected;
        const char* why;
    } cases[] = {
        {1, 0, 0, "a trail of 1 drops to 0"}, {0, 0, 0, "nothing stays nothing"},
        {100, 0, 99, "fades by 1"},           {100, 14, 99, "a blob of 14 adds nothing: 14 x 18 / 255 = 0"},
        {100, 15, 100, "15 adds 1"},          {100, 255, 117, "255 adds 18"},
        {250, 255, 255, "saturates at 255"},
    };
    for (const auto& c : cases) {
        // The update writes in place, so it gets a copy of the constant case.
        uint8_t trail = c.trail;
        menu_trail_update(&trail, &c.blob, 1);
        EXPECT_EQ(trail, c.expected) << c.why;
    }
}

// The three draws share one pixel buffer, and a pixel lit by one draw counts as drawn in the next,
// so their order matters.
TEST(MenuBackground, LevelCurveAndOnlyBlackPixels)
{
    // A palette of one colour, so every pixel reads it.
    menu_clouds_t clouds;
    menu_reference_clouds(&clouds, 1);
    for (int32_t i = 0; i < 512 * 512; i++)
        clouds.palette.pixels[i] = 0xFF4080C0;
    ASSERT_TRUE(menu_clouds_prepare(&clouds));
    std::vector<uint32_t> pixels(MENU_WIDTH * MENU_HEIGHT, 0);
    std::vector<uint8_t> trail(MENU_WIDTH * MENU_HEIGHT, 255);
    // The smallest colour that is not black.
    pixels[1] = 0x00000001;
    pixels[2] = 0xFF000000; // alpha alone does not count as drawn

    menu_background_draw(pixels.data(), trail.data(), &clouds, 7, 0);
    // Level 0 still gives k = 1: a trail of 255 lights the colour at 255 x 1 >> 8 = 0.
    EXPECT_EQ(pixels[0], 0u);
    menu_background_draw(pixels.data(), trail.data(), &clouds, 7, 255);
    // k = 255: brightness 255 x 255 >> 8 = 254; C0 x 254 >> 8 = 190 (BE), 80 -> 7F, 40 -> 3F.
    EXPECT_EQ(pixels[3], 0x003F7FBEu);
    EXPECT_EQ(pixels[1], 0x00000001u) << "a drawn pixel is left alone";
    // The alpha byte is replaced too: the result has 00 there.
    EXPECT_EQ(pixels[2], 0x003F7FBEu);

    trail[5] = 64;
    // The draw at level 255 lit this pixel, so it must be black again to be drawn at level 128.
    pixels[5] = 0;
    menu_background_draw(pixels.data(), trail.data(), &clouds, 7, 128);
    // k = 255 - (127 x 127 >> 8) = 192; brightness 64 x 192 >> 8 = 48; C0 x 48 >> 8 = 36.
    EXPECT_EQ(pixels[5] & 0xFF, 36u);
    menu_clouds_free(&clouds);
}

TEST(MenuBlobs, GlowAroundTheirCentre)
{
    // Starts at 7, not 0, and is reused for every frame, so whatever a draw leaves from before
    // counts in the sums below.
    std::vector<uint8_t> layer(MENU_WIDTH * MENU_HEIGHT, 7);
    for (int32_t frame : {0, 1000, 54321}) {
        menu_blobs_draw(layer.data(), MENU_WIDTH, MENU_HEIGHT, 210, 45, frame);
        int64_t sum = 0, sx = 0;
        for (int32_t y = 0; y < MENU_HEIGHT; y++)
            for (int32_t x = 0; x < MENU_WIDTH; x++) {
                sum += layer[y * MENU_WIDTH + x];
                // Columns weighted by brightness: sx / sum is the mean column of the glow.
                sx += (int64_t)x * layer[y * MENU_WIDTH + x];
            }
        // Stops the test before the division by sum.
        ASSERT_GT(sum, 0) << frame;
        EXPECT_NEAR((double)sx / (double)sum, 210.0, 60.0) << "the orbit is centred on column 210";
        EXPECT_LE(*std::max_element(layer.begin(), layer.end()), 255);
    }
}

} // namespace
