/*
 * Exercises the event queue without a window, by calling the host_queue functions on a bare host
 * and reading the result with host_take_events. Taking also empties the queue, so a second take
 * shows whether anything was left or newly accepted. The merging tests depend on call order, since
 * what was queued just before decides whether a new event is made.
 */
#include <gtest/gtest.h>

#include "host/host_queue.h"

namespace {

struct HostQueue : ::testing::Test {
    host_t* h = nullptr;
    void SetUp() override
    {
        h = (host_t*)calloc(1, sizeof(host_t));
        h->active = 1;
    }
    void TearDown() override
    {
        free(h);
    }
    const host_event_t* take(int32_t* count)
    {
        return host_take_events(h, count);
    }
};

// One press more than the limit is queued and the extra one is dropped. The last take shows that
// an emptied queue accepts events again.
TEST_F(HostQueue, HoldsAtMost1024EventsUntilTaken)
{
    for (int i = 0; i < HOST_MAX_EVENTS + 1; ++i)
        host_queue_key(h, HOST_EVENT_PRESS, 0x41, 0);
    int32_t count;
    take(&count);
    EXPECT_EQ(count, HOST_MAX_EVENTS);
    take(&count);
    EXPECT_EQ(count, 0);
    host_queue_key(h, HOST_EVENT_PRESS, 0x41, 0);
    take(&count);
    EXPECT_EQ(count, 1);
}

// Three steps of 1.0 add up to one event of 3.0. The key press in between ends the merging, so the
// -1.0 step starts an event of its own.
TEST_F(HostQueue, WheelStepsMergeIntoTheLastWheelEvent)
{
    host_queue_wheel(h, 1.0f);
    host_queue_wheel(h, 1.0f);
    host_queue_wheel(h, 1.0f);
    host_queue_key(h, HOST_EVENT_PRESS, 0x20, 0);
    host_queue_wheel(h, -1.0f);
    int32_t count;
    const host_event_t* e = take(&count);
    ASSERT_EQ(count, 3);
    EXPECT_EQ(e[0].kind, HOST_EVENT_WHEEL);
    EXPECT_FLOAT_EQ(e[0].data.f[0], 3.0f);
    EXPECT_EQ(e[1].kind, HOST_EVENT_PRESS);
    EXPECT_EQ(e[2].kind, HOST_EVENT_WHEEL);
    EXPECT_FLOAT_EQ(e[2].data.f[0], -1.0f);
}

// Raw counts are divided by 400: 40 + 400 = 440 gives 1.1, and -20 gives -0.05.
TEST_F(HostQueue, RawMotionIsScaledAndMerged)
{
    host_queue_raw_motion(h, 40, -20);
    host_queue_raw_motion(h, 400, 0);
    int32_t count;
    const host_event_t* e = take(&count);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(e[0].kind, HOST_EVENT_MOTION);
    EXPECT_FLOAT_EQ(e[0].data.f[0], 1.1f);
    EXPECT_FLOAT_EQ(e[0].data.f[1], -0.05f);
}

TEST_F(HostQueue, InactiveDropsEventsButMotionStillMerges)
{
    host_queue_raw_motion(h, 4, 4);
    // The first motion has to be queued while the host is active, as it is what the later one
    // merges into: (4 + 4) / 400 = 0.02.
    h->active = 0;
    host_queue_key(h, HOST_EVENT_PRESS, 0x41, 0);
    host_queue_key(h, HOST_EVENT_RELEASE, 0x41, 0);
    host_queue_pointer(h, 10, 10);
    host_queue_wheel(h, 1.0f);
    host_queue_raw_motion(h, 4, 4); // merges into the motion already queued
    int32_t count;
    const host_event_t* e = take(&count);
    ASSERT_EQ(count, 1);
    EXPECT_FLOAT_EQ(e[0].data.f[0], 0.02f);

    host_queue_raw_motion(h, 4, 4); // nothing to merge into: dropped
    take(&count);
    EXPECT_EQ(count, 0);
}

TEST_F(HostQueue, CharactersPointerAndTabletCarryTheirPayload)
{
    host_queue_char(h, 0x1C5); // only the low byte travels
    host_queue_pointer(h, 12, -3);
    // The mask 0x5 is binary 101, and its three lowest bits arrive as separate words 3, 4 and 5:
    // 1, 0, 1.
    host_queue_tablet(h, 5, 6, 1.0f, 0x5);
    int32_t count;
    const host_event_t* e = take(&count);
    ASSERT_EQ(count, 3);
    EXPECT_EQ(e[0].data.i[0], 0xC5);
    EXPECT_EQ(e[1].data.i[0], 12);
    EXPECT_EQ(e[1].data.i[1], -3);
    EXPECT_EQ(e[2].kind, HOST_EVENT_TABLET);
    EXPECT_FLOAT_EQ(e[2].data.f[2], 1.0f);
    EXPECT_EQ(e[2].data.i[3], 1);
    EXPECT_EQ(e[2].data.i[4], 0);
    EXPECT_EQ(e[2].data.i[5], 1);
    for (int w = 2; w < 6; ++w)
        EXPECT_EQ(e[0].data.i[w], 0) << "unused payload words are zero";
}

} // namespace
