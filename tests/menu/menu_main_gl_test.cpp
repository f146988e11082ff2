// The main menu in a real window through host_run: the intro ends on
// Space, the keys reach the carousel in order, and the record says what
// the run ended with (a launch, or nothing after a closed window).
#include <gtest/gtest.h>

#include <SDL.h>

#include <atomic>
#include <thread>
#include <vector>

#include "menu/main/menu_main.h"
#include "tests/menu/menu_test_util.h"

namespace {

struct MenuMainGl : testing::Test {
    static void SetUpTestSuite()
    {
        // SDL turns SIGTERM and SIGINT into a quit request, which the host
        // takes as a closed window: a run stopped from outside (a time
        // limit on a slow machine) would end "without a quit" and pass for
        // a fault of the menu. Without SDL's handlers the signal ends the
        // program, and the run reports it as what it is.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        ASSERT_TRUE(menu_test_enter_tree());
        production_table_init();
    }
    static void TearDownTestSuite()
    {
        production_table_free();
    }
};

// The logo countdown moves on every frame of the main menu, so watching it
// tells when frames have passed: keys that must not share a frame (Tab ends
// a frame's keys) are sent with frames in between.
void wait_frames(int32_t frames, std::atomic<bool>* stop)
{
    const int32_t* countdown = &menu_world_process()->logo.countdown;
    int32_t last = __atomic_load_n(countdown, __ATOMIC_ACQUIRE);
    for (int32_t seen = 0; seen < frames && !*stop; SDL_Delay(2)) {
        const int32_t now = __atomic_load_n(countdown, __ATOMIC_ACQUIRE);
        seen += now != last;
        last = now;
    }
}

// Waits until the window exists, ends the intro with one Space (again only
// if it was lost, so no stray Space reaches the menu), then sends each key
// in a frame of its own, or a close request.
void drive(menu_handoff_t* handoff, std::vector<SDL_Scancode> keys, bool close, std::atomic<bool>* stop)
{
    while (!*stop && !SDL_WasInit(SDL_INIT_VIDEO))
        SDL_Delay(10);
    for (int32_t waited = 0; !*stop && __atomic_load_n(&handoff->intro_pending, __ATOMIC_ACQUIRE); waited++) {
        if (waited % 300 == 0)
            menu_test_push_press(SDL_SCANCODE_SPACE);
        SDL_Delay(10);
    }
    wait_frames(2, stop);
    for (SDL_Scancode key : keys) {
        menu_test_push_press(key);
        wait_frames(3, stop);
    }
    if (close)
        menu_test_push_close();
}

TEST_F(MenuMainGl, IntroThenKeysInOrderThenALaunch)
{
    menu_handoff_t handoff;
    menu_handoff_init(&handoff);
    std::atomic<bool> stop {false};
    std::thread driver(drive, &handoff,
                       std::vector<SDL_Scancode> {SDL_SCANCODE_RIGHT, SDL_SCANCODE_RIGHT, SDL_SCANCODE_LEFT,
                                                  SDL_SCANCODE_TAB, SDL_SCANCODE_RETURN},
                       false, &stop);
    EXPECT_EQ(host_run(menu_main_proc, &handoff), 0) << "255: the host found no display or no window";
    stop = true;
    driver.join();
    EXPECT_EQ(handoff.intro_pending, 0);
    EXPECT_EQ(handoff.quit, 0);
    EXPECT_EQ(handoff.menu_selection, 1);
    EXPECT_EQ(handoff.plain_display, 1) << "Tab before Enter: the plain launcher";
    EXPECT_STREQ(handoff.target, "steem\\Steem32D3D.exe");
    EXPECT_STREQ(handoff.command_line, " NONOTIFYINIT ..\\prods\\copper.st");
    EXPECT_GT(handoff.menu_bg_phase, 0);
    EXPECT_GT(handoff.menu_scroll_pos, 0);
}

TEST_F(MenuMainGl, ClosedWindowWritesNothingAndEscapeQuits)
{
    menu_handoff_t handoff;
    menu_handoff_init(&handoff);
    handoff.intro_pending = 0;
    handoff.menu_selection = 11;
    handoff.plain_display = 1;
    menu_handoff_t before = handoff;
    std::atomic<bool> stop {false};
    std::thread closer(drive, &handoff, std::vector<SDL_Scancode> {SDL_SCANCODE_LEFT}, true, &stop);
    EXPECT_EQ(host_run(menu_main_proc, &handoff), 0) << "255: the host found no display or no window";
    stop = true;
    closer.join();
    EXPECT_EQ(memcmp(&handoff, &before, sizeof handoff), 0) << "a closed window writes nothing";

    stop = false;
    std::thread escaper(drive, &handoff, std::vector<SDL_Scancode> {SDL_SCANCODE_ESCAPE}, false, &stop);
    EXPECT_EQ(host_run(menu_main_proc, &handoff), 0) << "255: the host found no display or no window";
    stop = true;
    escaper.join();
    EXPECT_EQ(handoff.quit, 1);
    EXPECT_STREQ(handoff.target, "");
    EXPECT_EQ(handoff.menu_selection, 11);
}

} // namespace
