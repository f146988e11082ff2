// The logo show: the fixed shuffled order, the schedule of changes, where a
// logo lands in the band and how its colour key and flags draw.
#include <gtest/gtest.h>

#include <math.h>
#include <string.h>

#include <vector>

#include "menu/main/menu_logo.h"

namespace {

// A logo of w x h pixels all of one colour (R, G, B, A bytes in a word).
struct test_logo {
    std::vector<uint32_t> pixels;
    menu_logo_t logo = {};
    test_logo(int32_t w, int32_t h, uint32_t pixel, uint64_t flags = 0)
        : pixels((size_t)(w * h), pixel)
    {
        logo.pixels = pixels.data();
        logo.width = w;
        logo.height = h;
        logo.flags = flags;
    }
};

struct show_fixture {
    menu_logo_state_t state = {};
    std::vector<uint32_t> pixels = std::vector<uint32_t>(MENU_WIDTH * MENU_HEIGHT, 0);
    std::vector<uint32_t> shine = std::vector<uint32_t>(640, 0xFF808080);
    menu_logo_t logos[MENU_LOGO_COUNT] = {};
    show_fixture()
    {
        menu_rand_t generator = {1};
        menu_logo_setup(&state, &generator);
    }
    bool draw()
    {
        std::fill(pixels.begin(), pixels.end(), 0);
        return menu_logo_draw(&state, logos, pixels.data(), shine.data());
    }
    // First and last rows that hold a drawn pixel, or -1.
    void rows(int32_t* first, int32_t* last) const
    {
        *first = *last = -1;
        for (int32_t y = 0; y < MENU_HEIGHT; y++)
            for (int32_t x = 0; x < MENU_WIDTH; x++)
                if (pixels[y * MENU_WIDTH + x]) {
                    if (*first < 0)
                        *first = y;
                    *last = y;
                }
    }
};

TEST(MenuLogo, EveryProcessShowsTheSameOrder)
{
    show_fixture f;
    const int32_t first[10] = {0, 1, 43, 26, 11, 17, 35, 5, 38, 39};
    const int32_t last[5] = {20, 3, 37, 47, 51};
    for (int32_t i = 0; i < 10; i++)
        EXPECT_EQ(f.state.order[i], first[i]) << i;
    for (int32_t i = 0; i < 5; i++)
        EXPECT_EQ(f.state.order[56 + i], last[i]) << i;
    std::vector<int32_t> seen(MENU_LOGO_COUNT, 0);
    for (int32_t i : f.state.order)
        seen[i] += 1;
    EXPECT_EQ(std::count(seen.begin(), seen.end(), 1), MENU_LOGO_COUNT) << "a permutation";
    EXPECT_EQ(f.state.show.current, 0);
    EXPECT_EQ(f.state.show.phase, MENU_LOGO_AT_REST);
}

// Runs the schedule for `frames` frames; L presses at the given frames.
struct schedule_run {
    show_fixture f;
    int32_t level = 0;
    std::vector<menu_logo_show> shows;
    std::vector<int32_t> levels;
    void run(int32_t frames, std::vector<int32_t> l_frames = {})
    {
        for (int32_t frame = 1; frame <= frames; frame++) {
            if (std::find(l_frames.begin(), l_frames.end(), frame) != l_frames.end())
                f.state.countdown = 0;
            menu_logo_step(&f.state, f.logos, f.pixels.data(), f.shine.data(), &level);
            shows.push_back(f.state.show);
            levels.push_back(level);
        }
    }
};

TEST(MenuLogo, Schedule)
{
    schedule_run s;
    s.run(481 + 41 + 61);
    // Frames are counted from 1; shows[k - 1] is the state after frame k.
    EXPECT_EQ(s.shows[479].current, 0) << "frame 480: the first logo is still at rest";
    EXPECT_EQ(s.shows[479].phase, MENU_LOGO_AT_REST);
    EXPECT_EQ(s.shows[480].previous, 0) << "frame 481: entry 0 leaves ...";
    EXPECT_EQ(s.shows[480].current, 1) << "... for entry 1, the second of every order";
    EXPECT_EQ(s.shows[480].phase, MENU_LOGO_LEAVING);
    EXPECT_EQ(s.shows[480 + 40].phase, MENU_LOGO_ENTERING) << "the leaving phase lasts 40 frames";
    EXPECT_EQ(s.shows[480 + 40 + 61].phase, MENU_LOGO_AT_REST) << "the entering phase 60 more";
    EXPECT_EQ(s.levels[41], 252) << "the background fades in by 6 per frame";
    EXPECT_EQ(s.levels[42], 255) << "... and is full after 43 frames";
}

TEST(MenuLogo, LDuringAChangeStartsTheNextAtOnceWithoutSkipping)
{
    schedule_run s;
    s.run(10, {2, 5, 6});
    EXPECT_EQ(s.shows[1].current, s.f.state.order[1]);
    EXPECT_EQ(s.shows[4].previous, s.f.state.order[1]) << "the entering logo becomes the leaving one";
    EXPECT_EQ(s.shows[4].current, s.f.state.order[2]);
    EXPECT_EQ(s.shows[4].phase, MENU_LOGO_LEAVING);
    EXPECT_EQ(s.shows[5].current, s.f.state.order[3]) << "one press, one step in the order";
    EXPECT_EQ(s.f.state.countdown, 480 - 4);
}

TEST(MenuLogo, HideBackgroundFadesTheLevelOutOver43Frames)
{
    schedule_run s;
    s.f.logos[0].flags = logo_flag_hide_background;
    s.level = 255;
    s.run(44);
    EXPECT_EQ(s.levels[41], 3);
    EXPECT_EQ(s.levels[42], 0);
    EXPECT_EQ(s.levels[43], 0);
    // While a hiding logo leaves, the level keeps falling.
    schedule_run t;
    t.level = 255;
    t.f.logos[1].flags = logo_flag_hide_background;
    t.f.state.show.current = 1;
    t.f.state.order[1] = 0;
    t.f.state.countdown = 0;
    t.run(41);
    EXPECT_EQ(t.shows[39].phase, MENU_LOGO_LEAVING);
    EXPECT_EQ(t.levels[39], 15) << "40 frames of leaving at -6";
    EXPECT_EQ(t.levels[40], 21) << "then the entering logo without the flag lets it rise";
}

TEST(MenuLogo, PlacementInTheBand)
{
    struct {
        int32_t height;
        uint64_t flags;
        int32_t first_row;
        const char* why;
    } cases[] = {
        {90, 0, 0, "a logo of the band's height fills it from row 0"},
        {60, 0, 15, "a smaller one is centred"},
        {120, 0, -1, "a taller one starts above the screen: (90 - 120) / 2 = -15"},
        {120, logo_flag_top_align, 0, "unless it is top-aligned"},
    };
    for (const auto& c : cases) {
        show_fixture f;
        test_logo logo(100, c.height, 0xFF2040C0, c.flags);
        f.logos[0] = logo.logo;
        f.draw();
        int32_t first, last;
        f.rows(&first, &last);
        EXPECT_EQ(first, c.first_row < 0 ? 0 : c.first_row) << c.why;
        EXPECT_EQ(last, (c.first_row < 0 ? -15 : c.first_row) + c.height - 1) << c.why;
    }
}

TEST(MenuLogo, SwayStaysWithinItsBound)
{
    for (uint64_t flag : {(uint64_t)logo_flag_sway_fast, (uint64_t)logo_flag_sway_slow}) {
        show_fixture f;
        test_logo logo(100, 150, 0xFF2040C0, flag | logo_flag_top_align);
        f.logos[0] = logo.logo;
        int32_t lowest = 0, highest = 0;
        for (int32_t frame = 0; frame < 400; frame++) {
            f.draw();
            int32_t first, last;
            f.rows(&first, &last);
            const int32_t top = last - 149; // the logo's top row, also when above the screen
            lowest = std::min(lowest, top);
            highest = std::max(highest, top);
        }
        EXPECT_GE(lowest, -27) << "0.45 x (150 - 90)";
        EXPECT_LE(highest, 27);
        EXPECT_LT(lowest, -20) << "it does sway";
        EXPECT_GT(highest, 20);
    }
}

TEST(MenuLogo, ColourKeyAndAlpha)
{
    struct {
        uint32_t logo_pixel;
        uint64_t flags;
        uint32_t expected;
        const char* why;
    } cases[] = {
        {0xFFFF00FF, 0, 0x00E0E0E0, "the magenta key becomes white, masked to 3 bits, alpha 0"},
        {0xFF3F7FFF, 0, 0x002060E0, "opaque colours are masked too: FF, 7F, 3F -> E0, 60, 20"},
        {0x80FFFFFF, 0, 0x007F7F7F, "half-transparent white over black: 255 x 128 >> 8"},
        {0xFFFF00FF, logo_flag_key_shine, 0x00C0C0C0, "shine: 1.5 x 0x80 = 192, masked"},
    };
    for (const auto& c : cases) {
        show_fixture f;
        test_logo logo(4, 4, c.logo_pixel, c.flags);
        f.logos[0] = logo.logo;
        f.draw();
        EXPECT_EQ(f.pixels[(43 * MENU_WIDTH) + 208], c.expected) << c.why;
    }
}

TEST(MenuLogo, OutlineAndShadowDarkenAroundTheLogo)
{
    show_fixture f;
    test_logo logo(4, 4, 0xFF0000FF, logo_flag_outline | logo_flag_shadow_3);
    f.logos[0] = logo.logo;
    std::fill(f.pixels.begin(), f.pixels.end(), 0x00FFFFFF);
    menu_logo_draw(&f.state, f.logos, f.pixels.data(), f.shine.data());
    // The logo covers (208..211, 43..46).
    EXPECT_EQ(f.pixels[42 * MENU_WIDTH + 207], 0u) << "outline, one pixel up and left";
    EXPECT_EQ(f.pixels[47 * MENU_WIDTH + 212], 0u) << "outline, one down and right";
    EXPECT_EQ(f.pixels[48 * MENU_WIDTH + 213], 0u) << "shadow, three down and right";
    EXPECT_EQ(f.pixels[49 * MENU_WIDTH + 214], 0u);
    EXPECT_EQ(f.pixels[50 * MENU_WIDTH + 215], 0x00FFFFFFu) << "nothing past the shadow";
    EXPECT_EQ(f.pixels[41 * MENU_WIDTH + 208], 0x00FFFFFFu) << "nothing past the outline";
    EXPECT_EQ(f.pixels[43 * MENU_WIDTH + 208], 0x000000E0u) << "the logo itself on top";
}

TEST(MenuLogo, MissingPictureTakesItsTurnWithoutDrawing)
{
    show_fixture f;
    f.state.countdown = 0;
    int32_t level = 0;
    for (int32_t frame = 0; frame < 120; frame++)
        menu_logo_step(&f.state, f.logos, f.pixels.data(), f.shine.data(), &level);
    EXPECT_EQ(f.state.show.phase, MENU_LOGO_AT_REST) << "the change ran its course";
    EXPECT_EQ(std::count(f.pixels.begin(), f.pixels.end(), 0u), (long)f.pixels.size());
}

} // namespace
