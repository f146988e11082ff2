// The intro's timing: fade-in, the three fade-outs, which keys count, and
// its first frames from the real pictures.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "menu/main/menu_intro.h"
#include "tests/menu/menu_test_util.h"

namespace {

// Runs the intro's frame logic as its screen record runs it, without drawing.
// `keys` maps a frame number (from 1) to its key presses; the music is at
// `frame_samples` per frame. Returns the number of frames drawn (capped).
int32_t intro_frames(std::map<int32_t, std::vector<int32_t>> keys, int32_t frame_samples = 735,
                     int32_t* fade_in_at_64 = nullptr)
{
    static menu_intro_t intro;
    intro.fade_in = 255;
    intro.fade_out = 255;
    intro.step = 1;
    intro.ending = 0;
    intro.frame = 0;
    int32_t drawn = 0;
    for (int32_t frame = 1; frame <= 3000; frame++) {
        std::vector<host_event_t> events;
        for (int32_t key : keys[frame])
            events.push_back(menu_test_press(key));
        if (!menu_intro_update(&intro, events.data(), (int32_t)events.size()))
            break;
        menu_intro_tick(&intro, frame * frame_samples);
        drawn += 1;
        if (fade_in_at_64 && frame == 64)
            *fade_in_at_64 = intro.fade_in;
    }
    return drawn;
}

TEST(MenuIntro, FrameCountsOfEachEnding)
{
    struct {
        std::map<int32_t, std::vector<int32_t>> keys;
        int32_t samples_per_frame;
        int32_t frames;
        const char* why;
    } cases[] = {
        {{}, 735, 1800 + 255, "30 seconds of music (frame 1800 passes 1,322,999), then 255 frames"},
        {{{10, {HOST_KEY_ESCAPE}}}, 735, 10 + 64, "Escape: 64 frames of fade-out"},
        {{{10, {HOST_KEY_SPACE}}}, 735, 10 + 128, "Space: 128 frames"},
        {{{10, {HOST_KEY_SPACE}}, {20, {HOST_KEY_ESCAPE}}},
         735,
         20 + 59,
         "Space, then Escape at 235 left: 4 per frame from then"},
        {{{10, {HOST_KEY_ESCAPE}}, {20, {HOST_KEY_SPACE}}},
         735,
         20 + 108,
         "Escape, then Space at 215 left: 2 per frame from then"},
        {{{5, {HOST_KEY_RETURN, HOST_KEY_LEFT, HOST_KEY_RIGHT, HOST_KEY_TAB}}},
         0,
         3000,
         "other keys do nothing; music that loops never ends the intro"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(intro_frames(c.keys, c.samples_per_frame), c.frames) << c.why;
}

TEST(MenuIntro, FadeInTakes64Frames)
{
    int32_t fade_in = -1;
    intro_frames({}, 735, &fade_in);
    EXPECT_EQ(fade_in, 0);
}

TEST(MenuIntro, VolumeFollowsTheFadeOut)
{
    static menu_intro_t intro;
    intro.fade_out = 255;
    EXPECT_FLOAT_EQ(menu_intro_volume(&intro), 1.0f);
    intro.fade_out = 51;
    EXPECT_FLOAT_EQ(menu_intro_volume(&intro), 0.2f);
    intro.fade_out = -3;
    EXPECT_FLOAT_EQ(menu_intro_volume(&intro), 0.0f) << "never below 0";
}

// Mean brightness of the intro's picture.
double mean_level(const menu_intro_t* intro)
{
    double sum = 0;
    for (uint32_t p : intro->pixels)
        sum += (p & 0xFF) + ((p >> 8) & 0xFF) + ((p >> 16) & 0xFF);
    return sum / (3.0 * MENU_WIDTH * MENU_HEIGHT);
}

TEST(MenuIntro, ComesUpFromBlackWithAFlash)
{
    ASSERT_TRUE(menu_test_enter_tree());
    static menu_intro_t intro;
    menu_intro_load(&intro);
    std::vector<double> means;
    for (int32_t frame = 1; frame <= 80; frame++) {
        menu_intro_update(&intro, nullptr, 0);
        menu_intro_tick(&intro, 0);
        menu_intro_draw(&intro);
        means.push_back(mean_level(&intro));
    }
    menu_intro_free(&intro);
    EXPECT_LT(means[0], 10.0) << "the first frame is nearly black";
    const double peak = *std::max_element(means.begin(), means.begin() + 64);
    EXPECT_GT(peak, means[79] * 1.1) << "over-bright during the fade-in";
    EXPECT_GT(means[79], 20.0) << "then the clouds and the logo in their colours";
}

TEST(MenuIntro, MissingFilesLeaveBlackAndLogTheirNames)
{
    menu_test_scratch_tree tree;
    ASSERT_TRUE(tree.ok());
    tree.remove("data/intrologo.png");
    tree.remove("data/intro.ogg");
    tree.truncate("data/palette.tga", 100);
    test_log log;
    static menu_intro_t intro;
    menu_intro_load(&intro);
    for (int32_t frame = 0; frame < 70; frame++) {
        menu_intro_update(&intro, nullptr, 0);
        menu_intro_tick(&intro, 0);
        menu_intro_draw(&intro);
    }
    EXPECT_EQ(mean_level(&intro), 0.0) << "a black palette gives black clouds";
    EXPECT_EQ(intro.music.frames, 0);
    menu_intro_free(&intro);
    EXPECT_EQ(log.count("data/intrologo.png"), 1) << log.all();
    EXPECT_EQ(log.count("data/intro.ogg"), 1) << log.all();
    EXPECT_EQ(log.count("data/palette.tga"), 1) << log.all();
}

} // namespace
