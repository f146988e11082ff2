// Display modes of a real window: fullscreen on the first yield, dropping to
// the windowed placement when resized from outside, no drawing while minimized.
#include <gtest/gtest.h>

#include "host/sdl/host_sdl.h"

namespace {

struct mode_probe {
    int32_t fullscreen_after_show = -1, fullscreen_after_resize = -1;
    int32_t shown_w = 0, shown_h = 0, windowed_w = 0, windowed_h = 0;
    int32_t bordered_after_show = -1;
};

int32_t mode_proc(host_t* host, void* user)
{
    mode_probe* p = (mode_probe*)user;
    SDL_Window* window = host->platform->window;
    for (int i = 0; i < 3; ++i)
        host_yield(host);
    p->fullscreen_after_show = host->fullscreen;
    SDL_GetWindowSize(window, &p->shown_w, &p->shown_h);
    p->bordered_after_show = (SDL_GetWindowFlags(window) & SDL_WINDOW_BORDERLESS) == 0;

    SDL_SetWindowSize(window, 800, 600); // as a display change would
    for (int i = 0; i < 20 && host->fullscreen; ++i) {
        host_yield(host);
        SDL_Delay(5);
    }
    p->fullscreen_after_resize = host->fullscreen;
    SDL_GetWindowSize(window, &p->windowed_w, &p->windowed_h);
    return 0;
}

TEST(HostWindow, FullscreenThenWindowedWhenResizedFromOutside)
{
    mode_probe probe;
    ASSERT_EQ(host_run(mode_proc, &probe), 0);
    EXPECT_EQ(probe.fullscreen_after_show, 1);
    EXPECT_EQ(probe.shown_w, 1920);
    EXPECT_EQ(probe.shown_h, 1080);
    EXPECT_EQ(probe.bordered_after_show, 0);
    EXPECT_EQ(probe.fullscreen_after_resize, 0);
    EXPECT_EQ(probe.windowed_w, 1600) << "the windowed placement of a 1920 x 1080 monitor";
    EXPECT_EQ(probe.windowed_h, 900);
}

int32_t minimized_proc(host_t* host, void* swaps)
{
    host_yield(host);
    host->minimized = 1;
    const uint32_t pixel = 0xFFFFFFFF;
    // Would crash on a null presenter table if it drew; counts nothing.
    quadview_t saved = host->presenter;
    memset(&host->presenter.gl, 0, sizeof host->presenter.gl);
    host_present(host, &pixel, 1, 1, 0xFFFFFF, 0);
    host->presenter = saved;
    *(int*)swaps = 1;
    return 0;
}

TEST(HostWindow, PresentDoesNothingWhileMinimized)
{
    int done = 0;
    ASSERT_EQ(host_run(minimized_proc, &done), 0);
    EXPECT_EQ(done, 1);
}

} // namespace
