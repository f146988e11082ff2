// Threads, signals, the bounded queue, atomics, sleeper and thread-local slots.
#include <gtest/gtest.h>

#include <vector>

#include "host/sys.h"

namespace {

// The tick difference is divided by the ticks per second, so the limits in these tests are in
// seconds whatever the counter's rate is.
double seconds_since(uint64_t start)
{
    return (double)(sys_counter() - start) / (double)sys_counter_frequency();
}

// The sleeper counts in nanoseconds, so 5 ms becomes 5000000. The cast to 64 bits comes before the
// multiplication, because 5000 ms would already exceed 32 bits. A sleeper is made for each call,
// so threads can call this without sharing one.
void sleep_ms(int32_t ms)
{
    sys_sleeper_t sleeper = {};
    sys_sleeper_create(&sleeper);
    sys_sleeper_sleep(&sleeper, (uint64_t)ms * 1000000u);
    sys_sleeper_destroy(&sleeper);
}

// ---- Threads ------------------------------------------------------------------

int32_t return_argument(void* argument)
{
    // The argument carries the number itself, not an address. Going through intptr_t narrows it in
    // two steps and keeps the sign.
    return (int32_t)(intptr_t)argument;
}

// sys_thread_exit ends the thread from inside the call, so no return statement follows it.
int32_t exit_early(void* argument)
{
    sys_thread_exit((int32_t)(intptr_t)argument);
}

TEST(SysThread, ExitCodeFromReturnAndFromExit)
{
    sys_thread_t returning = sys_thread_start(return_argument, (void*)(intptr_t)42, 0);
    sys_thread_t exiting = sys_thread_start(exit_early, (void*)(intptr_t)-7, 256 * 1024);
    ASSERT_NE(nullptr, returning);
    ASSERT_NE(nullptr, exiting);
    EXPECT_EQ(42, sys_thread_wait(returning));
    EXPECT_EQ(42, sys_thread_wait(returning)); // the handle stays open
    EXPECT_EQ(-7, sys_thread_wait(exiting));
    // Join is the last use of each handle; the waits before it only read the exit code.
    sys_thread_join(returning);
    sys_thread_join(exiting);
}

int32_t report_id(void* argument)
{
    *(int32_t*)argument = sys_thread_id();
    sys_thread_yield();
    return 0;
}

TEST(SysThread, IdsDifferBetweenThreads)
{
    // Starts at 0 so that the check for a non-zero id also proves that the thread wrote its
    // result.
    int32_t other = 0;
    sys_thread_t thread = sys_thread_start(report_id, &other, -1);
    ASSERT_NE(nullptr, thread);
    sys_thread_raise_priority(thread); // refused without privileges; never fatal
    // The thread writes into a local of this test, so the join has to come before other is read
    // and before the test returns.
    sys_thread_join(thread);
    EXPECT_NE(0, other);
    EXPECT_NE(sys_thread_id(), other);
}

// ---- Signals ------------------------------------------------------------------

TEST(SysSignal, PollWaitAndAutoReset)
{
    sys_signal_t signal = {};
    ASSERT_EQ(1, sys_signal_create(&signal));
    EXPECT_EQ(0, sys_signal_wait(&signal, 0)); // created non-signalled
    sys_signal_raise(&signal);
    sys_signal_raise(&signal); // merges with the first
    EXPECT_EQ(1, sys_signal_wait(&signal, 0));
    EXPECT_EQ(0, sys_signal_wait(&signal, 0)); // consumed by the first wait
    uint64_t start = sys_counter();
    EXPECT_EQ(0, sys_signal_wait(&signal, 30));
    // The limit is 30 ms; the bound is 1 ms lower to allow for timer rounding.
    EXPECT_GE(seconds_since(start), 0.029);
    sys_signal_destroy(&signal);
    EXPECT_EQ(0, signal.handle);
    EXPECT_EQ(0, sys_signal_wait(&signal, 0)); // a destroyed signal reports failure
}

// The 50 ms pause gives the waiting thread time to block before the raise arrives. The signal
// lives on the caller's stack, so callers join this thread before they destroy it.
int32_t raise_later(void* argument)
{
    sleep_ms(50);
    sys_signal_raise((sys_signal_t*)argument);
    return 0;
}

TEST(SysSignal, WaitWithoutLimitReturnsOnRaiseFromAnotherThread)
{
    sys_signal_t signal = {};
    ASSERT_EQ(1, sys_signal_create(&signal));
    uint64_t start = sys_counter();
    sys_thread_t thread = sys_thread_start(raise_later, &signal, 0);
    EXPECT_EQ(1, sys_signal_wait(&signal, -1));
    // An early return would mean that the wait did not block. The bound leaves 5 ms of tolerance
    // below the 50 ms pause.
    EXPECT_GE(seconds_since(start), 0.045);
    sys_thread_join(thread);
    sys_signal_destroy(&signal);
}

TEST(SysSignal, WaitAnyNamesTheRaisedSignal)
{
    sys_signal_t a = {}, b = {};
    ASSERT_EQ(1, sys_signal_create(&a));
    ASSERT_EQ(1, sys_signal_create(&b));
    sys_signal_t* both[2] = {&a, &b};
    // A timeout gives -1 because 0 is a valid result: it is the index of the first signal.
    EXPECT_EQ(-1, sys_signal_wait_any(both, 2, 0));
    sys_signal_raise(&b);
    EXPECT_EQ(1, sys_signal_wait_any(both, 2, 100));
    sys_thread_t thread = sys_thread_start(raise_later, &a, 0);
    // The wait before this one consumed b. If b were still raised, this call would return 1 at
    // once instead of waiting for a.
    EXPECT_EQ(0, sys_signal_wait_any(both, 2, -1));
    sys_thread_join(thread);
    // Both raises have been used up by now, so the wait runs into its limit.
    EXPECT_EQ(-1, sys_signal_wait_any(both, 2, 10));
    sys_signal_destroy(&a);
    sys_signal_destroy(&b);
}

// ---- Queue --------------------------------------------------------------------

struct pipe_t {
    // The queue is borrowed: whoever starts a producer keeps it alive until that thread is joined.
    sys_queue_t* queue;
    int32_t count;
};

// Pushes 0 to count - 1 in order, so a consumer can check each value against its own loop index.
int32_t produce(void* argument)
{
    pipe_t* pipe = (pipe_t*)argument;
    for (int32_t i = 0; i < pipe->count; ++i)
        sys_queue_push(pipe->queue, i);
    return 0;
}

// A capacity that does not divide 2^32, so slot arithmetic mistakes show.
TEST(SysQueue, OneProducerOneConsumerKeepOrder)
{
    int32_t storage[3] = {};
    sys_queue_t queue;
    ASSERT_EQ(1, sys_queue_init(&queue, 3, storage, 0));
    pipe_t pipe = {&queue, 20000};
    sys_thread_t producer = sys_thread_start(produce, &pipe, 0);
    // Mismatches are counted and checked after the join. Leaving the loop early would stop the
    // pops, and the producer could stay blocked on a full queue whose storage is on this stack.
    int32_t mismatches = 0;
    for (int32_t i = 0; i < pipe.count; ++i) {
        if (i % 5000 == 0)
            sleep_ms(5); // let the producer run into a full queue
        mismatches += sys_queue_pop(&queue) != i;
    }
    sys_thread_join(producer);
    EXPECT_EQ(0, mismatches);
    EXPECT_EQ(0, sys_queue_count(&queue));
    sys_queue_destroy(&queue);
}

TEST(SysQueue, InitialValuesCountAsQueued)
{
    struct {
        // The initial count is clamped to 0..capacity: 9 in a queue of 4 counts as 4, and -3
        // counts as 0.
        int32_t capacity, initial, count;
    } const cases[] = {{4, 2, 2}, {4, 4, 4}, {4, 9, 4}, {4, -3, 0}, {4, 0, 0}};
    for (const auto& c : cases) {
        int32_t storage[4] = {10, 11, 12, 13};
        sys_queue_t queue;
        ASSERT_EQ(1, sys_queue_init(&queue, c.capacity, storage, c.initial));
        EXPECT_EQ(c.count, sys_queue_count(&queue)) << c.initial;
        for (int32_t i = 0; i < c.count; ++i)
            EXPECT_EQ(10 + i, sys_queue_pop(&queue));
        // The next value goes behind the initial ones.
        sys_queue_push(&queue, 99);
        // The queue was drained before the push. With 4 of 4 slots filled, a push without those
        // pops would wait for ever, as no other thread is there to pop.
        EXPECT_EQ(99, sys_queue_pop(&queue));
        sys_queue_destroy(&queue);
    }
}

// Zero or negative capacity and missing storage make init return 0. No destroy follows, since
// nothing was set up.
TEST(SysQueue, RefusesUnusableSetups)
{
    int32_t storage[1];
    sys_queue_t queue;
    EXPECT_EQ(0, sys_queue_init(&queue, 0, storage, 0));
    EXPECT_EQ(0, sys_queue_init(&queue, -1, storage, 0));
    EXPECT_EQ(0, sys_queue_init(&queue, 1, nullptr, 0));
}

// The pause lets the consumer reach the empty queue before the value is pushed.
int32_t produce_later(void* argument)
{
    sleep_ms(50);
    return produce(argument);
}

// A raise left over from an earlier round must not let a pop through an
// empty queue.
TEST(SysQueue, StaleRaiseDoesNotReleaseAnEmptyPop)
{
    // No producer pushes -1, so reading a slot that was not written yet would show in the result.
    int32_t storage[2] = {-1, -1};
    sys_queue_t queue;
    ASSERT_EQ(1, sys_queue_init(&queue, 2, storage, 0));
    sys_queue_push(&queue, 1); // raises not-empty; nobody waits for it
    EXPECT_EQ(1, sys_queue_pop(&queue));
    pipe_t pipe = {&queue, 1};
    sys_thread_t producer = sys_thread_start(produce_later, &pipe, 0);
    EXPECT_EQ(0, sys_queue_pop(&queue)); // waits for the real value, never reads -1
    sys_thread_join(producer);
    sys_queue_destroy(&queue);
}

// ---- Atomics -------------------------------------------------------------------

TEST(SysAtomic, WritesReturnThePreviousValue)
{
    volatile int32_t value = 5;
    EXPECT_EQ(5, sys_atomic_load(&value));
    EXPECT_EQ(5, sys_atomic_store(&value, 8));
    EXPECT_EQ(8, sys_atomic_exchange(&value, 2));
    // Each call returns the value before its change: inc gives 2 and leaves 3, dec gives 3 and
    // leaves 2, add gives 2 and leaves 12, sub gives 12 and leaves 8.
    EXPECT_EQ(2, sys_atomic_inc(&value));
    EXPECT_EQ(3, sys_atomic_dec(&value));
    EXPECT_EQ(2, sys_atomic_add(&value, 10));
    EXPECT_EQ(12, sys_atomic_sub(&value, 4));
    EXPECT_EQ(8, sys_atomic_cas(&value, 7, 100)); // no match: unchanged
    // The return value is the old one whether or not the swap happened. A caller detects success
    // by comparing it with the expected value: 8 equals 8 here, but not 7 above.
    EXPECT_EQ(8, sys_atomic_cas(&value, 8, 100));
    EXPECT_EQ(100, sys_atomic_load(&value));
    value = INT32_MAX;
    EXPECT_EQ(INT32_MAX, sys_atomic_inc(&value)); // wraps like the hardware
    EXPECT_EQ(INT32_MIN, sys_atomic_load(&value));

    int a = 0, b = 0;
    void* volatile pointer = &a;
    EXPECT_EQ(&a, sys_atomic_load_ptr(&pointer));
    EXPECT_EQ(&a, sys_atomic_store_ptr(&pointer, &b));
    EXPECT_EQ(&b, sys_atomic_exchange_ptr(&pointer, &a));
    // The pointer holds &a, so expecting &b changes nothing; the next call expects &a and stores
    // &b.
    EXPECT_EQ(&a, sys_atomic_cas_ptr(&pointer, &b, nullptr));
    EXPECT_EQ(&a, sys_atomic_cas_ptr(&pointer, &a, &b));
    EXPECT_EQ(&b, sys_atomic_load_ptr(&pointer));
}

// The two totals are kept by different means: counter only by atomic increments, guarded by a
// plain addition that loses updates unless the mutex is held.
struct counting_t {
    volatile int32_t counter;
    sys_mutex_t mutex;
    int32_t guarded;
};

int32_t count_up(void* argument)
{
    counting_t* counting = (counting_t*)argument;
    for (int i = 0; i < 100000; ++i) {
        sys_atomic_inc(&counting->counter);
        sys_mutex_lock(&counting->mutex);
        counting->guarded += 1;
        sys_mutex_unlock(&counting->mutex);
    }
    return 0;
}

TEST(SysAtomic, IncrementsAndLockedUpdatesFromTwoThreadsAllCount)
{
    counting_t counting = {};
    // The mutex must be ready before either thread starts. Both joins come before the totals are
    // read, which is why guarded is read there without the lock.
    sys_mutex_init(&counting.mutex);
    sys_thread_t one = sys_thread_start(count_up, &counting, 0);
    sys_thread_t two = sys_thread_start(count_up, &counting, 0);
    sys_thread_join(one);
    sys_thread_join(two);
    EXPECT_EQ(200000, sys_atomic_load(&counting.counter));
    EXPECT_EQ(200000, counting.guarded);
    sys_mutex_destroy(&counting.mutex);
}

// ---- Sleeper, slots, counter -----------------------------------------------------

TEST(SysSleeper, SleepsAtLeastTheTimeAsked)
{
    sys_sleeper_t sleeper = {};
    ASSERT_EQ(1, sys_sleeper_create(&sleeper));
    uint64_t start = sys_counter();
    sys_sleeper_sleep(&sleeper, 20000000u);
    double slept = seconds_since(start);
    // 20000000 ns is 20 ms. The lower bound allows 0.1 ms of rounding, while the upper one is wide
    // because a busy machine may wake the thread late.
    EXPECT_GE(slept, 0.0199);
    EXPECT_LT(slept, 0.5);
    sys_sleeper_destroy(&sleeper);
}

// Returns 1 only if the slot was empty when this thread first looked and then held the thread's
// own pointer. The address of mine is not read after the function returns.
int32_t read_slot(void* argument)
{
    uint32_t slot = *(uint32_t*)argument;
    int32_t empty = sys_tls_get(slot) == nullptr;
    int mine = 0;
    sys_tls_set(slot, &mine);
    return empty && sys_tls_get(slot) == &mine;
}

TEST(SysTls, SlotsArePerThread)
{
    uint32_t slot = sys_tls_alloc();
    // Slot number 0 means that the allocation failed.
    ASSERT_NE(0u, slot);
    int value = 0;
    sys_tls_set(slot, &value);
    sys_thread_t thread = sys_thread_start(read_slot, &slot, 0);
    EXPECT_EQ(1, sys_thread_wait(thread));
    sys_thread_join(thread);
    // The other thread stored its own pointer under the same slot number, and this thread's value
    // must have survived that.
    EXPECT_EQ(&value, sys_tls_get(slot));
    sys_tls_free(slot);
}

TEST(SysCounter, RunsForwardAtItsFrequency)
{
    uint64_t a = sys_counter();
    sleep_ms(10);
    uint64_t b = sys_counter();
    EXPECT_GT(sys_counter_frequency(), 0u);
    // A hundredth of the frequency is the number of ticks in 10 ms, for example 100000 at 10 MHz.
    EXPECT_GE(b - a, sys_counter_frequency() / 100u);
}

} // namespace
