// The hexfall player's software frame on one core: the next record of the
// generated show decoded into the colour frame and all 118,860 values
// converted into the screen. The show starts again from black when its
// records run out, so every record of the file is measured in turn.
#include <benchmark/benchmark.h>

#include <string.h>
#include <unistd.h>

#include <memory>

#include "menu/screens/menu_hexfall.h"

static void BM_HexfallFrame(benchmark::State& state)
{
    std::unique_ptr<menu_hexfall_t> player(new menu_hexfall_t());
    if (chdir(MENU_BENCH_TREE) != 0 || !menu_hexfall_open(player.get(), MENU_HEXFALL_SHOW_PATH)) {
        state.SkipWithError("no generated hexfall show");
        return;
    }
    anim_t* show = &player->show;
    for (auto _ : state) {
        if (anim_at_end(show)) {
            show->cursor = 0;
            memset(show->frame, 0, MENU_HEXFALL_PIXELS * sizeof(uint16_t));
        }
        menu_hexfall_advance(player.get());
        menu_hexfall_draw(player.get());
        benchmark::DoNotOptimize(player->screen[MENU_HEXFALL_PIXELS - 1]);
    }
    state.SetItemsProcessed(state.iterations());
    menu_hexfall_free(player.get());
}
BENCHMARK(BM_HexfallFrame)->Unit(benchmark::kMicrosecond);
