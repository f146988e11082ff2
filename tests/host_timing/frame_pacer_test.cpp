// The frame pacer on a fake 10 MHz clock: waits advance the fake counter by
// what was asked plus a chosen lateness, so every figure is exact.
#include <gtest/gtest.h>

#include <vector>

#include "host/frame_pacer.h"

namespace {

struct fake_clock_t {
    uint64_t now = 1000000000u;
    uint64_t frequency = 10000000u;
    uint64_t late = 0;           // ticks every wait oversleeps
    std::vector<uint64_t> waits; // due times asked for, in 100 ns units
    std::vector<int32_t> limits;
};

uint64_t fake_counter(void* user)
{
    return ((fake_clock_t*)user)->now;
}

uint64_t fake_frequency(void* user)
{
    return ((fake_clock_t*)user)->frequency;
}

void fake_wait(void* user, uint64_t units, int32_t limit_ms)
{
    fake_clock_t* clock = (fake_clock_t*)user;
    clock->waits.push_back(units);
    clock->limits.push_back(limit_ms);
    uint64_t ticks = units * clock->frequency / 10000000u;
    uint64_t limit = (uint64_t)limit_ms * clock->frequency / 1000u;
    clock->now += (ticks < limit ? ticks : limit) + clock->late;
}

class FramePacer : public ::testing::Test {
protected:
    void SetUp() override
    {
        frame_pacer_clock_t c = {fake_counter, fake_frequency, fake_wait, &clock};
        pacer = frame_pacer_create_with(&c);
        ASSERT_NE(nullptr, pacer);
    }
    void TearDown() override
    {
        frame_pacer_destroy(pacer);
    }

    fake_clock_t clock;
    frame_pacer_t* pacer = nullptr;
};

TEST_F(FramePacer, CreatedUnpacedAndNotStarted)
{
    EXPECT_EQ(10000000u, pacer->counter_frequency);
    EXPECT_EQ(0, pacer->rate);
    EXPECT_EQ(0, pacer->started);
    EXPECT_EQ(0, frame_pacer_frames(pacer));
    EXPECT_EQ(0.0f, frame_pacer_last_dt(pacer));
}

TEST_F(FramePacer, SetRateClampsLowAndNegativeRates)
{
    struct {
        int32_t asked, stored;
    } const cases[] = {{60, 60}, {5, 5}, {4, 5}, {3, 5}, {1, 5}, {0, 0}, {-1, 0}, {-60, 0}, {1000, 1000}};
    for (const auto& c : cases) {
        frame_pacer_set_rate(pacer, c.asked);
        EXPECT_EQ(c.stored, pacer->rate) << c.asked;
    }
}

TEST_F(FramePacer, FirstWaitWaitsOneFullPeriod)
{
    frame_pacer_set_rate(pacer, 60);
    float dt = frame_pacer_wait(pacer);
    ASSERT_EQ(1u, clock.waits.size());
    EXPECT_EQ(166666u, clock.waits[0]);
    EXPECT_EQ(200, clock.limits[0]);
    EXPECT_FLOAT_EQ(0.0166666f, dt);
    EXPECT_EQ(1, pacer->started);
    EXPECT_EQ(1, frame_pacer_frames(pacer));
}

// One paced frame after a first one: the frame's work takes `work` ticks,
// the timer oversleeps by `late` ticks.
TEST_F(FramePacer, PacedFrames)
{
    struct {
        const char* name;
        int32_t rate;
        uint64_t work;
        uint64_t late;
        int32_t expected_waits; // in the measured frame
        uint64_t expected_wait;
        float expected_dt;
    } const cases[] = {
        {"5 ms frame at 60 fps", 60, 50000, 0, 1, 116667, 0.0166667f},
        {"idle frame at 60 fps", 60, 0, 0, 1, 166666, 0.0166666f},
        {"frame of exactly one period", 60, 166666, 0, 1, 1, 0.0166667f},
        {"frame one tick longer", 60, 166667, 0, 0, 0, 0.0166667f},
        {"30 ms frame is not delayed", 60, 300000, 0, 0, 0, 0.03f},
        {"5 s stall reports 0.2 s", 60, 50000000, 0, 0, 0, 0.2f},
        {"rate 3 paces at 5 fps", 3, 0, 0, 1, 2000000, 0.2f},
        {"rate 0 only measures", 0, 123456, 0, 0, 0, 0.0123456f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        clock = fake_clock_t {};
        frame_pacer_t* p = nullptr;
        frame_pacer_clock_t fc = {fake_counter, fake_frequency, fake_wait, &clock};
        p = frame_pacer_create_with(&fc);
        frame_pacer_set_rate(p, c.rate);
        frame_pacer_wait(p);
        size_t before = clock.waits.size();
        clock.late = c.late;
        clock.now += c.work;
        float dt = frame_pacer_wait(p);
        ASSERT_EQ((size_t)c.expected_waits, clock.waits.size() - before);
        if (c.expected_waits) {
            EXPECT_EQ(c.expected_wait, clock.waits.back());
        }
        EXPECT_FLOAT_EQ(c.expected_dt, dt);
        EXPECT_FLOAT_EQ(c.expected_dt, frame_pacer_last_dt(p));
        EXPECT_EQ(2, frame_pacer_frames(p));
        frame_pacer_destroy(p);
    }
}

// Frame starts follow a fixed grid: a late wake-up shortens the next wait.
TEST_F(FramePacer, LateWakeUpShortensTheNextWait)
{
    frame_pacer_set_rate(pacer, 60);
    frame_pacer_wait(pacer);
    clock.late = 20000; // 2 ms
    clock.now += 50000;
    float dt = frame_pacer_wait(pacer);
    EXPECT_FLOAT_EQ(0.0166667f, dt); // the due time, not the late return
    clock.late = 0;
    clock.now += 50000;
    frame_pacer_wait(pacer);
    EXPECT_EQ(116667u, clock.waits[1]);
    EXPECT_EQ(116667u - 20000u, clock.waits[2]);
}

TEST_F(FramePacer, SixtyFramesTakeOneSecondOfGrid)
{
    frame_pacer_set_rate(pacer, 60);
    uint64_t start = clock.now;
    for (int i = 0; i < 60; ++i) {
        clock.now += 30000;
        frame_pacer_wait(pacer);
    }
    EXPECT_EQ(60, frame_pacer_frames(pacer));
    // 60 periods of 166 667 ticks (the grid is one tick longer than the period)
    // minus the tick the first frame starts early.
    EXPECT_EQ(start + 30000 + 166666 + 59u * 166667u, clock.now);
}

TEST(FramePacerSystem, HoldsRoughlySixtyFramesPerSecond)
{
    frame_pacer_t* pacer = frame_pacer_create();
    ASSERT_NE(nullptr, pacer);
    frame_pacer_set_rate(pacer, 60);
    uint64_t start = sys_counter();
    for (int i = 0; i < 12; ++i)
        frame_pacer_wait(pacer);
    double seconds = (double)(sys_counter() - start) / (double)sys_counter_frequency();
    EXPECT_GE(seconds, 0.19); // 12 frames of 16.7 ms, never faster
    EXPECT_LT(seconds, 1.0);
    // A frame ends on its due time; only a frame the machine made late lasts longer.
    EXPECT_GE(frame_pacer_last_dt(pacer), 1.0f / 60.0f - 0.0001f);
    EXPECT_LE(frame_pacer_last_dt(pacer), 0.2f);
    frame_pacer_destroy(pacer);
}

} // namespace
