// The SDL device behind the real stream, on SDL's disk driver (which paces
// itself like a sound card and writes to /dev/null).
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "host/host.h"

namespace {

struct counted_t {
    volatile int32_t frames;
    volatile int32_t calls;
    volatile int32_t bad_length;
};

void count_frames(int16_t* samples, int32_t frames, void* user)
{
    counted_t* counted = (counted_t*)user;
    if (frames != 2920)
        sys_atomic_store(&counted->bad_length, frames);
    for (int32_t i = 0; i < frames * 2; ++i)
        samples[i] = (int16_t)(i & 0x3FF);
    sys_atomic_add(&counted->frames, frames);
    sys_atomic_inc(&counted->calls);
}

std::vector<std::string> lines;

void capture(int32_t, const char* message, void*)
{
    lines.push_back(message);
}

class SdlSound : public ::testing::Test {
protected:
    void SetUp() override
    {
        lines.clear();
        host_log_set_sink(capture, nullptr);
        host = (host_t*)calloc(1, sizeof(host_t));
    }
    void TearDown() override
    {
        host_sound_device_close(host);
        free(host);
        host_log_set_sink(nullptr, nullptr);
    }
    host_t* host = nullptr;
};

TEST_F(SdlSound, FillsAtTheRealRate)
{
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
    host_sound_device_open(host);
    ASSERT_TRUE(lines.empty()) << lines[0];
    ASSERT_NE(nullptr, host->sound.device);

    counted_t counted = {};
    sys_sleeper_t sleeper = {};
    sys_sleeper_create(&sleeper);
    uint64_t start = sys_counter();
    host_sound_open(host, 5840, count_frames, &counted);
    host_sound_set_volume(host, 0.5f);
    sys_sleeper_sleep(&sleeper, 1200000000u);
    int32_t frames = sys_atomic_load(&counted.frames);
    double seconds = (double)(sys_counter() - start) / (double)sys_counter_frequency();
    host_sound_open(host, 0, nullptr, nullptr);
    sys_sleeper_destroy(&sleeper);

    EXPECT_EQ(0, sys_atomic_load(&counted.bad_length));
    RecordProperty("frames_per_second", (int)(frames / seconds));
    // The first half is asked for once the position reaches the middle, so
    // the callback runs half a buffer ahead of the position and never more:
    // expected = seconds × 44100 − 2920 + 2920, within one half either way
    // plus slack for a busy machine.
    double expected = seconds * 44100.0;
    EXPECT_GT(frames, expected * 0.6) << "calls " << counted.calls << " over " << seconds << " s";
    EXPECT_LT(frames, expected * 1.2 + 2920) << "calls " << counted.calls << " over " << seconds << " s";
    EXPECT_TRUE(lines.empty());
}

TEST_F(SdlSound, NoAudioDriverLeavesSoundOff)
{
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    host_sound_device_open(host);
    ASSERT_EQ(1u, lines.size());
    EXPECT_EQ("Couldn't create DirectSound object. Sound disabled.", lines[0]);
    EXPECT_EQ(nullptr, host->sound.device);
    counted_t counted = {};
    host_sound_open(host, 5840, count_frames, &counted);
    EXPECT_EQ(nullptr, host->sound.buffer);
    EXPECT_EQ(1u, lines.size());
    setenv("SDL_AUDIODRIVER", "disk", 1);
}

} // namespace
