// The CRT emulators' buffer passes on the CPU, without GL: what the window
// pass relies on in their results (the 2x2 blocks) and how
// their edges follow the GL targets' wrap modes. That they draw the GL
// passes' picture is checked against GL in the window tests.
#include <gtest/gtest.h>

#include <stdint.h>
#include <string.h>

#include <string>
#include <vector>

#include "display/crtsim_cpu_passes.h"

namespace {

const crtsim_cpu_keep_t menu_keep = {0.96f, 0.32f};

std::vector<uint8_t> card(int w, int h, uint8_t (*paint)(int x, int y, int c))
{
    std::vector<uint8_t> px((size_t)w * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 4; ++c)
                px[((size_t)y * w + x) * 4 + c] = c == 3 ? 255 : paint(x, y, c);
    return px;
}

uint8_t plane(const crtsim_cpu_passes_t* p, const uint8_t* planes, int c, int x, int y)
{
    if (x < 0 || y < 0 || x >= p->width || y >= p->height)
        return 0;
    return planes[((size_t)c * p->height + y) * p->width + x];
}

TEST(CrtsimCpuPasses, BlocksHoldEachSpotsFourTexelsAndBlackOutside)
{
    const int w = 7, h = 5;
    crtsim_cpu_passes_t p = {};
    ASSERT_TRUE(crtsim_cpu_passes_resize(&p, w, h));
    auto px = card(w, h, [](int x, int y, int c) { return (uint8_t)(40 + x * 25 + y * 7 + c * 3); });
    crtsim_cpu_passes_run(&p, px.data(), menu_keep, false);

    // Block (i + 2, j + 2) holds texels (i, j), (i + 1, j), (i, j + 1),
    // (i + 1, j + 1): corners, edges and the ring of black around.
    const int spots[][2] = {{-2, -2}, {-1, -1}, {0, 0}, {3, 2}, {w - 1, h - 1}, {w - 2, 0}, {0, h - 1}, {w, h}};
    for (const auto& s : spots)
        for (int c = 0; c < CRTSIM_CPU_CHANNELS; ++c) {
            const uint8_t* b = p.picture_blocks[c] + ((size_t)(s[1] + 2) * (w + 3) + (s[0] + 2)) * 4;
            const int i = s[0], j = s[1];
            EXPECT_EQ(b[0], plane(&p, p.picture, c, i, j)) << i << "," << j << " channel " << c;
            EXPECT_EQ(b[1], plane(&p, p.picture, c, i + 1, j)) << i << "," << j << " channel " << c;
            EXPECT_EQ(b[2], plane(&p, p.picture, c, i, j + 1)) << i << "," << j << " channel " << c;
            EXPECT_EQ(b[3], plane(&p, p.picture, c, i + 1, j + 1)) << i << "," << j << " channel " << c;
        }
    // The picture itself is lit: the blocks are not all black by accident.
    EXPECT_GT(plane(&p, p.picture, 0, 3, 2), 40);
    crtsim_cpu_passes_free(&p);
}

// A lit column at the right edge: the picture's blurs reach around to the
// left edge while the picture target still repeats, not once it has its
// transparent border; the blurs down always wrap, as the scratch target
// repeats.
TEST(CrtsimCpuPasses, EdgesFollowTheTargetsWrapModes)
{
    const int w = 16, h = 12;
    struct edge_case_t {
        bool picture_wraps;
        bool left_lit;
        const char* what;
    } cases[] = {
        {true, true, "picture target still repeating"},
        {false, false, "picture target with its border"},
    };
    for (const edge_case_t& e : cases) {
        crtsim_cpu_passes_t p = {};
        ASSERT_TRUE(crtsim_cpu_passes_resize(&p, w, h));
        auto column = card(w, h, [](int x, int, int) { return (uint8_t)(x == 15 ? 255 : 0); });
        crtsim_cpu_passes_run(&p, column.data(), menu_keep, e.picture_wraps);
        EXPECT_EQ(plane(&p, p.picture, 0, 0, 6) > 0, e.left_lit) << e.what;
        EXPECT_EQ(p.blur_rgba[((size_t)6 * w + 0) * 4] > 0, e.left_lit) << e.what;
        crtsim_cpu_passes_free(&p);
    }

    // A lit row at the bottom reaches the top through the blurs down.
    crtsim_cpu_passes_t p = {};
    ASSERT_TRUE(crtsim_cpu_passes_resize(&p, w, h));
    auto row = card(w, h, [](int, int y, int) { return (uint8_t)(y == 11 ? 255 : 0); });
    crtsim_cpu_passes_run(&p, row.data(), menu_keep, false);
    EXPECT_GT(plane(&p, p.picture, 0, 8, 0), 0);
    EXPECT_EQ(plane(&p, p.picture, 0, 8, 5), 0);
    crtsim_cpu_passes_free(&p);
}

TEST(CrtsimCpuPasses, AfterglowKeepsItsShareAndEmptySizesAreRefused)
{
    const int w = 20, h = 10;
    crtsim_cpu_passes_t p = {};
    EXPECT_FALSE(crtsim_cpu_passes_resize(&p, 0, 10));
    EXPECT_FALSE(crtsim_cpu_passes_resize(&p, 10, -1));
    EXPECT_EQ(p.persistence, nullptr);
    ASSERT_TRUE(crtsim_cpu_passes_resize(&p, w, h));
    auto white = card(w, h, [](int, int, int) { return (uint8_t)255; });
    auto black = card(w, h, [](int, int, int) { return (uint8_t)0; });
    crtsim_cpu_passes_run(&p, white.data(), menu_keep, false);
    double kept = 255.0;
    for (int frame = 0; frame < 3; ++frame) {
        crtsim_cpu_passes_run(&p, black.data(), menu_keep, false);
        kept *= 0.96;
        EXPECT_NEAR(plane(&p, p.persistence, 1, 10, 5), kept, 1.0 + frame) << "frame " << frame;
    }
    crtsim_cpu_passes_free(&p);
}

// The helper thread takes the lower band of rows of every step: over runs
// of frames (the afterglow carries across) and sizes whose bands are
// uneven, one row or empty, every buffer the window pass reads holds the
// bytes one thread alone works out, with the blurs reaching across the
// band boundary both ways.
TEST(CrtsimCpuPasses, HelperThreadGivesTheSameBytes)
{
    const int sizes[][2] = {{1, 1}, {5, 1}, {3, 2}, {9, 3}, {16, 7}, {37, 24}, {420, 300}};
    for (const auto& size : sizes) {
        const int w = size[0], h = size[1];
        crtsim_cpu_passes_t two = {}, one = {};
        ASSERT_TRUE(crtsim_cpu_passes_resize(&two, w, h));
        ASSERT_TRUE(crtsim_cpu_passes_resize(&one, w, h));
        crtsim_cpu_passes_stop_helper(&one);
        EXPECT_NE(two.helper, nullptr);
        EXPECT_EQ(one.helper, nullptr);
        // A bright bar across the band boundary moving down, over a pattern.
        for (int frame = 0; frame < 4; ++frame) {
            std::vector<uint8_t> px((size_t)w * h * 4);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    for (int c = 0; c < 4; ++c) {
                        const bool bar = y >= h / 2 - 2 + frame && y < h / 2 + frame;
                        px[((size_t)y * w + x) * 4 + c] = (uint8_t)(bar ? 255 : (x * 37 + y * 11 + c * 50) & 127);
                    }
            const bool wraps = frame == 0;
            crtsim_cpu_passes_run(&two, px.data(), menu_keep, wraps);
            crtsim_cpu_passes_run(&one, px.data(), menu_keep, wraps);
            const size_t planes = (size_t)w * h * CRTSIM_CPU_CHANNELS;
            const size_t rgba = (size_t)w * h * 4;
            const size_t blocks = ((size_t)w + 3) * (h + 3) * 4;
            const std::string where = std::to_string(w) + "x" + std::to_string(h) + " frame " + std::to_string(frame);
            EXPECT_EQ(memcmp(two.persistence, one.persistence, planes), 0) << "afterglow, " << where;
            EXPECT_EQ(memcmp(two.picture, one.picture, planes), 0) << "picture, " << where;
            EXPECT_EQ(memcmp(two.blur_rgba, one.blur_rgba, rgba), 0) << "wide blur, " << where;
            for (int c = 0; c < CRTSIM_CPU_CHANNELS; ++c)
                EXPECT_EQ(memcmp(two.picture_blocks[c], one.picture_blocks[c], blocks), 0)
                    << "blocks " << c << ", " << where;
            EXPECT_EQ(memcmp(crtsim_cpu_passes_picture_rgba(&two), crtsim_cpu_passes_picture_rgba(&one), rgba), 0)
                << "picture as RGBA, " << where;
        }
        crtsim_cpu_passes_free(&two);
        crtsim_cpu_passes_free(&one);
    }
}

} // namespace
