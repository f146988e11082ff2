// The More screen in a real window through host_run: held keys walk the
// character, Space picks the item it reaches, and the record says so; a
// closed window writes nothing.
#include <gtest/gtest.h>

#include <SDL.h>
#include <string.h>

#include <atomic>
#include <thread>
#include <vector>

#include "menu/more/menu_more.h"
#include "tests/menu/menu_test_util.h"

namespace {

// A close request instead of a key.
constexpr int32_t CLOSE = -1;

// Sends the events every 100 ms until the screen returns, so events that
// come before the window takes input are simply sent again. A screen that
// has not returned after a minute is closed, and the test fails on the record.
void keep_sending(std::vector<int32_t> keys, std::atomic<bool>* stop)
{
    for (int32_t waited = 0; !*stop; waited += 100) {
        SDL_Delay(100);
        if (!SDL_WasInit(SDL_INIT_VIDEO))
            continue;
        for (int32_t key : waited < 60000 ? keys : std::vector<int32_t> {CLOSE}) {
            if (key == CLOSE)
                menu_test_push_close();
            else
                menu_test_push_press(key);
        }
    }
}

void run_screen(host_proc proc, menu_handoff_t* handoff, std::vector<int32_t> events)
{
    std::atomic<bool> stop {false};
    std::thread sender(keep_sending, events, &stop);
    EXPECT_EQ(host_run(proc, handoff), 0);
    stop = true;
    sender.join();
}

menu_handoff_t fresh_record(int32_t selection, uint8_t state)
{
    menu_handoff_t handoff;
    menu_handoff_init(&handoff);
    handoff.intro_pending = 0;
    strcpy(handoff.target, "guest");
    handoff.guest_selection = selection;
    handoff.guest_state = state;
    return handoff;
}

TEST(MenuMoreRun, PlainWalksLeftAndPicksTheFirstItemOfItsFloor)
{
    ASSERT_TRUE(menu_test_enter_tree());
    // From the start at x = 911 on the lower floor, walking left passes item
    // 0 (upper floor) and reaches item 1 at x = 864, however fast frames come.
    menu_handoff_t handoff = fresh_record(-1, 0);
    run_screen(menu_more_plain_proc, &handoff, {SDL_SCANCODE_LEFT, SDL_SCANCODE_SPACE});
    EXPECT_EQ(handoff.guest_selection, 1);
    EXPECT_EQ(handoff.guest_state, 1) << "facing left";
    EXPECT_STREQ(handoff.target, "steem\\Steem32D3D.exe");
    EXPECT_STREQ(handoff.command_line, catalog_guests[1].command_line);
    EXPECT_EQ(handoff.leave_guest, 0);
    EXPECT_EQ(handoff.quit, 0);
}

TEST(MenuMoreRun, CrtWalksRightAndPicksWithTheCrtProgram)
{
    ASSERT_TRUE(menu_test_enter_tree());
    // Back in front of item 9, facing left: Right turns the character and
    // Space picks the item before it has walked out of its zone.
    menu_handoff_t handoff = fresh_record(9, 1);
    run_screen(menu_more_proc, &handoff, {SDL_SCANCODE_RIGHT, SDL_SCANCODE_SPACE});
    EXPECT_EQ(handoff.guest_selection, 9);
    EXPECT_EQ(handoff.guest_state, 0) << "facing right";
    EXPECT_STREQ(handoff.target, "steem\\SteemCRT.exe");
    EXPECT_STREQ(handoff.command_line, catalog_guests[7].command_line);
    EXPECT_EQ(handoff.leave_guest, 0);
}

TEST(MenuMoreRun, ClosedWindowWritesNothing)
{
    ASSERT_TRUE(menu_test_enter_tree());
    menu_handoff_t handoff = fresh_record(4, 0);
    menu_handoff_t before;
    memcpy(&before, &handoff, sizeof before);
    run_screen(menu_more_plain_proc, &handoff, {CLOSE});
    EXPECT_EQ(memcmp(&before, &handoff, sizeof before), 0);
}

} // namespace
