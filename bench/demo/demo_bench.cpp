// The demo's per-frame costs on one core: a whole effects frame drawn in
// software, the CRT build's 3x enlargement, and one music fill.
#include <benchmark/benchmark.h>

#include <stdlib.h>
#include <string.h>

#include <vector>

#include "demo/demo_output.h"
#include "demo/demo_scene.h"

static void BM_EffectsFrame(benchmark::State& state)
{
    demo_rand_reset();
    memset(demo_keys, 0, sizeof demo_keys);
    demo_scene_t* scene = (demo_scene_t*)calloc(1, sizeof(demo_scene_t));
    demo_scene_setup(scene);
    for (int i = 0; i < 300; ++i) // past the slideshow's first wait: all effects drawn
        demo_scene_frame(scene);
    for (auto _ : state) {
        demo_scene_frame(scene);
        benchmark::DoNotOptimize(demo_screen.pixels[0]);
    }
    demo_scene_release(scene);
    free(scene);
}
BENCHMARK(BM_EffectsFrame)->Unit(benchmark::kMicrosecond);

static void BM_Triple(benchmark::State& state)
{
    std::vector<uint32_t> out(DEMO_WIDTH * 3 * DEMO_HEIGHT * 3);
    for (auto _ : state) {
        demo_triple(demo_screen.pixels, out.data());
        benchmark::DoNotOptimize(out[0]);
    }
}
BENCHMARK(BM_Triple)->Unit(benchmark::kMicrosecond);

static void BM_MusicFill2205(benchmark::State& state)
{
    host_t* host = (host_t*)calloc(1, sizeof(host_t));
    demo_host = host;
    demo_music_start();
    std::vector<int16_t> frames(2205 * 2);
    for (auto _ : state) {
        demo_sound_callback(frames.data(), 2205, nullptr);
        benchmark::DoNotOptimize(frames[0]);
    }
    demo_music_stop();
    free(host);
}
BENCHMARK(BM_MusicFill2205)->Unit(benchmark::kMicrosecond);
