// What the menu reads and works out before its first frame, step by step
// (bench/startup/startup_times.sh measures the whole start on a screen).
#include <benchmark/benchmark.h>

#include <stdlib.h>
#include <unistd.h>

#include <memory>

#include "media/music.h"
#include "menu/main/menu_intro.h"
#include "menu/main/menu_main.h"
#include "menu/common/menu_present.h"

namespace {

// Times six loading steps of the menu one at a time, the benchmark argument choosing the step. It
// first changes to the data tree, which stays the working directory for the rest of the process.
// The menu and intro objects are allocated once, outside the timing. Apart from the frame image,
// each step is released right after loading, so passes do not pile up resources and the time
// includes the release.
void BM_StartupParts(benchmark::State& state)
{
    if (chdir(MENU_BENCH_TREE) != 0) {
        state.SkipWithError("no anthology tree");
        return;
    }
    const int32_t part = (int32_t)state.range(0);
    auto menu = std::make_unique<menu_main_t>();
    auto intro = std::make_unique<menu_intro_t>();
    for (auto _ : state) {
        switch (part) {
        case 0:
            production_table_init();
            production_table_free();
            break;
        case 1:
            menu_logos_load(menu->assets.logos);
            menu_logos_free(menu->assets.logos);
            break;
        case 2:
            benchmark::DoNotOptimize(menu_frame_image_decode());
            break;
        case 3:
            menu_main_assets_load(&menu->assets);
            menu_main_assets_free(&menu->assets);
            break;
        case 4:
            menu_intro_load(intro.get());
            menu_intro_free(intro.get());
            break;
        case 5:
            music_stream_open(jukebox_tracks[0]);
            music_stream_close();
            break;
        }
    }
    // Indexed by the same number as the switch, so a new step needs a case, a name at the same
    // position and a wider DenseRange.
    static const char* const names[] = {"production table",         "logos",      "frame image", "menu pictures",
                                        "intro pictures and music", "first track"};
    state.SetLabel(names[part]);
}
BENCHMARK(BM_StartupParts)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);

} // namespace
