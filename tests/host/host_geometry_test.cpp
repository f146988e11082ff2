/*
 * Checks how a picture is fitted into a window, how positions convert between the two, and how
 * monitors are placed and recorded. The conversions rest on the fit rectangle: its top-left corner
 * is the offset and its scale the factor. Most expected values are worked numbers in tables, and
 * the last tests cover zero sizes and a full monitor table.
 */
#include <gtest/gtest.h>

#include "host/host_platform.h"

namespace {

struct fit_case {
    int32_t mode, W, H, w, h;
    float x0, y0, x1, y1, scale;
};

TEST(HostGeometry, FitRectanglesOfTheWorkedExamples)
{
    // Integer mode takes the whole part of the smaller ratio: 1920 / 420 = 4.57 and 1080 / 300 =
    // 3.6 give 3, so the picture is 1260 by 900 with margins of 330 and 90. At 640 by 240 the
    // scale stays at 1 instead of dropping to 0, so y0 = (240 - 300) / 2 = -30 and the picture
    // overhangs.
    const fit_case cases[] = {
        {QUADVIEW_SCALE_INTEGER, 1920, 1080, 420, 300, 330, 90, 1590, 990, 3},
        {QUADVIEW_SCALE_SMOOTH, 1920, 1080, 420, 300, 204, 0, 1716, 1080, 3.6f},
        {QUADVIEW_SCALE_INTEGER, 640, 240, 420, 300, 110, -30, 530, 270, 1},
        {QUADVIEW_SCALE_INTEGER, 1920, 1080, 320, 200, 160, 40, 1760, 1040, 5},
        {7, 1920, 1080, 420, 300, 330, 90, 1590, 990, 3}, // any other mode is integer
    };
    for (const fit_case& c : cases) {
        const quadview_rect_t r = quadview_fit(c.mode, c.W, c.H, c.w, c.h);
        EXPECT_NEAR(r.x0, c.x0, 1e-3);
        EXPECT_NEAR(r.y0, c.y0, 1e-3);
        EXPECT_NEAR(r.x1, c.x1, 1e-3);
        EXPECT_NEAR(r.y1, c.y1, 1e-3);
        EXPECT_NEAR(r.scale, c.scale, 1e-5);
    }
}

struct placement_case {
    int32_t W, H, x, y, w, h;
};

TEST(HostGeometry, WindowedPlacementFromFirstMonitor)
{
    // The window takes 5/6 of the monitor, rounded up, and the margin is rounded down: 1366 * 5 /
    // 6 = 1138.3 gives 1139, and (1366 - 1139) / 2 = 113.5 gives 113.
    const placement_case cases[] = {
        {1920, 1080, 160, 90, 1600, 900},
        {1366, 768, 113, 64, 1139, 640},
        {800, 600, 66, 50, 667, 500},
    };
    for (const placement_case& c : cases) {
        int32_t x, y, w, h;
        host_windowed_placement(c.W, c.H, &x, &y, &w, &h);
        EXPECT_EQ(x, c.x);
        EXPECT_EQ(y, c.y);
        EXPECT_EQ(w, c.w);
        EXPECT_EQ(h, c.h);
    }
}

struct convert_case {
    int32_t mode, W, H, wx, wy, px, py;
};

TEST(HostGeometry, WindowAndPixelConversionsUseTheFitRectangle)
{
    // Subtract the corner, then divide by the scale: (1587 - 330) / 3 = 419, the last column, and
    // in smooth mode (960 - 204) / 3.6 = 210.
    const convert_case cases[] = {
        {QUADVIEW_SCALE_INTEGER, 1920, 1080, 330, 90, 0, 0},       {QUADVIEW_SCALE_INTEGER, 1920, 1080, 333, 93, 1, 1},
        {QUADVIEW_SCALE_INTEGER, 1920, 1080, 1587, 987, 419, 299}, {QUADVIEW_SCALE_SMOOTH, 1920, 1080, 204, 0, 0, 0},
        {QUADVIEW_SCALE_SMOOTH, 1920, 1080, 960, 540, 210, 150},
    };
    for (const convert_case& c : cases) {
        int32_t x = c.wx, y = c.wy;
        host_fit_window_to_pixels(c.mode, c.W, c.H, 420, 300, &x, &y);
        EXPECT_EQ(x, c.px);
        EXPECT_EQ(y, c.py);
    }
    int32_t x = 210, y = 150;
    host_fit_pixels_to_window(QUADVIEW_SCALE_SMOOTH, 1920, 1080, 420, 300, &x, &y);
    EXPECT_EQ(x, 960);
    EXPECT_EQ(y, 540);
    // A pixel maps to its top-left corner, 330 + 1 * 3 = 333, not to its middle.
    x = 1;
    y = 1;
    host_fit_pixels_to_window(QUADVIEW_SCALE_INTEGER, 1920, 1080, 420, 300, &x, &y);
    EXPECT_EQ(x, 333);
    EXPECT_EQ(y, 93);
}

TEST(HostGeometry, DegenerateSizesLeaveOrZeroThePosition)
{
    int32_t x = 17, y = 19;
    // A picture without width leaves the position untouched, while the empty window below sets it
    // to 0.
    host_fit_window_to_pixels(QUADVIEW_SCALE_SMOOTH, 1920, 1080, 0, 300, &x, &y);
    EXPECT_EQ(x, 17);
    EXPECT_EQ(y, 19);
    host_fit_window_to_pixels(QUADVIEW_SCALE_SMOOTH, 0, 0, 420, 300, &x, &y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
}

TEST(HostGeometry, MonitorTableHoldsSixteen)
{
    // calloc zeroes the struct, so monitor_count starts at 0.
    host_t* h = (host_t*)calloc(1, sizeof(host_t));
    for (int i = 0; i < 16; ++i)
        EXPECT_TRUE(host_add_monitor(h, "DISPLAY", i * 100, 0, 100, 100));
    EXPECT_FALSE(host_add_monitor(h, "DISPLAY", 0, 0, 1, 1));
    EXPECT_EQ(h->monitor_count, 16);
    char long_name[80];
    memset(long_name, 'x', sizeof long_name - 1);
    long_name[79] = 0;
    // Makes the next call reuse slot 0, which held "DISPLAY". The empty name expected below thus
    // shows that a 79-character name is dropped, not cut short, while the monitor itself is still
    // recorded.
    h->monitor_count = 0;
    host_add_monitor(h, long_name, -1920, -100, 1920, 1080);
    EXPECT_STREQ(h->monitors[0].name, "");
    EXPECT_EQ(h->monitors[0].left, -1920);
    free(h);
}

} // namespace
