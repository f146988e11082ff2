// YM player speed: rendering a 4-minute tune (as a multiple of real time),
// depacking and packing its LH5 archive.
#include "ym/lh5.h"
#include "ym/ym.h"
#include "ym/ym5_write.h"

#include <benchmark/benchmark.h>
#include <string.h>

#include <vector>

namespace {

const uint32_t FRAMES = 4 * 60 * 50; // four minutes at 50 Hz
const double SECONDS = FRAMES / 50.0;

// A busy but typical chip tune: a lead with vibrato, an arpeggio, a
// sync-style envelope bass every other bar and noise drums on the beat.
std::vector<uint8_t> tune_frames(bool heavy)
{
    static const int scale[8] = {478, 426, 379, 358, 319, 284, 253, 239};
    std::vector<uint8_t> f((size_t)FRAMES * 16);
    for (uint32_t i = 0; i < FRAMES; i++) {
        uint8_t* r = &f[(size_t)i * 16];
        int lead = scale[(i / 12) % 8] + (int)((i % 6) < 3 ? 2 : -2);
        int arp = scale[(i / 3) % 3 * 2] / 2;
        r[0] = (uint8_t)lead;
        r[1] = (uint8_t)(lead >> 8);
        r[2] = (uint8_t)arp;
        r[3] = (uint8_t)(arp >> 8);
        int bar = (int)(i / 96);
        bool drum = i % 24 < 3;
        bool buzz = bar % 2 == 1;
        int bass = scale[bar % 8] * 4;
        r[4] = (uint8_t)bass;
        r[5] = (uint8_t)((bass >> 8) & 15);
        r[6] = heavy ? 1 : 6;
        r[7] = drum || heavy ? 0x18 : 0x38; // noise on C for the drums
        r[8] = (uint8_t)(15 - (i % 12) / 3);
        r[9] = 11;
        r[10] = buzz || heavy ? 0x10 : (drum ? 14 : 12);
        int env = heavy ? 1 : bass / 16;
        r[11] = (uint8_t)env;
        r[12] = (uint8_t)(env >> 8);
        r[13] = (buzz && i % 96 == 48) || (heavy && i == 0) ? 0x0A : 0xFF;
    }
    return f;
}

std::vector<uint8_t> tune_archive(bool heavy)
{
    std::vector<uint8_t> frames = tune_frames(heavy);
    size_t n = 0, m = 0;
    uint8_t* ym = ym5_write(frames.data(), FRAMES, 50, 2000000, 0, "Bench", "ym", "4 minutes", &n);
    uint8_t* a = lh5_pack("bench.ym", ym, n, &m);
    std::vector<uint8_t> out(a, a + m);
    ym_free(ym);
    lh5_free(a);
    return out;
}

void render_whole(benchmark::State& state, bool heavy)
{
    std::vector<uint8_t> archive = tune_archive(heavy);
    std::vector<int16_t> buf(2920 * 2);
    const int total = (int)(SECONDS * 44100);
    for (auto _ : state) {
        ym_t* ym = ym_create(44100);
        ym_load_memory(ym, archive.data(), archive.size());
        ym_set_lowpass(ym, true);
        ym_play(ym);
        for (int done = 0; done < total; done += 2920)
            ym_compute_stereo(ym, buf.data(), 2920);
        benchmark::DoNotOptimize(buf.data());
        ym_destroy(ym);
    }
    // Seconds of music per second of work: the multiple of real time.
    state.counters["x_realtime"] =
        benchmark::Counter(SECONDS * (double)state.iterations(), benchmark::Counter::kIsRate);
}

void BM_RenderFourMinuteTune(benchmark::State& state)
{
    render_whole(state, false);
}
BENCHMARK(BM_RenderFourMinuteTune)->Unit(benchmark::kMillisecond);

// Worst case: noise and envelope at their fastest on every frame.
void BM_RenderFourMinuteWorstCase(benchmark::State& state)
{
    render_whole(state, true);
}
BENCHMARK(BM_RenderFourMinuteWorstCase)->Unit(benchmark::kMillisecond);

void BM_DepackFourMinuteTune(benchmark::State& state)
{
    std::vector<uint8_t> archive = tune_archive(false);
    for (auto _ : state) {
        lh5_member_t m;
        uint8_t* p = lh5_extract(archive.data(), archive.size(), &m, NULL);
        benchmark::DoNotOptimize(p);
        state.SetBytesProcessed(state.bytes_processed() + m.size);
        lh5_free(p);
    }
    state.counters["archive_bytes"] = (double)archive.size();
}
BENCHMARK(BM_DepackFourMinuteTune)->Unit(benchmark::kMicrosecond);

void BM_PackFourMinuteTune(benchmark::State& state)
{
    std::vector<uint8_t> frames = tune_frames(false);
    size_t n = 0;
    uint8_t* ym = ym5_write(frames.data(), FRAMES, 50, 2000000, 0, "Bench", "ym", "", &n);
    for (auto _ : state) {
        size_t m = 0;
        uint8_t* a = lh5_pack("bench.ym", ym, n, &m);
        benchmark::DoNotOptimize(a);
        lh5_free(a);
    }
    state.SetBytesProcessed((int64_t)n * state.iterations());
    ym_free(ym);
}
BENCHMARK(BM_PackFourMinuteTune)->Unit(benchmark::kMillisecond);

} // namespace
