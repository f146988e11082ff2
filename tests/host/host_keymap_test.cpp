/*
 * Checks how virtual-key codes become host key codes, both by calling host_key_from_vk directly
 * and by queuing keys and reading the events back. Each test case works on a fresh zeroed host, so
 * no queued event carries over from one case to the next. The events are read through the pointer
 * from host_take_events before the host is freed.
 */
#include <gtest/gtest.h>

#include "host/host_queue.h"

namespace {

host_t* new_host()
{
    // Zeroed memory gives an empty queue, and active must be set because key events are dropped
    // while it is 0.
    host_t* h = (host_t*)calloc(1, sizeof(host_t));
    h->active = 1;
    return h;
}

struct vk_case {
    int32_t vk;
    int32_t code;
};

TEST(HostKeymap, MapsEachRangeToConsecutiveCodes)
{
    // The pairs sit mostly at the ends of runs and in the gaps between them. Inside a run both
    // numbers advance together: 0x30 gives 41 and 0x39, nine further, gives 50. A gap such as 0x3A
    // gives -1 and uses up no code, so 0x41 carries on with 51.
    const vk_case cases[] = {
        {0x00, 0},   {0x01, 1},   {0x06, 6},   {0x07, -1},  {0x08, 7},   {0x09, 8},   {0x0C, 9},   {0x0D, 10},
        {0x10, 11},  {0x15, 16},  {0x16, -1},  {0x17, 17},  {0x19, 19},  {0x1A, -1},  {0x1B, 20},  {0x20, 25},
        {0x21, 26},  {0x22, 27},  {0x25, 30},  {0x26, 31},  {0x27, 32},  {0x28, 33},  {0x30, 41},  {0x39, 50},
        {0x3A, -1},  {0x40, -1},  {0x41, 51},  {0x4C, 62},  {0x5A, 76},  {0x5D, 79},  {0x5E, -1},  {0x5F, 80},
        {0x60, 81},  {0x70, 97},  {0x87, 120}, {0x88, -1},  {0x90, 121}, {0x91, 122}, {0xA0, 123}, {0xA1, 124},
        {0xA2, 125}, {0xA3, 126}, {0xA4, 127}, {0xA5, 128}, {0xB7, 146}, {0xB8, -1},  {0xBA, 147}, {0xC0, 153},
        {0xDB, 154}, {0xDF, 158}, {0xE2, 159}, {0xE5, 160}, {0xE7, -1},  {0xF6, 161}, {0xFE, 169}, {0xFF, -1},
    };
    host_t* h = new_host();
    for (const vk_case& c : cases)
        EXPECT_EQ(host_key_from_vk(h, c.vk), c.code) << "vk 0x" << std::hex << c.vk;
    free(h);
}

// Outside 0 to 255 the result is 0, unlike an unmapped code inside the range, such as 0x07, which
// gives -1.
TEST(HostKeymap, CodesOutsideTheByteRangeGiveZero)
{
    host_t* h = new_host();
    EXPECT_EQ(host_key_from_vk(h, -1), 0);
    EXPECT_EQ(host_key_from_vk(h, 256), 0);
    free(h);
}

TEST(HostKeymap, NamedCodesMatchTheirKeys)
{
    host_t* h = new_host();
    EXPECT_EQ(host_key_from_vk(h, 0x09), HOST_KEY_TAB);
    EXPECT_EQ(host_key_from_vk(h, 0x0D), HOST_KEY_RETURN);
    EXPECT_EQ(host_key_from_vk(h, 0x1B), HOST_KEY_ESCAPE);
    EXPECT_EQ(host_key_from_vk(h, 0x20), HOST_KEY_SPACE);
    EXPECT_EQ(host_key_from_vk(h, 0x21), HOST_KEY_PAGE_UP);
    EXPECT_EQ(host_key_from_vk(h, 0x22), HOST_KEY_PAGE_DOWN);
    EXPECT_EQ(host_key_from_vk(h, 0x25), HOST_KEY_LEFT);
    EXPECT_EQ(host_key_from_vk(h, 0x26), HOST_KEY_UP);
    EXPECT_EQ(host_key_from_vk(h, 0x27), HOST_KEY_RIGHT);
    EXPECT_EQ(host_key_from_vk(h, 0x28), HOST_KEY_DOWN);
    EXPECT_EQ(host_key_from_vk(h, 0x4C), HOST_KEY_L);
    free(h);
}

struct sided_case {
    int32_t kind, vk, sided_vk;
    int32_t first, second;
};

// One host_queue_key call with a sided code queues two events of the same kind: right shift, 0x10
// with 0xA1, gives 11 and then 124.
TEST(HostKeymap, ModifiersGiveGenericThenSidedEvent)
{
    const sided_case cases[] = {
        {HOST_EVENT_PRESS, 0x10, 0xA1, 11, 124},   // right shift press
        {HOST_EVENT_PRESS, 0x10, 0xA0, 11, 123},   // left shift press
        {HOST_EVENT_RELEASE, 0x11, 0xA3, 12, 126}, // right control release
        {HOST_EVENT_PRESS, 0x11, 0xA2, 12, 125},   {HOST_EVENT_PRESS, 0x12, 0xA4, 13, 127},
        {HOST_EVENT_RELEASE, 0x12, 0xA5, 13, 128},
    };
    for (const sided_case& c : cases) {
        host_t* h = new_host();
        host_queue_key(h, c.kind, c.vk, c.sided_vk);
        int32_t count;
        const host_event_t* e = host_take_events(h, &count);
        ASSERT_EQ(count, 2);
        EXPECT_EQ(e[0].kind, c.kind);
        EXPECT_EQ(e[0].data.i[0], c.first);
        EXPECT_EQ(e[1].kind, c.kind);
        EXPECT_EQ(e[1].data.i[0], c.second);
        free(h);
    }
}

// A key without a mapping is still queued, with -1 as its code, and the zero sided code adds no
// second event.
TEST(HostKeymap, UnmappedKeyGivesMinusOne)
{
    host_t* h = new_host();
    host_queue_key(h, HOST_EVENT_PRESS, 0xE7, 0); // the packet key
    int32_t count;
    const host_event_t* e = host_take_events(h, &count);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(e[0].data.i[0], -1);
    free(h);
}

} // namespace
