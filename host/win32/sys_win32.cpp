// Win32 system primitives: kernel threads, critical sections, auto-reset
// events, interlocked operations, waitable timers under a raised multimedia
// timer period, TLS slots and the performance counter.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#include <mmsystem.h>
#include <stdlib.h>

#include "host/sys.h"

// ---- Threads ----------------------------------------------------------------

struct sys_thread_record_t {
    // Owned by the record and open until sys_thread_join closes it, even after the thread has
    // ended.
    HANDLE handle;
    sys_thread_entry entry;
    void* argument;
};

// Adapts the portable entry to the signature CreateThread expects. The entry's return value
// becomes the thread's exit code, which sys_thread_wait reads back.
static DWORD WINAPI sys_thread_trampoline(LPVOID record_pointer)
{
    sys_thread_record_t* record = (sys_thread_record_t*)record_pointer;
    return (DWORD)record->entry(record->argument);
}

// Returns null for a null entry, or when the record or the thread can't be created. Otherwise the
// caller holds the record until sys_thread_join frees it.
sys_thread_t sys_thread_start(sys_thread_entry entry, void* argument, int32_t stack_size)
{
    if (!entry)
        return nullptr;
    sys_thread_record_t* record = (sys_thread_record_t*)calloc(1, sizeof *record);
    if (!record)
        return nullptr;
    record->entry = entry;
    record->argument = argument;
    // Zero, also used for a negative size, makes Windows take the default stack size from the
    // executable.
    const SIZE_T stack = stack_size > 0 ? (SIZE_T)stack_size : 0;
    // The new thread may run before this call returns, so entry and argument are filled in first;
    // the handle is stored only afterwards.
    record->handle = CreateThread(nullptr, stack, sys_thread_trampoline, record, 0, nullptr);
    if (!record->handle) {
        free(record);
        return nullptr;
    }
    return record;
}

// Leaves the record and handle in place, so it can be repeated and sys_thread_join is still due. A
// null thread gives 0, the same as an exit code of 0.
int32_t sys_thread_wait(sys_thread_t thread)
{
    if (!thread)
        return 0;
    WaitForSingleObject(thread->handle, INFINITE);
    DWORD code = 0;
    GetExitCodeThread(thread->handle, &code);
    return (int32_t)code;
}

// Frees the record the trampoline reads, hence the wait first. The pointer is dead afterwards, and
// a thread joining itself would wait forever.
void sys_thread_join(sys_thread_t thread)
{
    if (!thread)
        return;
    WaitForSingleObject(thread->handle, INFINITE);
    CloseHandle(thread->handle);
    free(thread);
}

int32_t sys_thread_id(void)
{
    return (int32_t)GetCurrentThreadId();
}

void sys_thread_yield(void)
{
    Sleep(0);
}

// Ends the calling thread without returning through the trampoline; sys_thread_wait then gets this
// code.
void sys_thread_exit(int32_t exit_code)
{
    ExitThread((DWORD)exit_code);
}

void sys_thread_raise_priority(sys_thread_t thread)
{
    if (thread)
        SetThreadPriority(thread->handle, THREAD_PRIORITY_HIGHEST);
}

// ---- Mutex -------------------------------------------------------------------

static_assert(sizeof(CRITICAL_SECTION) <= sizeof(sys_mutex_t), "sys_mutex_t storage too small");

// The critical section lives inside the caller's storage, so an initialised mutex must not be
// copied or moved.
static CRITICAL_SECTION* sys_mutex_native(sys_mutex_t* mutex)
{
    return (CRITICAL_SECTION*)(void*)mutex->storage;
}

void sys_mutex_init(sys_mutex_t* mutex)
{
    InitializeCriticalSectionAndSpinCount(sys_mutex_native(mutex), 32);
}

void sys_mutex_destroy(sys_mutex_t* mutex)
{
    DeleteCriticalSection(sys_mutex_native(mutex));
}

// The owning thread may lock again without blocking, but must then unlock once for each lock.
void sys_mutex_lock(sys_mutex_t* mutex)
{
    EnterCriticalSection(sys_mutex_native(mutex));
}

void sys_mutex_unlock(sys_mutex_t* mutex)
{
    LeaveCriticalSection(sys_mutex_native(mutex));
}

// ---- Signals -----------------------------------------------------------------

int32_t sys_signal_create(sys_signal_t* signal)
{
    // Auto-reset and initially unset: a raise releases one waiter, and several raises before a
    // wait count as one.
    HANDLE event = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    signal->handle = (intptr_t)event;
    return event != nullptr;
}

void sys_signal_destroy(sys_signal_t* signal)
{
    if (signal->handle)
        CloseHandle((HANDLE)signal->handle);
    signal->handle = 0;
}

void sys_signal_raise(sys_signal_t* signal)
{
    if (signal->handle)
        SetEvent((HANDLE)signal->handle);
}

// Returns the index of the signal that ended the wait, the lowest if several are set, and resets
// only that one. A timeout, a bad count and a missing handle all give -1.
int32_t sys_signal_wait_any(sys_signal_t* const* signals, int32_t count, int32_t timeout_ms)
{
    enum { MAX_SIGNALS = 8 };
    if (count < 1 || count > MAX_SIGNALS)
        return -1;
    HANDLE handles[MAX_SIGNALS];
    for (int32_t i = 0; i < count; ++i) {
        if (!signals[i] || !signals[i]->handle)
            return -1;
        handles[i] = (HANDLE)signals[i]->handle;
    }
    // A negative timeout waits without limit; 0 only polls.
    const DWORD timeout = timeout_ms < 0 ? INFINITE : (DWORD)timeout_ms;
    const DWORD result = WaitForMultipleObjects((DWORD)count, handles, FALSE, timeout);
    if (result >= WAIT_OBJECT_0 && result < WAIT_OBJECT_0 + (DWORD)count)
        return (int32_t)(result - WAIT_OBJECT_0);
    return -1;
}

// Turns index 0 into 1 for success, and -1 into 0.
int32_t sys_signal_wait(sys_signal_t* signal, int32_t timeout_ms)
{
    return sys_signal_wait_any(&signal, 1, timeout_ms) == 0;
}

// ---- Atomics -----------------------------------------------------------------

int32_t sys_atomic_load(volatile int32_t* target)
{
    // Swapping 0 for 0 never changes the value, yet returns it with a full memory barrier. The
    // target must still be writable.
    return (int32_t)InterlockedCompareExchange((volatile LONG*)target, 0, 0);
}

int32_t sys_atomic_store(volatile int32_t* target, int32_t value)
{
    return (int32_t)InterlockedExchange((volatile LONG*)target, (LONG)value);
}

int32_t sys_atomic_exchange(volatile int32_t* target, int32_t value)
{
    return (int32_t)InterlockedExchange((volatile LONG*)target, (LONG)value);
}

int32_t sys_atomic_inc(volatile int32_t* target)
{
    // The system call returns the new value; callers get the old one. From 5, the target becomes 6
    // and the result is 5.
    return (int32_t)InterlockedIncrement((volatile LONG*)target) - 1;
}

int32_t sys_atomic_dec(volatile int32_t* target)
{
    return (int32_t)InterlockedDecrement((volatile LONG*)target) + 1;
}

int32_t sys_atomic_add(volatile int32_t* target, int32_t value)
{
    return (int32_t)InterlockedExchangeAdd((volatile LONG*)target, (LONG)value);
}

// Subtraction as the addition of the two's complement, so INT32_MIN wraps
// like the instruction does instead of overflowing in C++.
int32_t sys_atomic_sub(volatile int32_t* target, int32_t value)
{
    return (int32_t)InterlockedExchangeAdd((volatile LONG*)target, (LONG)(0u - (uint32_t)value));
}

// Returns the value found, so the swap happened exactly when the result equals expected. The
// system call takes desired before expected.
int32_t sys_atomic_cas(volatile int32_t* target, int32_t expected, int32_t desired)
{
    return (int32_t)InterlockedCompareExchange((volatile LONG*)target, (LONG)desired, (LONG)expected);
}

void* sys_atomic_load_ptr(void* volatile* target)
{
    return InterlockedCompareExchangePointer(target, nullptr, nullptr);
}

void* sys_atomic_store_ptr(void* volatile* target, void* value)
{
    return InterlockedExchangePointer(target, value);
}

void* sys_atomic_exchange_ptr(void* volatile* target, void* value)
{
    return InterlockedExchangePointer(target, value);
}

void* sys_atomic_cas_ptr(void* volatile* target, void* expected, void* desired)
{
    return InterlockedCompareExchangePointer(target, desired, expected);
}

// ---- Sleeper -----------------------------------------------------------------
// The default scheduler tick is 15.6 ms; a waitable timer only fires that
// precisely once the multimedia timer period is at its minimum. Each sleeper
// holds its own request, and requests nest.

static void sys_timer_period(bool raise)
{
    // Raising and lowering both use wPeriodMin, because timeEndPeriod must be given the same
    // period as its timeBeginPeriod.
    TIMECAPS caps;
    if (timeGetDevCaps(&caps, sizeof caps) != MMSYSERR_NOERROR)
        return;
    if (raise)
        timeBeginPeriod(caps.wPeriodMin);
    else
        timeEndPeriod(caps.wPeriodMin);
}

int32_t sys_sleeper_create(sys_sleeper_t* sleeper)
{
    sys_timer_period(true);
    HANDLE timer = CreateWaitableTimerA(nullptr, TRUE, nullptr);
    sleeper->handle = (intptr_t)timer;
    if (!timer) {
        // A failed create gives back its period request, so no destroy is needed.
        sys_timer_period(false);
        return 0;
    }
    return 1;
}

void sys_sleeper_destroy(sys_sleeper_t* sleeper)
{
    if (!sleeper->handle)
        return;
    CloseHandle((HANDLE)sleeper->handle);
    // The zero keeps a second destroy from ending a period request that another sleeper holds.
    sleeper->handle = 0;
    sys_timer_period(false);
}

void sys_sleeper_sleep(sys_sleeper_t* sleeper, uint64_t nanoseconds)
{
    if (!sleeper->handle)
        return;
    LARGE_INTEGER due;
    // Due times count in 100 ns units: 1,500,000 ns becomes -15,000. Less than 100 ns becomes 0,
    // which would mean an absolute time, so it returns at once.
    due.QuadPart = -(LONGLONG)(nanoseconds / 100u); // negative: relative to now
    if (due.QuadPart == 0)
        return;
    // Waits only if the timer was set; otherwise nothing might ever end the wait.
    if (SetWaitableTimer((HANDLE)sleeper->handle, &due, 0, nullptr, nullptr, FALSE))
        WaitForSingleObject((HANDLE)sleeper->handle, INFINITE);
}

// ---- Thread-local slots --------------------------------------------------------
// Slot = index + 1: index 0 is a real slot on Windows, 0 means "none left".

uint32_t sys_tls_alloc(void)
{
    const DWORD index = TlsAlloc();
    return index == TLS_OUT_OF_INDEXES ? 0u : (uint32_t)index + 1u;
}

void sys_tls_free(uint32_t slot)
{
    if (slot)
        TlsFree(slot - 1u);
}

void sys_tls_set(uint32_t slot, void* value)
{
    if (slot)
        TlsSetValue(slot - 1u, value);
}

// Null comes back for slot 0 as well as for a slot this thread has not set.
void* sys_tls_get(uint32_t slot)
{
    return slot ? TlsGetValue(slot - 1u) : nullptr;
}

// ---- Counter -------------------------------------------------------------------

uint64_t sys_counter(void)
{
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return (uint64_t)now.QuadPart;
}

// Ticks per second, fixed while the system runs, so it can be read once. At 10,000,000, a
// sys_counter difference of 25,000 is 2.5 ms.
uint64_t sys_counter_frequency(void)
{
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return (uint64_t)frequency.QuadPart;
}

// ---- Files -------------------------------------------------------------------

// The C library's rename refuses to replace an existing file here.
int32_t sys_file_replace(const char* from, const char* to)
{
    return MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}
