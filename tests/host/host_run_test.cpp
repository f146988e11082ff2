// host_run end to end: its framing log lines, the procedure contract, close
// requests, key translation, and the failure paths in child processes.
#include <gtest/gtest.h>

#include <SDL.h>
#include <stdlib.h>
#include <unistd.h>

#include <regex>
#include <string>
#include <vector>

#include "host/host_platform.h"

namespace {

// The unusual value lets the test see that host_run hands back the procedure's own result.
int32_t return_at_once(host_t*, void*)
{
    return 42;
}

TEST(HostRun, FramesEveryRunWithStartAndEndLines)
{
    // Capturing has to begin before host_run, which prints both framing lines itself.
    testing::internal::CaptureStdout();
    const int32_t result = host_run(return_at_once, nullptr);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(result, 42);
    const std::regex started(R"(Application started \d\d:\d\d:\d\d \d{4}-\d\d-\d\d\.\n)");
    const std::regex ended(R"(Application terminated \d\d:\d\d:\d\d \d{4}-\d\d-\d\d\.\n)");
    EXPECT_TRUE(std::regex_search(out, started)) << out;
    EXPECT_TRUE(std::regex_search(out, ended)) << out;
    EXPECT_LT(out.find("Application started"), out.find("Application terminated"));
    EXPECT_NE(out.find("WinTab initialization failed - tablet not available\n"), std::string::npos);
}

// Puts a made-up key event in SDL's queue, where the next host_yield finds it. Only the type,
// state and scancode are filled in, so the expected codes must come from those.
void push_key(SDL_Scancode scancode, bool down)
{
    SDL_Event e = {};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = scancode;
    SDL_PushEvent(&e);
}

// Carries results out of key_proc, because the test can check them only after host_run has
// returned. yields_after_close counts the yields that still returned nonzero.
struct key_probe {
    std::vector<host_event_t> events;
    int32_t yields_after_close = 0;
    int32_t shown = 0;
};

// The first yield brings the window up, the second turns the pushed SDL events into host events,
// and the close request comes last so that it cannot cut the key checks short.
int32_t key_proc(host_t* host, void* user)
{
    key_probe* p = (key_probe*)user;
    host_yield(host);
    p->shown = host->shown;
    SDL_Event focus = {}; // another test's window may hold the focus
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
    SDL_PushEvent(&focus);
    push_key(SDL_SCANCODE_RIGHT, true);
    push_key(SDL_SCANCODE_RSHIFT, true);
    push_key(SDL_SCANCODE_RCTRL, false);
    push_key(SDL_SCANCODE_ESCAPE, true);
    SDL_Event wheel = {};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.y = 1;
    wheel.wheel.preciseY = 1.0f;
    SDL_PushEvent(&wheel);
    // The same step is pushed twice, to come out as one merged wheel event of 2.
    SDL_PushEvent(&wheel);
    host_yield(host);
    int32_t count;
    const host_event_t* e = host_take_events(host, &count);
    p->events.assign(e, e + count);

    SDL_Event close = {};
    close.type = SDL_WINDOWEVENT;
    close.window.event = SDL_WINDOWEVENT_CLOSE;
    SDL_PushEvent(&close);
    // The limit keeps a close request that goes unnoticed from hanging the test.
    while (host_yield(host))
        if (++p->yields_after_close > 100)
            break;
    return 7;
}

TEST(HostRun, TranslatesKeysAndEndsOnCloseRequest)
{
    key_probe probe;
    ASSERT_EQ(host_run(key_proc, &probe), 7);
    EXPECT_EQ(probe.shown, 1);
    EXPECT_EQ(probe.yields_after_close, 0) << "the first yield after a close request returns 0";
    // Pointer and motion events are left out because the real mouse position may add them. A wheel
    // event carries its amount as a float, so it is converted to fit the integer pairs.
    std::vector<std::pair<int32_t, int32_t>> got;
    for (const host_event_t& e : probe.events)
        if (e.kind != HOST_EVENT_POINTER && e.kind != HOST_EVENT_MOTION)
            got.push_back({e.kind, e.kind == HOST_EVENT_WHEEL ? (int32_t)e.data.f[0] : e.data.i[0]});
    // Each modifier gives its generic code and then its sided one, as 11 and 124 for right shift.
    // Escape gives a character event, 27, as well as its press, while the right arrow gives none.
    const std::vector<std::pair<int32_t, int32_t>> want = {
        {HOST_EVENT_PRESS, HOST_KEY_RIGHT},
        {HOST_EVENT_PRESS, 11},
        {HOST_EVENT_PRESS, 124},
        {HOST_EVENT_RELEASE, 12},
        {HOST_EVENT_RELEASE, 126},
        {HOST_EVENT_PRESS, HOST_KEY_ESCAPE},
        {HOST_EVENT_CHAR, 27},
        {HOST_EVENT_WHEEL, 2},
    };
    EXPECT_EQ(got, want);
}

// Finds every entry point but one. The non-null result is just a placeholder address that must not
// be called as a GL function.
void* no_entry(host_t*, const char* name)
{
    return strcmp(name, "glDeleteProgram") == 0 ? nullptr : (void*)&no_entry;
}

// Runs in the child process of the death test, so the changed environment and output do not reach
// the other tests. If host_resolve_presenter returned instead of exiting, the test would fail.
void resolve_without_delete_program()
{
    unsetenv("DISPLAY"); // the message box must not wait for a click
    dup2(2, 1);          // the death-test matcher reads standard error
    host_t* host = (host_t*)calloc(1, sizeof(host_t));
    host_resolve_presenter(host, no_entry, no_entry);
}

TEST(HostRunDeathTest, MissingGlEntryPointIsFatal)
{
    // This style starts the test program afresh for the child instead of only forking, which
    // matters once earlier tests have started threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(resolve_without_delete_program(), testing::ExitedWithCode(255),
                "FATAL ERROR: Could not find function DeleteProgram\\.");
}

void run_without_display()
{
    // Both variables are cleared because SDL can reach a display through X11 or Wayland.
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    dup2(2, 1);
    exit(host_run(return_at_once, nullptr));
}

TEST(HostRunDeathTest, NoDisplayFailsCleanlyWith255)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The closing line is expected right after the error, so a failed start is framed like a
    // normal run.
    EXPECT_EXIT(run_without_display(), testing::ExitedWithCode(255),
                "Failed to get display info\nApplication terminated");
}

} // namespace
