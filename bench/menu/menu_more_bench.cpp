// One frame of the More screen in software: logo wave, landscape, both
// fires, the character, the items' texts and the copy into the presented
// buffer.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <memory>

#include "menu/more/menu_more.h"

namespace {

// A run standing in front of item 6 with its text fully shown and the logo
// waving; `climbing` keeps a floor switch at full darkness as well.
void more_frames(benchmark::State& state, bool climbing)
{
    if (chdir(MENU_BENCH_TREE) != 0) {
        state.SkipWithError("no anthology tree");
        return;
    }
    auto more = std::make_unique<menu_more_t>();
    menu_handoff_t handoff;
    menu_handoff_init(&handoff);
    handoff.guest_selection = 6;
    if (!menu_more_load(more.get(), &handoff)) {
        state.SkipWithError("the More screen's files did not load");
        return;
    }
    menu_rand_t generator = {1};
    menu_more_start(more.get(), &handoff, 1, &generator);
    more->logo.wave_timer = 0.0f;
    for (int32_t i = 0; i < 100; i++)
        menu_more_advance(more.get(), &handoff, &generator);
    menu_more_draw(more.get());
    for (auto _ : state) {
        if (climbing) {
            more->floor_switch.countdown = 30;
            more->floor_switch.target = more->walker.x;
        }
        menu_more_advance(more.get(), &handoff, &generator);
        menu_more_draw(more.get());
        benchmark::DoNotOptimize(more->pixels);
    }
    menu_more_release(more.get());
}

void BM_MoreFrame(benchmark::State& state)
{
    more_frames(state, false);
}
BENCHMARK(BM_MoreFrame);

void BM_MoreFrameOnTheStairs(benchmark::State& state)
{
    more_frames(state, true);
}
BENCHMARK(BM_MoreFrameOnTheStairs);

} // namespace
