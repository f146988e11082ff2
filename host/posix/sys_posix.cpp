// POSIX (Linux) system primitives: pthreads, eventfd signals, GCC atomics,
// CLOCK_MONOTONIC.
#include <errno.h>
#include <poll.h>
#include <pthread.h>
#include <sched.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/eventfd.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include "host/sys.h"

// ---- Threads ----------------------------------------------------------------

struct sys_thread_record_t {
    pthread_t thread;
    sys_thread_entry entry;
    void* argument;
    int32_t finished; // joined once; exit_code is valid
    int32_t exit_code;
};

// Fits an int32_t entry to the signature pthreads expects. The exit code travels inside the
// pointer value, and sys_thread_wait casts it back.
static void* sys_thread_trampoline(void* record_pointer)
{
    sys_thread_record_t* record = (sys_thread_record_t*)record_pointer;
    return (void*)(intptr_t)record->entry(record->argument);
}

// Returns null without an entry, without memory or when the thread cannot be created. A stack_size
// of 0 or less keeps the default size. The caller owns the record and gives it up through
// sys_thread_join; sys_thread_wait alone does not free it.
sys_thread_t sys_thread_start(sys_thread_entry entry, void* argument, int32_t stack_size)
{
    if (!entry)
        return nullptr;
    sys_thread_record_t* record = (sys_thread_record_t*)calloc(1, sizeof *record);
    if (!record)
        return nullptr;
    record->entry = entry;
    record->argument = argument;
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    if (stack_size > 0) {
        // pthread_attr_setstacksize refuses sizes under PTHREAD_STACK_MIN, so smaller requests are
        // raised to it.
        size_t size = (size_t)stack_size < (size_t)PTHREAD_STACK_MIN ? (size_t)PTHREAD_STACK_MIN : (size_t)stack_size;
        pthread_attr_setstacksize(&attributes, size);
    }
    // The new thread may run before record->thread is written. The trampoline therefore reads only
    // entry and argument, which were filled in above.
    int failed = pthread_create(&record->thread, &attributes, sys_thread_trampoline, record);
    pthread_attr_destroy(&attributes);
    if (failed) {
        free(record);
        return nullptr;
    }
    return record;
}

// A pthread may be joined only once, so the first call joins and stores the code and later calls
// return the stored one. The finished flag is a plain field: two threads must not wait on the same
// handle at once. A null handle gives 0.
int32_t sys_thread_wait(sys_thread_t thread)
{
    if (!thread)
        return 0;
    if (!thread->finished) {
        void* result = nullptr;
        pthread_join(thread->thread, &result);
        // A cancelled thread reports -1, the same as one that returned -1 itself.
        thread->exit_code = result == PTHREAD_CANCELED ? -1 : (int32_t)(intptr_t)result;
        thread->finished = 1;
    }
    return thread->exit_code;
}

// Also frees the record, so the handle must not be used afterwards. Calling sys_thread_wait first
// to get the exit code is fine.
void sys_thread_join(sys_thread_t thread)
{
    if (!thread)
        return;
    sys_thread_wait(thread);
    free(thread);
}

int32_t sys_thread_id(void)
{
    return (int32_t)syscall(SYS_gettid);
}

void sys_thread_yield(void)
{
    sched_yield();
}

void sys_thread_exit(int32_t exit_code)
{
    // Packs the code just as the trampoline does, so sys_thread_wait reads both ways of ending
    // alike.
    pthread_exit((void*)(intptr_t)exit_code);
}

void sys_thread_raise_priority(sys_thread_t thread)
{
    if (!thread)
        return;
    // Real-time scheduling needs a privilege most users lack; then the thread
    // keeps its normal priority.
    struct sched_param parameters = {};
    parameters.sched_priority = sched_get_priority_max(SCHED_FIFO);
    pthread_setschedparam(thread->thread, SCHED_FIFO, &parameters);
}

// ---- Mutex -------------------------------------------------------------------

static_assert(sizeof(pthread_mutex_t) <= sizeof(sys_mutex_t), "sys_mutex_t storage too small");
static_assert(alignof(pthread_mutex_t) <= alignof(sys_mutex_t), "sys_mutex_t storage misaligned");

// The pthread mutex is built in place inside the storage, which the two assertions above show to
// be large enough and aligned. An initialized sys_mutex_t must therefore not be copied or moved.
static pthread_mutex_t* sys_mutex_native(sys_mutex_t* mutex)
{
    return (pthread_mutex_t*)(void*)mutex->storage;
}

void sys_mutex_init(sys_mutex_t* mutex)
{
    pthread_mutex_init(sys_mutex_native(mutex), nullptr);
}

void sys_mutex_destroy(sys_mutex_t* mutex)
{
    pthread_mutex_destroy(sys_mutex_native(mutex));
}

void sys_mutex_lock(sys_mutex_t* mutex)
{
    pthread_mutex_lock(sys_mutex_native(mutex));
}

void sys_mutex_unlock(sys_mutex_t* mutex)
{
    pthread_mutex_unlock(sys_mutex_native(mutex));
}

// ---- Signals -----------------------------------------------------------------
// An eventfd counter is an auto-reset event: raising adds to it, a successful
// read takes the whole count and resets it, so raises that pile up merge into
// one. poll() gives waits with a time-out and waits on several at once. The
// handle is the descriptor + 1 so that zero stays "none".

static int sys_signal_fd(const sys_signal_t* signal)
{
    return (int)(signal->handle - 1);
}

int32_t sys_signal_create(sys_signal_t* signal)
{
    // Starts unraised. EFD_NONBLOCK matters to sys_signal_take: when another waiter has emptied
    // the counter, its read fails at once instead of blocking past the time-out.
    int fd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (fd < 0) {
        signal->handle = 0;
        return 0;
    }
    signal->handle = (intptr_t)fd + 1;
    return 1;
}

// A zero handle is skipped, so destroying a signal that was never created, or destroying it twice,
// does nothing.
void sys_signal_destroy(sys_signal_t* signal)
{
    if (signal->handle)
        close(sys_signal_fd(signal));
    signal->handle = 0;
}

void sys_signal_raise(sys_signal_t* signal)
{
    if (!signal->handle)
        return;
    // A non-blocking write is refused only when the counter is about to overflow, and then the
    // signal is already raised, so nothing is lost.
    uint64_t one = 1;
    ssize_t written;
    do {
        written = write(sys_signal_fd(signal), &one, sizeof one);
    } while (written < 0 && errno == EINTR);
}

// Returns 1 when this caller took the raise, 0 when the counter was already empty.
static int32_t sys_signal_take(const sys_signal_t* signal)
{
    uint64_t value = 0;
    ssize_t got;
    do {
        got = read(sys_signal_fd(signal), &value, sizeof value);
    } while (got < 0 && errno == EINTR);
    return got == (ssize_t)sizeof value;
}

static uint64_t sys_now_ms(void)
{
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (uint64_t)now.tv_sec * 1000u + (uint64_t)now.tv_nsec / 1000000u;
}

// Returns the index of the signal it took, or -1 on time-out, bad arguments or a poll error. The
// lowest raised index wins and the others stay raised: with both of two raised, one call returns 0
// and the next returns 1. A time-out of 0 only looks, and a negative one waits without limit.
int32_t sys_signal_wait_any(sys_signal_t* const* signals, int32_t count, int32_t timeout_ms)
{
    enum { MAX_SIGNALS = 8 };
    if (count < 1 || count > MAX_SIGNALS)
        return -1;
    struct pollfd fds[MAX_SIGNALS];
    for (int32_t i = 0; i < count; ++i) {
        if (!signals[i] || !signals[i]->handle)
            return -1;
        fds[i].fd = sys_signal_fd(signals[i]);
        fds[i].events = POLLIN;
    }
    // A fixed deadline keeps restarts from stretching the wait: with 100 ms asked and an
    // interruption after 30, the next poll gets 70.
    uint64_t deadline = timeout_ms > 0 ? sys_now_ms() + (uint64_t)timeout_ms : 0;
    for (;;) {
        int remaining = timeout_ms;
        if (timeout_ms > 0) {
            uint64_t now = sys_now_ms();
            remaining = now >= deadline ? 0 : (int)(deadline - now);
        }
        for (int32_t i = 0; i < count; ++i)
            fds[i].revents = 0;
        int ready = poll(fds, (nfds_t)count, remaining);
        if (ready < 0) {
            if (errno == EINTR)
                continue;
            return -1;
        }
        // Another waiter may take a raise between poll and read; then the
        // wait goes on until the time is up.
        for (int32_t i = 0; i < count; ++i)
            if ((fds[i].revents & POLLIN) && sys_signal_take(signals[i]))
                return i;
        // The second test ends a last look that saw a raise which another waiter then took.
        if (ready == 0 || remaining == 0)
            return -1;
    }
}

int32_t sys_signal_wait(sys_signal_t* signal, int32_t timeout_ms)
{
    // Index 0 becomes 1; a time-out or an error becomes 0.
    return sys_signal_wait_any(&signal, 1, timeout_ms) == 0;
}

// ---- Atomics -----------------------------------------------------------------

int32_t sys_atomic_load(volatile int32_t* target)
{
    // Swapping 0 for 0 never changes the value. If the target holds 5, the exchange fails and puts
    // 5 into expected. The target must still be writable memory.
    int32_t expected = 0;
    __atomic_compare_exchange_n(target, &expected, 0, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
    return expected;
}

int32_t sys_atomic_store(volatile int32_t* target, int32_t value)
{
    // Returns the value that was there before, as sys_atomic_exchange does.
    return __atomic_exchange_n(target, value, __ATOMIC_SEQ_CST);
}

int32_t sys_atomic_exchange(volatile int32_t* target, int32_t value)
{
    return __atomic_exchange_n(target, value, __ATOMIC_SEQ_CST);
}

// Wrapping arithmetic, as the interlocked instructions do.
int32_t sys_atomic_add(volatile int32_t* target, int32_t value)
{
    // Returns the value before the addition: sys_atomic_inc on 4 stores 5 and returns 4.
    // Subtraction and sys_atomic_dec follow the same rule.
    return (int32_t)__atomic_fetch_add((volatile uint32_t*)target, (uint32_t)value, __ATOMIC_SEQ_CST);
}

int32_t sys_atomic_sub(volatile int32_t* target, int32_t value)
{
    return (int32_t)__atomic_fetch_sub((volatile uint32_t*)target, (uint32_t)value, __ATOMIC_SEQ_CST);
}

int32_t sys_atomic_inc(volatile int32_t* target)
{
    return sys_atomic_add(target, 1);
}

int32_t sys_atomic_dec(volatile int32_t* target)
{
    return sys_atomic_sub(target, 1);
}

// Returns the value found, so the swap took place exactly when the result equals expected. On
// failure the builtin overwrites the local expected with the current value, which is why that is
// returned.
int32_t sys_atomic_cas(volatile int32_t* target, int32_t expected, int32_t desired)
{
    __atomic_compare_exchange_n(target, &expected, desired, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
    return expected;
}

void* sys_atomic_load_ptr(void* volatile* target)
{
    void* expected = nullptr;
    __atomic_compare_exchange_n(target, &expected, nullptr, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
    return expected;
}

void* sys_atomic_store_ptr(void* volatile* target, void* value)
{
    return __atomic_exchange_n(target, value, __ATOMIC_SEQ_CST);
}

void* sys_atomic_exchange_ptr(void* volatile* target, void* value)
{
    return __atomic_exchange_n(target, value, __ATOMIC_SEQ_CST);
}

void* sys_atomic_cas_ptr(void* volatile* target, void* expected, void* desired)
{
    __atomic_compare_exchange_n(target, &expected, desired, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
    return expected;
}

// ---- Sleeper -----------------------------------------------------------------
// The kernel's timers are already fine-grained here: no resolution to raise
// and no object to hold.

int32_t sys_sleeper_create(sys_sleeper_t* sleeper)
{
    sleeper->handle = 1;
    return 1;
}

void sys_sleeper_destroy(sys_sleeper_t* sleeper)
{
    sleeper->handle = 0;
}

void sys_sleeper_sleep(sys_sleeper_t* sleeper, uint64_t nanoseconds)
{
    (void)sleeper;
    // Whole units of 100 ns, rounded down: 1250 becomes 1200, and anything under 100 becomes no
    // wait.
    uint64_t wait = nanoseconds / 100u * 100u;
    struct timespec due;
    clock_gettime(CLOCK_MONOTONIC, &due);
    // Keeps tv_nsec below one second, as clock_nanosleep demands. At 900000000 ns with a wait of
    // 1300000000, total is 1200000000, so tv_sec grows by 2 and tv_nsec becomes 200000000.
    uint64_t total = (uint64_t)due.tv_nsec + wait % 1000000000u;
    due.tv_sec += (time_t)(wait / 1000000000u + total / 1000000000u);
    due.tv_nsec = (long)(total % 1000000000u);
    // The due time is absolute, so a sleep interrupted by a signal handler resumes without growing
    // longer.
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &due, nullptr) == EINTR) {
    }
}

// ---- Thread-local slots --------------------------------------------------------
// Slot = key + 1, so that 0 can mean "none left".

uint32_t sys_tls_alloc(void)
{
    pthread_key_t key;
    // No destructor is registered: whatever a slot points to when its thread ends stays the
    // caller's to free.
    if (pthread_key_create(&key, nullptr) != 0)
        return 0;
    return (uint32_t)key + 1u;
}

void sys_tls_free(uint32_t slot)
{
    if (slot)
        pthread_key_delete((pthread_key_t)(slot - 1u));
}

void sys_tls_set(uint32_t slot, void* value)
{
    if (slot)
        pthread_setspecific((pthread_key_t)(slot - 1u), value);
}

void* sys_tls_get(uint32_t slot)
{
    // Slot 0 reads as null and sys_tls_set ignores it, so a failed allocation acts like a slot
    // that stays empty.
    return slot ? pthread_getspecific((pthread_key_t)(slot - 1u)) : nullptr;
}

// ---- Counter -------------------------------------------------------------------

uint64_t sys_counter(void)
{
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    // Nanoseconds from an arbitrary start, so only differences between two readings mean anything.
    return (uint64_t)now.tv_sec * 1000000000u + (uint64_t)now.tv_nsec;
}

uint64_t sys_counter_frequency(void)
{
    return 1000000000u;
}

// ---- Files ---------------------------------------------------------------------

int32_t sys_file_replace(const char* from, const char* to)
{
    // rename replaces an existing target in one step, but fails when the two paths are on
    // different file systems. Returns 1 on success.
    return rename(from, to) == 0;
}
