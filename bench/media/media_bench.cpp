// Costs on the mixing thread (one jukebox callback, opening a track) and on
// the menu thread (one preview record), plus the writer used by the content
// generator.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "media/anim.h"
#include "media/anim_writer.h"
#include "media/music.h"
#include "tests/media/ogg_fixture.h"

namespace {
// Measures the audio callback, track opening, and animation decoding and encoding on inputs made
// at run time. The two music benchmarks share one scratch folder, which becomes the working
// directory of the whole process on first use. The decoding benchmarks write 120 synthetic frames
// in memory and give the finished buffer to the reader, while the encoding one works on a single
// pair of frames.
const int32_t kCallbackFrames = 2920; // half of the menu's 5840-frame sound buffer
const int32_t kTrackSeconds = 180;

// A scratch folder holding data/track01..09.ogg, all copies of one
// three-minute track; the benchmarks run inside it.
struct music_folder_t {
    std::string dir;
    std::string track;
    size_t track_bytes = 0;
    music_folder_t()
    {
        // mkdtemp replaces the X characters in place, so this has to be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/media_bench_XXXXXX";
        dir = mkdtemp(pattern);
        std::filesystem::create_directory(dir + "/data");
        track = dir + "/" + jukebox_tracks[0];
        if (!ogg_fixture_write_music(track.c_str(), kTrackSeconds)) {
            abort();
        }
        // Starts at 1 because track 0 is the source; copying it avoids encoding three minutes of
        // audio again for each name.
        for (int i = 1; i < JUKEBOX_TRACK_COUNT; i++) {
            std::filesystem::copy_file(track, dir + "/" + jukebox_tracks[i]);
        }
        track_bytes = (size_t)std::filesystem::file_size(track);
        // The benchmarks open tracks by their relative names, which resolve only from inside this
        // folder. dir is an absolute path, so the destructor still finds it afterwards.
        if (chdir(dir.c_str()) != 0) {
            abort();
        }
    }
    ~music_folder_t()
    {
        // With an error_code a failed removal is not thrown as a filesystem_error, which would end
        // the program if it left a destructor.
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
};

music_folder_t& music_folder()
{
    // Built on the first call and removed at program exit, so a run filtered to the animation
    // benchmarks never pays for encoding the track.
    static music_folder_t folder;
    return folder;
}

void BM_JukeboxCallback(benchmark::State& state)
{
    music_folder();
    jukebox_reset();
    music_stream_open(jukebox_tracks[0]);
    // Two 16-bit values per frame: 2920 frames need 5840 elements.
    std::vector<int16_t> buffer((size_t)kCallbackFrames * 2);
    for (auto _ : state) {
        jukebox_callback(buffer.data(), kCallbackFrames, nullptr);
        benchmark::DoNotOptimize(buffer.data());
    }
    jukebox_reset();
    // Counts frames, so items per second compares directly with the 44,100 that playback needs.
    // The budget below works out at about 66.2 ms per callback.
    state.SetItemsProcessed(state.iterations() * kCallbackFrames);
    // Real time the callback must beat: 2920 frames at 44.1 kHz.
    state.counters["budget_ms"] = 1000.0 * kCallbackFrames / 44100.0;
}
BENCHMARK(BM_JukeboxCallback)->Unit(benchmark::kMicrosecond);

void BM_MusicStreamOpen(benchmark::State& state)
{
    music_folder_t& folder = music_folder();
    for (auto _ : state) {
        bool ok = music_stream_open(jukebox_tracks[0]);
        benchmark::DoNotOptimize(ok);
        // Closing within the loop lets each pass open afresh; the reported time therefore covers
        // both calls.
        music_stream_close();
    }
    state.counters["track_kB"] = (double)folder.track_bytes / 1024.0;
    state.counters["track_s"] = kTrackSeconds;
}
BENCHMARK(BM_MusicStreamOpen)->Unit(benchmark::kMicrosecond);

// A preview-like sequence: a still backdrop with a 70 x 50 sprite moving
// over it and a 210 x 16 band of text scrolling (about 25% of the pixels
// change per frame).
std::vector<std::vector<uint16_t>> preview_frames(int32_t w, int32_t h, int32_t count)
{
    std::vector<std::vector<uint16_t>> frames;
    std::vector<uint16_t> backdrop((size_t)w * (size_t)h);
    for (int32_t y = 0; y < h; y++) {
        for (int32_t x = 0; x < w; x++) {
            // Packs three 3-bit fields into 9 bits: row band 0 to 6, column band 0 to 6, and a
            // constant 2. In the top row at x = w / 2 the column band is 3, giving 0 | 24 | 2 =
            // 26.
            backdrop[(size_t)(y * w + x)] = (uint16_t)(((y * 7 / h) << 6) | ((x * 7 / w) << 3) | 2);
        }
    }
    for (int32_t n = 0; n < count; n++) {
        std::vector<uint16_t> f = backdrop;
        // The sprite's left edge stays within 0 to w - 71, so it never wraps into the next row.
        // Its top runs from 20 to 59 and its last row reaches 108, so callers need w above 70 and
        // h of at least 109.
        int32_t sx = (n * 3) % (w - 70), sy = 20 + (n % 40);
        for (int32_t y = 0; y < 50; y++) {
            for (int32_t x = 0; x < 70; x++) {
                f[(size_t)((sy + y) * w + sx + x)] = (uint16_t)(((x ^ y) + n) & 0x1FF);
            }
        }
        for (int32_t y = h - 20; y < h - 4; y++) {
            for (int32_t x = 0; x < w; x++) {
                // Dividing by 4 makes blocks four pixels wide, one in five lit, and adding y
                // staggers them from row to row. The pattern moves left two pixels per frame: x =
                // 0 at n = 2 gives the same block as x = 4 at n = 0.
                f[(size_t)(y * w + x)] = (((x + 2 * n) / 4 + y) % 5 == 0) ? 0x1FF : 0;
            }
        }
        frames.push_back(f);
    }
    return frames;
}

struct anim_fixture_t {
    anim_t anim;
    size_t bytes = 0;
    int32_t frames = 0;
    anim_fixture_t(int32_t w, int32_t h)
    {
        auto seq = preview_frames(w, h, 120);
        anim_writer_t writer;
        anim_writer_create(&writer, w, h);
        for (const auto& f : seq) {
            anim_writer_add_frame(&writer, f.data());
        }
        // Size, count and pointer are copied out before the writer is destroyed, and its pointer
        // is cleared so that destroying it cannot free the buffer the reader goes on using.
        bytes = writer.bytes.size;
        frames = writer.frames;
        uint8_t* data = writer.bytes.data;
        writer.bytes.data = nullptr; // handed to the reader
        anim_writer_destroy(&writer);
        anim_open_memory(&anim, data, bytes, w, h, "bench.anm");
    }
    ~anim_fixture_t()
    {
        anim_close(&anim);
    }
};

void BM_AnimPreviewRecord(benchmark::State& state)
{
    anim_fixture_t fixture(ANIM_PREVIEW_WIDTH, ANIM_PREVIEW_HEIGHT);
    for (auto _ : state) {
        anim_next_frame(&fixture.anim);
        benchmark::DoNotOptimize(fixture.anim.frame);
    }
    // An average over the whole stream, not the size of the record decoded last.
    state.counters["record_bytes"] = (double)fixture.bytes / fixture.frames;
}
BENCHMARK(BM_AnimPreviewRecord)->Unit(benchmark::kMicrosecond);

void BM_AnimShowRecordAndPixels(benchmark::State& state)
{
    anim_fixture_t fixture(ANIM_SHOW_WIDTH, ANIM_SHOW_HEIGHT);
    std::vector<uint32_t> pixels((size_t)ANIM_SHOW_WIDTH * ANIM_SHOW_HEIGHT);
    for (auto _ : state) {
        anim_next_frame(&fixture.anim);
        anim_frame_to_pixels(fixture.anim.frame, ANIM_SHOW_WIDTH * ANIM_SHOW_HEIGHT, pixels.data());
        benchmark::DoNotOptimize(pixels.data());
    }
    state.counters["record_bytes"] = (double)fixture.bytes / fixture.frames;
}
BENCHMARK(BM_AnimShowRecordAndPixels)->Unit(benchmark::kMicrosecond);

void BM_AnimEncodePreviewFrame(benchmark::State& state)
{
    auto seq = preview_frames(ANIM_PREVIEW_WIDTH, ANIM_PREVIEW_HEIGHT, 2);
    anim_bytes_t out = {};
    for (auto _ : state) {
        // Resets the length but keeps the allocation, so each pass writes its record from the
        // start and out does not grow with the iteration count.
        out.size = 0;
        anim_encode_record(&out, seq[0].data(), seq[1].data(), ANIM_PREVIEW_WIDTH * ANIM_PREVIEW_HEIGHT);
        benchmark::DoNotOptimize(out.data);
    }
    anim_bytes_free(&out);
}
BENCHMARK(BM_AnimEncodePreviewFrame)->Unit(benchmark::kMicrosecond);
} // namespace
