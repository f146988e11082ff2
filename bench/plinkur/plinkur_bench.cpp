// Plinkur's per-frame costs on one core: a game step with a ball among the
// pegs, a whole frame drawn in software (the title's overlay included), and
// one sound fill of a 60th of a second.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <vector>

#include "plinkur/plinkur_draw.h"
#include "plinkur/plinkur_game.h"
#include "plinkur/plinkur_sound.h"

// A round in progress: balls in the slots and one falling.
static plinkur_game_t plinkur_bench_game(void)
{
    plinkur_game_t game;
    plinkur_game_init(&game, 420);
    plinkur_game_step(&game, PLINKUR_IN_DROP);
    for (int i = 0; i < 3; ++i) {
        plinkur_game_step(&game, PLINKUR_IN_DROP);
        while (game.ball.active)
            plinkur_game_step(&game, PLINKUR_IN_LEFT);
    }
    plinkur_game_step(&game, PLINKUR_IN_DROP);
    for (int i = 0; i < 60; ++i)
        plinkur_game_step(&game, 0);
    return game;
}

static void BM_GameStep(benchmark::State& state)
{
    const plinkur_game_t start = plinkur_bench_game();
    plinkur_game_t game = start;
    for (auto _ : state) {
        plinkur_game_step(&game, 0);
        if (!game.ball.active)
            game = start;
        benchmark::DoNotOptimize(game.ball.y);
    }
}
BENCHMARK(BM_GameStep);

static void BM_DrawFrame(benchmark::State& state)
{
    plinkur_game_t game = plinkur_bench_game();
    if (state.range(0))
        game.mode = PLINKUR_MODE_TITLE;
    plinkur_view_t* view = (plinkur_view_t*)calloc(1, sizeof(plinkur_view_t));
    plinkur_view_init(view);
    std::vector<uint32_t> screen(PLINKUR_WIDTH * PLINKUR_HEIGHT);
    for (auto _ : state) {
        plinkur_draw(view, &game, plinkur_texts(PLINKUR_SWEDISH), screen.data());
        benchmark::DoNotOptimize(screen[0]);
    }
    free(view);
}
BENCHMARK(BM_DrawFrame)->Arg(0)->Arg(1)->ArgName("title")->Unit(benchmark::kMicrosecond);

static void BM_SoundFill(benchmark::State& state)
{
    plinkur_synth_t* synth = (plinkur_synth_t*)calloc(1, sizeof(plinkur_synth_t));
    plinkur_synth_init(synth);
    std::vector<int16_t> frames(2 * 735);
    for (auto _ : state) {
        plinkur_synth_post(synth, PLINKUR_SOUND_LAND, 100);
        plinkur_synth_fill(synth, frames.data(), 735);
        benchmark::DoNotOptimize(frames[0]);
    }
    free(synth);
}
BENCHMARK(BM_SoundFill)->Unit(benchmark::kMicrosecond);
