// Where the music generator's time goes, per stage, for the first jukebox
// track (about two minutes): composing and driving are nearly free, the
// three emulated voices cost a little, Vorbis encoding costs the most.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include "content/music/mus_make.h"
#include "content/music/mus_ogg.h"
#include "content/music/mus_pieces.h"
#include "content/music/mus_render.h"

namespace {

// Splits making a track into stages and times each alone: mus_make_frames turns a piece into frame
// data, mus_render turns that into samples, and mus_ogg_encode compresses them. A benchmark for a
// later stage prepares its input before the loop, so earlier stages are not counted. The last one
// times building the demo piece's archive instead. Frame data and encoded output are released with
// free, rendered audio with mus_audio_free.
const mus_piece_t* bench_piece()
{
    return &mus_pieces[0];
}

void BM_ComposeAndDrive(benchmark::State& state)
{
    for (auto _ : state) {
        uint32_t count = 0;
        uint8_t* frames = mus_make_frames(bench_piece(), &count);
        benchmark::DoNotOptimize(frames);
        free(frames);
    }
}

void BM_RenderThreeVoices(benchmark::State& state)
{
    uint32_t count = 0;
    uint8_t* frames = mus_make_frames(bench_piece(), &count);
    for (auto _ : state) {
        mus_audio_t audio;
        mus_render(frames, count, false, &audio);
        benchmark::DoNotOptimize(audio.samples);
        mus_audio_free(&audio);
    }
    // There are 50 frames to a second of music, so 6000 frames are 120 seconds; ten passes in 2
    // seconds would show as 600 times real time.
    state.counters["x_realtime"] = benchmark::Counter(state.iterations() * (count / 50.0), benchmark::Counter::kIsRate);
    free(frames);
}

void BM_EncodeOgg(benchmark::State& state)
{
    uint32_t count = 0;
    uint8_t* frames = mus_make_frames(bench_piece(), &count);
    mus_audio_t audio;
    mus_render(frames, count, false, &audio);
    // The loop reads only the rendered audio, so the frame data can go before timing starts.
    free(frames);
    for (auto _ : state) {
        size_t size = 0;
        uint8_t* ogg = mus_ogg_encode(audio.samples, audio.frames, MUS_OGG_QUALITY, 1, "bench", &size);
        benchmark::DoNotOptimize(ogg);
        free(ogg);
    }
    // Here the length comes from sample frames over the sample rate; the cast to double keeps the
    // fraction of a second.
    state.counters["x_realtime"] =
        benchmark::Counter(state.iterations() * (audio.frames / (double)MUS_SAMPLE_RATE), benchmark::Counter::kIsRate);
    mus_audio_free(&audio);
}

void BM_DemoTuneArchive(benchmark::State& state)
{
    for (auto _ : state) {
        size_t size = 0;
        uint8_t* archive = mus_make_ym_archive(&mus_pieces[MUS_PIECE_DEMO], &size);
        benchmark::DoNotOptimize(archive);
        free(archive);
    }
}

} // namespace

BENCHMARK(BM_ComposeAndDrive)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderThreeVoices)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EncodeOgg)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DemoTuneArchive)->Unit(benchmark::kMillisecond);
