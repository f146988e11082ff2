// The plain presenter in a real window: placement, orientation, clear colour,
// modulate and scale modes, read back from the back buffer.
#include <gtest/gtest.h>

#include <vector>

#include "host/host.h"
#include "tests/host/host_gl_readback.h"

namespace {

enum { BW = 420, BH = 300 };
constexpr uint32_t RED = 0xFF0000FFu, GREEN = 0xFF00FF00u; // pixel words, bytes R G B A

struct present_probe {
    std::vector<uint32_t> pixels = std::vector<uint32_t>(BW * BH, GREEN);
    int32_t window_w = 0, window_h = 0;
    uint32_t inside = 0, top_row = 0, left_bar = 0, bottom_bar = 0;
    uint32_t dark_inside = 0, dark_bar = 0;
    uint32_t smooth_edge_in = 0, smooth_edge_out = 0;
};

int32_t present_proc(host_t* host, void* user)
{
    present_probe* p = (present_probe*)user;
    for (int x = 0; x < BW; ++x)
        p->pixels[x] = RED; // top row
    // The first yield applies fullscreen; the GL surface follows the new
    // window size from the next buffer swap on.
    for (int i = 0; i < 3; ++i) {
        host_yield(host);
        host_present(host, p->pixels.data(), BW, BH, 0xFFFFFF, 0);
    }
    p->window_w = host->presenter.window_width;
    p->window_h = host->presenter.window_height;
    host_set_scale_mode(host, QUADVIEW_SCALE_INTEGER);

    quadview_present(&host->presenter, p->pixels.data(), BW, BH, 0xFFFFFF, 0x0000FF);
    p->inside = gl_test_pixel(960, 540);
    p->top_row = gl_test_pixel(960, 989); // integer mode: picture spans rows 90..989
    p->left_bar = gl_test_pixel(329, 540);
    p->bottom_bar = gl_test_pixel(960, 89);
    host_present(host, nullptr, 0, 0, 0, 0);

    quadview_present(&host->presenter, p->pixels.data(), BW, BH, 0x000000, 0x0000FF);
    p->dark_inside = gl_test_pixel(960, 540);
    p->dark_bar = gl_test_pixel(100, 540);
    host_present(host, nullptr, 0, 0, 0, 0);

    host_set_scale_mode(host, QUADVIEW_SCALE_SMOOTH); // 3.6: picture spans columns 204..1715
    quadview_present(&host->presenter, p->pixels.data(), BW, BH, 0xFFFFFF, 0x0000FF);
    p->smooth_edge_in = gl_test_pixel(206, 540);
    p->smooth_edge_out = gl_test_pixel(202, 540);
    host_present(host, nullptr, 0, 0, 0, 0);
    return 0;
}

TEST(HostPresent, PlacesColoursAndModulatesTheBuffer)
{
    present_probe probe;
    ASSERT_EQ(host_run(present_proc, &probe), 0);
    ASSERT_EQ(probe.window_w, 1920) << "fullscreen covers the 1920 x 1080 screen";
    ASSERT_EQ(probe.window_h, 1080);
    EXPECT_EQ(probe.inside, 0x00FF00u);
    EXPECT_EQ(probe.top_row, 0xFF0000u) << "row 0 of the buffer is the top of the picture";
    EXPECT_EQ(probe.left_bar, 0x0000FFu);
    EXPECT_EQ(probe.bottom_bar, 0x0000FFu);
    EXPECT_EQ(probe.dark_inside, 0x000000u) << "modulate 0 blacks out the picture";
    EXPECT_EQ(probe.dark_bar, 0x0000FFu) << "but not the bars";
    EXPECT_EQ(probe.smooth_edge_in, 0x00FF00u);
    EXPECT_EQ(probe.smooth_edge_out, 0x0000FFu);
}

} // namespace
