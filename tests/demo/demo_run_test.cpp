// The whole demo through host_run in a real window: leaving with Space
// returns 0 after the fades and stops the music; Escape ends the process
// at once with exit code 0.
#include <gtest/gtest.h>

#include <SDL.h>

#include <atomic>
#include <thread>

#include "demo/demo.h"

namespace {

// Another test's window may hold the focus, and an inactive host drops key
// presses, so each press comes as the user's would: activate, then press.
void push_press(SDL_Scancode key)
{
    SDL_Event focus = {};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
    SDL_PushEvent(&focus);
    SDL_Event e = {};
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.keysym.scancode = key;
    SDL_PushEvent(&e);
}

void press_repeatedly(SDL_Scancode key, std::atomic<bool>* stop)
{
    while (!*stop) {
        SDL_Delay(150);
        if (SDL_WasInit(SDL_INIT_VIDEO))
            push_press(key);
    }
}

// Leaving runs the same code in both builds; only the plain one runs it,
// since a CRT frame at 1920 x 1080 takes long on a software renderer.
#ifndef DEMO_TEST_CRT
int32_t fade_word(const int32_t* word)
{
    return __atomic_load_n(word, __ATOMIC_RELAXED);
}

// Presses Space once whenever a picture is fully faded in, so the title and
// then the scene each see exactly one press (a second one would restart
// their fade-out).
void press_space_when_shown(std::atomic<bool>* stop)
{
    while (!*stop) {
        SDL_Delay(20);
        const bool shown = fade_word(&demo_fade.target) == 255 && fade_word(&demo_fade.length) == 60 &&
                           fade_word(&demo_fade.counter) == 60;
        if (!shown || !SDL_WasInit(SDL_INIT_VIDEO))
            continue;
        push_press(SDL_SCANCODE_SPACE);
        // Wait for the fade-out; press again if the press was lost.
        for (int waited = 0; !*stop && fade_word(&demo_fade.target) == 255 && waited < 2000; waited += 5)
            SDL_Delay(5);
    }
}

TEST(DemoRun, SpaceLeavesTitleAndSceneAndReturnsZero)
{
    std::atomic<bool> stop {false};
    std::thread presser(press_space_when_shown, &stop);
    const int32_t result = host_run(demo_proc, nullptr);
    stop = true;
    presser.join();
    EXPECT_EQ(result, 0);
}
#endif

void run_until_escape()
{
    std::atomic<bool> stop {false};
    std::thread presser(press_repeatedly, SDL_SCANCODE_ESCAPE, &stop);
    presser.detach();
    host_run(demo_proc, nullptr);
    exit(3); // not reached: Escape ends the process from inside the frame
}

TEST(DemoRunDeathTest, EscapeEndsTheProcessWithZero)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(run_until_escape(), testing::ExitedWithCode(0), "");
}

} // namespace
