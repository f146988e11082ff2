// The main menu without a window: keys and the record, the carousel's
// easing, the preview windows with their borders, the colour reduction.
#include <gtest/gtest.h>

#include <string.h>

#include <vector>

#include "menu/main/menu_main.h"
#include "tests/menu/menu_test_util.h"

namespace {

// A run as it starts from a record, with the production table filled.
struct main_fixture : testing::Test {
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(menu_test_enter_tree());
        production_table_init();
    }
    static void TearDownTestSuite()
    {
        production_table_free();
    }

    menu_handoff_t handoff = {};
    menu_world_t* world = (menu_world_t*)calloc(1, sizeof(menu_world_t));
    menu_main_t* menu = (menu_main_t*)calloc(1, sizeof(menu_main_t));
    ~main_fixture() override
    {
        free(world);
        free(menu);
    }
    void begin(int32_t selection = 0, uint8_t plain = 0)
    {
        menu_handoff_init(&handoff);
        handoff.menu_selection = selection;
        handoff.plain_display = plain;
        menu_main_begin(menu, &handoff, world);
    }
    int32_t keys(std::vector<host_event_t> events)
    {
        return menu_main_input(menu, events.data(), (int32_t)events.size(), &handoff);
    }
};

using MenuMainInput = main_fixture;

TEST_F(MenuMainInput, MovesWithoutWrapping)
{
    struct {
        int32_t start;
        std::vector<host_event_t> events;
        int32_t selection;
        const char* why;
    } cases[] = {
        {3,
         {menu_test_press(HOST_KEY_RIGHT), menu_test_press(HOST_KEY_RIGHT)},
         5,
         "two Rights in one frame move two entries"},
        {0, {menu_test_press(HOST_KEY_LEFT)}, 0, "Left at entry 0 changes nothing"},
        {11, {menu_test_press(HOST_KEY_RIGHT)}, 11, "Right at entry 11 changes nothing"},
        {4, {menu_test_release(HOST_KEY_RIGHT), menu_test_press(HOST_KEY_LEFT)}, 3, "only presses count"},
        {4,
         {menu_test_press(HOST_KEY_RIGHT), menu_test_press(HOST_KEY_TAB), menu_test_press(HOST_KEY_RIGHT)},
         5,
         "Tab ends the frame's keys: Right, Tab, Right moves one"},
    };
    for (const auto& c : cases) {
        begin(c.start);
        keys(c.events);
        EXPECT_EQ(menu->selection, c.selection) << c.why;
    }
}

TEST_F(MenuMainInput, TabTogglesThePresentation)
{
    begin(2);
    EXPECT_EQ(keys({menu_test_press(HOST_KEY_TAB)}), MENU_INPUT_TOGGLED);
    EXPECT_EQ(menu->plain, 1);
    EXPECT_EQ(handoff.plain_display, 0) << "the record learns the mode only from a launch";
    keys({menu_test_press(HOST_KEY_TAB)});
    EXPECT_EQ(menu->plain, 0);
}

TEST_F(MenuMainInput, EntryZeroIsArmedByTheFirstEnter)
{
    begin(0);
    keys({menu_test_press(HOST_KEY_RETURN), menu_test_press(HOST_KEY_RETURN)});
    EXPECT_FALSE(menu->leaving) << "the first Enter arms and ends the frame's keys";
    keys({menu_test_press(HOST_KEY_RIGHT)});
    keys({menu_test_press(HOST_KEY_LEFT)});
    keys({menu_test_press(HOST_KEY_SPACE)});
    EXPECT_TRUE(menu->leaving) << "armed also after moving away and back";
    EXPECT_STREQ(handoff.target, "not_dead_yet");

    begin(5);
    keys({menu_test_press(HOST_KEY_RETURN)});
    EXPECT_TRUE(menu->leaving) << "any other entry launches at once";
}

TEST_F(MenuMainInput, LaunchWritesTheRecord)
{
    struct {
        int32_t selection;
        uint8_t plain;
        const char* target;
        const char* command_line;
    } cases[] = {
        {9, 0, "dosbox\\dosbox-crt.exe", " -noconsole -conf dosbox-crt.conf"},
        {9, 1, "dosbox\\dosbox.exe", " -noconsole"},
        {1, 0, "steem\\SteemCRT.exe", " NONOTIFYINIT ..\\prods\\copper.st"},
        {4, 1, "steem\\Steem32D3D.exe", " NONOTIFYINIT ..\\material\\spin.st"},
        {8, 1, "guest", ""},
        {10, 0, "plinkur_lang", ""},
        {11, 0, "15th_anniversary\\Morvane2002CRT.exe", ""},
        {11, 1, "15th_anniversary\\Morvane2002.exe", ""},
    };
    for (const auto& c : cases) {
        begin(c.selection, c.plain);
        menu_handoff_set_text(handoff.target, "stale");
        handoff.quit = 1;
        menu->bg_phase = 1234;
        menu->shine_phase = 77;
        menu->scroller.position = 4096;
        keys({menu_test_press(HOST_KEY_RETURN)});
        EXPECT_STREQ(handoff.target, c.target);
        EXPECT_STREQ(handoff.command_line, c.command_line);
        EXPECT_EQ(handoff.quit, 0);
        EXPECT_EQ(handoff.plain_display, c.plain);
        EXPECT_EQ(handoff.menu_selection, c.selection);
        EXPECT_EQ(handoff.menu_bg_phase, 1234);
        EXPECT_EQ(handoff.menu_shine_phase, 77);
        EXPECT_EQ(handoff.menu_scroll_pos, 4096);
    }
}

TEST_F(MenuMainInput, EscapeAsksToQuitAndWritesNothingElse)
{
    begin(6);
    keys({menu_test_press(HOST_KEY_RIGHT), menu_test_press(HOST_KEY_ESCAPE)});
    EXPECT_TRUE(menu->leaving);
    EXPECT_EQ(handoff.quit, 1);
    EXPECT_STREQ(handoff.target, "");
    EXPECT_EQ(handoff.menu_selection, 6) << "state is saved only by a launch";
}

TEST_F(MenuMainInput, LKeyBringsTheNextLogoNow)
{
    begin(0);
    world->logo.countdown = 300;
    keys({menu_test_press(HOST_KEY_L)});
    EXPECT_EQ(world->logo.countdown, 0);
}

TEST_F(MenuMainInput, AStartFromTheRecordIsCentredWithoutScrolling)
{
    begin(7, 1);
    EXPECT_FLOAT_EQ(menu->scroll, -233.0f * 7);
    EXPECT_EQ(menu_entry_x(menu->scroll, 7), 110);
    EXPECT_EQ(menu->plain, 1);
}

int32_t frames_to_land(int32_t from, int32_t to)
{
    float scroll = -233.0f * (float)from;
    int32_t frames = 0;
    while (scroll != -233.0f * (float)to && frames < 1000) {
        scroll = menu_scroll_ease(scroll, to);
        frames += 1;
    }
    return frames;
}

TEST(MenuScroll, EasingFrameCounts)
{
    EXPECT_EQ(frames_to_land(0, 1), 55) << "one entry";
    EXPECT_EQ(frames_to_land(4, 3), 55) << "and back";
    EXPECT_EQ(frames_to_land(0, 11), 108) << "steps of at most 50";
    EXPECT_EQ(frames_to_land(5, 5), 0);
}

TEST(MenuCarousel, VisibleEntries)
{
    EXPECT_TRUE(menu_entry_visible(-200)) << "its right border column is at 0";
    EXPECT_FALSE(menu_entry_visible(-201));
    EXPECT_TRUE(menu_entry_visible(419));
    EXPECT_FALSE(menu_entry_visible(420));
    EXPECT_EQ(menu_entry_x(-0.9f, 0), 110) << "trunc cuts toward zero";
    EXPECT_EQ(menu_entry_x(-233.5f, 2), 110 + 233);
}

// A preview of one colour value everywhere, a shine strip of one grey.
struct preview_fixture {
    std::vector<uint16_t> frame = std::vector<uint16_t>(210 * 141, 0x1FF);
    std::vector<uint32_t> shine = std::vector<uint32_t>(640, 0xFF808080);
    std::vector<uint32_t> pixels = std::vector<uint32_t>(MENU_WIDTH * MENU_HEIGHT, 0);
    void draw(int32_t x)
    {
        std::fill(pixels.begin(), pixels.end(), 0);
        menu_draw_preview(frame.data(), x, pixels.data(), shine.data(), 640, 0);
    }
    uint32_t at(int32_t x, int32_t y) const
    {
        return pixels[y * MENU_WIDTH + x];
    }
};

TEST(MenuPreview, WindowInTheMiddle)
{
    preview_fixture f;
    f.draw(110);
    EXPECT_EQ(f.at(110, 90), 0xFFE0E0E0u) << "value 0x1FF: every level 7, x 32";
    EXPECT_EQ(f.at(309, 219), 0xFFE0E0E0u);
    EXPECT_EQ(f.at(109, 150), 0xFF808080u) << "left border column";
    EXPECT_EQ(f.at(310, 150), 0xFF808080u) << "right border column";
    EXPECT_EQ(f.at(109, 89), 0xFF808080u) << "top line from x - 1";
    EXPECT_EQ(f.at(310, 220), 0xFF808080u) << "bottom line to x + n";
    EXPECT_EQ(f.at(108, 150), 0u);
    EXPECT_EQ(f.at(200, 88), 0u);
}

TEST(MenuPreview, ClippedAtTheScreenEdges)
{
    preview_fixture f;
    f.draw(-50);
    EXPECT_EQ(f.at(0, 100), 0xFF000000u) << "column 0 is drawn, faded to level 0";
    EXPECT_EQ(f.at(10, 100), 0xFF232323u) << "column 10 at level 40: E0 x 40 >> 8 = 0x23";
    EXPECT_EQ(f.at(149, 100), 0xFFE0E0E0u) << "the window's last picture column";
    EXPECT_EQ(f.at(150, 100), 0xFF808080u) << "its right border";
    EXPECT_EQ(f.at(0, 89), 0xFF000000u) << "the border line fades at the edge too";

    f.draw(300);
    EXPECT_EQ(f.at(418, 100), 0xFF030303u) << "the picture ends at 418, level 4: E0 x 4 >> 8 = 3";
    EXPECT_EQ(f.at(419, 100), 0xFF000000u) << "column 419 holds the right border, at level 0";
    EXPECT_EQ(f.at(419, 89), 0xFF000000u) << "and the border line reaches it";
}

TEST(MenuShine, MovesAlongTheStripAndFades)
{
    std::vector<uint32_t> strip(700);
    for (uint32_t i = 0; i < strip.size(); i++)
        strip[i] = 0xFF000000u | i;
    EXPECT_EQ(menu_shine_pixel(strip.data(), 700, 0, 0, 0, 255), strip[1330 % 700]);
    EXPECT_EQ(menu_shine_pixel(strip.data(), 700, 4, 0, 0, 255), strip[1334 % 700]) << "t moves it";
    EXPECT_EQ(menu_shine_pixel(strip.data(), 700, 0, 9, 0, 255), strip[1334 % 700]) << "x / 2, cut";
    EXPECT_EQ(menu_shine_pixel(strip.data(), 700, 0, 0, 5, 255), strip[1325 % 700]) << "rows run against it";
    // Pixel 630 = 0x276: red 0x76, green 0x02, each x 128 >> 8, alpha 255.
    EXPECT_EQ(menu_shine_pixel(strip.data(), 700, 0, 0, 0, 128), 0xFF00013Bu);
}

TEST(MenuReduce, ThreeBitsWithOrderedDithering)
{
    std::vector<uint32_t> pixels(8 * 8);
    auto reduce = [&](uint32_t value) {
        std::fill(pixels.begin(), pixels.end(), 0xFF000000u | value * 0x010101u);
        menu_reduce_colours(pixels.data(), 8, 8);
    };
    reduce(255);
    for (uint32_t p : pixels)
        ASSERT_EQ(p, 0x00FCFCFCu) << "255 becomes 252 everywhere, alpha 0";
    reduce(31);
    for (uint32_t p : pixels)
        ASSERT_EQ(p, 0x00242424u) << "31 becomes 36 everywhere (level 6)";
    reduce(64);
    for (uint32_t p : pixels)
        ASSERT_EQ(p, 0x00484848u) << "a whole level stays: 64 -> 72";
    reduce(16);
    for (int32_t y = 0; y < 8; y++)
        for (int32_t x = 0; x < 8; x++)
            ASSERT_EQ(pixels[y * 8 + x], ((x + y) % 2 == 0) ? 0x00242424u : 0u)
                << "16 gives level 3, a checkerboard of 36 and 0, at " << x << "," << y;
}

} // namespace
