// One main-menu frame in software (scroller, blobs, trails, clouds, a logo
// with outline and shadow, three previews, colour reduction), its parts one
// by one to show where the time goes, and one intro frame.
#include <benchmark/benchmark.h>

#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <memory>

#include "menu/main/menu_intro.h"
#include "menu/main/menu_main.h"

namespace {

// A run in the data tree, resting on entry 5 (three previews in view), with
// a logo that has an outline and a shadow (entry 17) and a full background.
struct bench_menu {
    menu_world_t* world = (menu_world_t*)calloc(1, sizeof(menu_world_t));
    menu_main_t* menu = (menu_main_t*)calloc(1, sizeof(menu_main_t));
    bool ok = false;
    bench_menu()
    {
        if (chdir(MENU_BENCH_TREE) != 0)
            return;
        production_table_init();
        menu_logos_load(menu->assets.logos);
        menu_main_assets_load(&menu->assets);
        menu_rand_t generator = {1};
        menu_logo_setup(&world->logo, &generator);
        world->logo.show.current = 17;
        world->logo.countdown = 1 << 30;
        menu_handoff_t handoff;
        menu_handoff_init(&handoff);
        handoff.menu_selection = 5;
        menu_main_begin(menu, &handoff, world);
        for (int32_t i = 0; i < 200; i++)
            menu_main_frame(menu);
        ok = true;
    }
    ~bench_menu()
    {
        menu_main_assets_free(&menu->assets);
        production_table_free();
        free(menu);
        free(world);
    }
};

void BM_MainMenuFrame(benchmark::State& state)
{
    bench_menu b;
    if (!b.ok) {
        state.SkipWithError("no anthology tree");
        return;
    }
    for (auto _ : state) {
        menu_main_frame(b.menu);
        benchmark::DoNotOptimize(b.menu->pixels[0]);
    }
}
BENCHMARK(BM_MainMenuFrame)->Unit(benchmark::kMicrosecond);

void BM_MainMenuParts(benchmark::State& state)
{
    bench_menu b;
    if (!b.ok) {
        state.SkipWithError("no anthology tree");
        return;
    }
    menu_main_t* menu = b.menu;
    menu_world_t* world = b.world;
    const int32_t part = (int32_t)state.range(0);
    for (auto _ : state) {
        switch (part) {
        case 0:
            menu_blobs_draw(world->background.blobs, MENU_WIDTH, MENU_HEIGHT, 210, 45, menu->bg_phase++);
            break;
        case 1:
            menu_trail_update(world->background.trail, world->background.blobs, MENU_WIDTH * MENU_HEIGHT);
            break;
        case 2:
            // All black but the scroller rows, as the frame has it here.
            state.PauseTiming();
            memset(menu->pixels, 0, sizeof(uint32_t) * MENU_WIDTH * 236);
            state.ResumeTiming();
            menu_background_draw(menu->pixels, world->background.trail, &menu->assets.clouds, 1000, 255);
            break;
        case 3:
            menu_logo_draw(&world->logo, menu->assets.logos, menu->pixels, menu->assets.shine.pixels);
            break;
        case 4:
            for (int32_t d = 4; d <= 6; d++)
                menu_draw_preview(production_table[d].preview.frame, menu_entry_x(menu->scroll, d), menu->pixels,
                                  menu->assets.shine.pixels, menu->assets.shine.width, 0);
            break;
        case 5:
            menu_reduce_colours(menu->pixels, MENU_WIDTH, MENU_HEIGHT);
            break;
        }
        benchmark::DoNotOptimize(menu->pixels[0]);
    }
    static const char* const names[] = {"blobs", "trail", "clouds", "logo", "previews", "reduction"};
    state.SetLabel(names[part]);
}
BENCHMARK(BM_MainMenuParts)->DenseRange(0, 5)->Unit(benchmark::kMicrosecond);

void BM_IntroFrame(benchmark::State& state)
{
    if (chdir(MENU_BENCH_TREE) != 0) {
        state.SkipWithError("no anthology tree");
        return;
    }
    auto intro = std::make_unique<menu_intro_t>();
    menu_intro_load(intro.get());
    intro->fade_in = 100;
    intro->fade_out = 200;
    for (auto _ : state) {
        menu_intro_tick(intro.get(), 0);
        menu_intro_draw(intro.get());
        benchmark::DoNotOptimize(intro->pixels[0]);
    }
    menu_intro_free(intro.get());
}
BENCHMARK(BM_IntroFrame)->Unit(benchmark::kMicrosecond);

} // namespace
