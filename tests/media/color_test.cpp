/*
 * Converts colours from RGB to HSV and back, checking both directions against known values and,
 * for most inputs, a round trip. Hue is a fraction of a full turn, so green sits at 1/3 and blue
 * at 2/3. The fourth component is expected to pass through unchanged.
 */
#include <gtest/gtest.h>

#include "media/color.h"

TEST(Color, GreyHasNoHueAndRoundTrips)
{
    // These greys have exact binary forms, so the comparisons can be exact. With equal channels
    // hue has no defined direction, and 0 is the expected answer.
    for (float grey : {0.0f, 0.25f, 0.5f, 1.0f}) {
        color4f_t hsv = color_rgb_to_hsv(grey, grey, grey, 0.75f);
        EXPECT_EQ(hsv.x, 0.0f);
        EXPECT_EQ(hsv.y, 0.0f);
        EXPECT_EQ(hsv.z, grey);
        EXPECT_EQ(hsv.w, 0.75f);
        color4f_t rgb = color_hsv_to_rgb(hsv.x, hsv.y, hsv.z, hsv.w);
        EXPECT_EQ(rgb.x, grey);
        EXPECT_EQ(rgb.y, grey);
        EXPECT_EQ(rgb.z, grey);
        EXPECT_EQ(rgb.w, 0.75f);
    }
}

TEST(Color, PrimariesGiveTheirHues)
{
    struct {
        float r, g, b, hue;
    } cases[] = {
        {1, 0, 0, 0.0f},
        {0, 1, 0, 0.33333334f},
        {0, 0, 1, 0.6666667f},
    };
    for (const auto& c : cases) {
        color4f_t hsv = color_rgb_to_hsv(c.r, c.g, c.b, 0);
        EXPECT_FLOAT_EQ(hsv.x, c.hue) << c.r << c.g << c.b;
        EXPECT_FLOAT_EQ(hsv.y, 1.0f);
        EXPECT_FLOAT_EQ(hsv.z, 1.0f);
        color4f_t rgb = color_hsv_to_rgb(hsv.x, hsv.y, hsv.z, 0);
        EXPECT_NEAR(rgb.x, c.r, 1e-6f);
        EXPECT_NEAR(rgb.y, c.g, 1e-6f);
        EXPECT_NEAR(rgb.z, c.b, 1e-6f);
    }
}

TEST(Color, FullTurnHueIsRed)
{
    // Hue 1.0 scales to 6 sixths, one past the last sector index 5, yet must match hue 0.
    color4f_t rgb = color_hsv_to_rgb(1.0f, 1.0f, 1.0f, 0.5f);
    EXPECT_EQ(rgb.x, 1.0f);
    EXPECT_EQ(rgb.y, 0.0f);
    EXPECT_EQ(rgb.z, 0.0f);
    EXPECT_EQ(rgb.w, 0.5f);
}

TEST(Color, SectorsOfTheHueCircle)
{
    // Hue in the middle of each sixth, full saturation and value.
    struct {
        float h, r, g, b;
    } cases[] = {
        {1.0f / 12, 1.0f, 0.5f, 0.0f}, {3.0f / 12, 0.5f, 1.0f, 0.0f}, {5.0f / 12, 0.0f, 1.0f, 0.5f},
        {7.0f / 12, 0.0f, 0.5f, 1.0f}, {9.0f / 12, 0.5f, 0.0f, 1.0f}, {11.0f / 12, 1.0f, 0.0f, 0.5f},
    };
    for (const auto& c : cases) {
        // For example 3/12 is 1.5 sixths: halfway from yellow to green, so red has fallen to 0.5.
        color4f_t rgb = color_hsv_to_rgb(c.h, 1.0f, 1.0f, 0);
        EXPECT_NEAR(rgb.x, c.r, 1e-5f) << c.h;
        EXPECT_NEAR(rgb.y, c.g, 1e-5f) << c.h;
        EXPECT_NEAR(rgb.z, c.b, 1e-5f) << c.h;
        color4f_t hsv = color_rgb_to_hsv(rgb.x, rgb.y, rgb.z, 0);
        EXPECT_NEAR(hsv.x, c.h, 1e-5f);
    }
}

TEST(Color, HuesOutsideOneTurnStayInTheTable)
{
    // Past the table's six rows the last row applies; no bad integer cast.
    color4f_t below = color_hsv_to_rgb(-0.5f, 1.0f, 1.0f, 0);
    // Red equals the full value throughout the last sixth, whatever the fraction within it.
    EXPECT_EQ(below.x, 1.0f);
    color4f_t far = color_hsv_to_rgb(1e30f, 1.0f, 1.0f, 0);
    EXPECT_EQ(far.x, 1.0f);
}
