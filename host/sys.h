#pragma once
// Thin wrappers over the operating system's threads, locks, signals, atomics,
// sleeps, thread-local slots and high-resolution counter. One implementation
// per platform (host/posix/, host/win32/); this header stays the same.
//
// Records here are plain and zero-filled means "none": a zero sys_signal_t or
// a null sys_thread_t is not a live object. No primitive logs anything.
#include <stddef.h>
#include <stdint.h>

// ---- Threads ----------------------------------------------------------------

typedef struct sys_thread_record_t* sys_thread_t; // null = no thread
typedef int32_t (*sys_thread_entry)(void* argument);

// A running thread, or null when the system refuses one. stack_size <= 0 means
// the default size.
sys_thread_t sys_thread_start(sys_thread_entry entry, void* argument, int32_t stack_size);
// Waits without limit, then closes the handle.
void sys_thread_join(sys_thread_t thread);
// Waits without limit and returns the exit code; the handle stays open and
// may be waited for again.
int32_t sys_thread_wait(sys_thread_t thread);
int32_t sys_thread_id(void);
void sys_thread_yield(void);
[[noreturn]] void sys_thread_exit(int32_t exit_code);
// Highest priority the system grants this process; silently stays as it is
// when refused.
void sys_thread_raise_priority(sys_thread_t thread);

// ---- Mutex -------------------------------------------------------------------

// Storage large enough for the system's lock on every platform we build for.
typedef struct sys_mutex_t {
    alignas(16) unsigned char storage[64];
} sys_mutex_t;

void sys_mutex_init(sys_mutex_t* mutex);
void sys_mutex_destroy(sys_mutex_t* mutex);
void sys_mutex_lock(sys_mutex_t* mutex);
void sys_mutex_unlock(sys_mutex_t* mutex);

// ---- Signals -----------------------------------------------------------------

// Auto-reset: a raise releases one wait and is then consumed; raises that come
// while the signal is already set are merged into one.
typedef struct sys_signal_t {
    intptr_t handle; // 0 = none
} sys_signal_t;

// Creates the signal non-signalled; returns 1, or 0 when the system refuses.
int32_t sys_signal_create(sys_signal_t* signal);
void sys_signal_destroy(sys_signal_t* signal);
void sys_signal_raise(sys_signal_t* signal);
// timeout_ms < 0 waits without limit, 0 only polls. Returns 1 when the signal
// was raised (and consumes it), 0 on time-out or failure.
int32_t sys_signal_wait(sys_signal_t* signal, int32_t timeout_ms);
// Waits until any of `count` signals is raised: returns its index (consuming
// that one only), or -1 on time-out or failure.
int32_t sys_signal_wait_any(sys_signal_t* const* signals, int32_t count, int32_t timeout_ms);

// ---- Atomics -----------------------------------------------------------------
// Full-barrier operations on naturally aligned values. Every write returns the
// value found before it.

int32_t sys_atomic_load(volatile int32_t* target);
int32_t sys_atomic_store(volatile int32_t* target, int32_t value);
int32_t sys_atomic_exchange(volatile int32_t* target, int32_t value);
int32_t sys_atomic_inc(volatile int32_t* target);
int32_t sys_atomic_dec(volatile int32_t* target);
int32_t sys_atomic_add(volatile int32_t* target, int32_t value);
int32_t sys_atomic_sub(volatile int32_t* target, int32_t value);
// Stores `desired` only when the value found equals `expected`.
int32_t sys_atomic_cas(volatile int32_t* target, int32_t expected, int32_t desired);

void* sys_atomic_load_ptr(void* volatile* target);
void* sys_atomic_store_ptr(void* volatile* target, void* value);
void* sys_atomic_exchange_ptr(void* volatile* target, void* value);
void* sys_atomic_cas_ptr(void* volatile* target, void* expected, void* desired);

// ---- Sleeper -----------------------------------------------------------------

typedef struct sys_sleeper_t {
    intptr_t handle; // 0 = none (POSIX needs no object: 1 marks "created")
} sys_sleeper_t;

// Raises the system timer resolution for the sleeper's lifetime. Returns 1,
// or 0 when the system refuses the timer.
int32_t sys_sleeper_create(sys_sleeper_t* sleeper);
void sys_sleeper_destroy(sys_sleeper_t* sleeper);
// Sleeps nanoseconds, in whole units of 100 ns.
void sys_sleeper_sleep(sys_sleeper_t* sleeper, uint64_t nanoseconds);

// ---- Thread-local slots ------------------------------------------------------

// A slot index, or 0 when none is left.
uint32_t sys_tls_alloc(void);
void sys_tls_free(uint32_t slot);
void sys_tls_set(uint32_t slot, void* value);
void* sys_tls_get(uint32_t slot);

// ---- Bounded queue -----------------------------------------------------------
// 32-bit values over caller-supplied storage, for one producer thread and one
// consumer thread. push blocks while full, pop blocks while empty.

typedef struct sys_queue_t {
    sys_signal_t not_empty;
    sys_signal_t not_full;
    volatile int32_t count;
    volatile int32_t read_index;  // always in [0, capacity)
    volatile int32_t write_index; // always in [0, capacity)
    int32_t* storage;
    int32_t capacity;
} sys_queue_t;

// The first min(capacity, initial_count) values of storage count as queued.
// Returns 1, or 0 for a capacity below 1, no storage or no signals.
int32_t sys_queue_init(sys_queue_t* queue, int32_t capacity, int32_t* storage, int32_t initial_count);
void sys_queue_destroy(sys_queue_t* queue);
void sys_queue_push(sys_queue_t* queue, int32_t value);
int32_t sys_queue_pop(sys_queue_t* queue);
int32_t sys_queue_count(sys_queue_t* queue);

// ---- Counter -----------------------------------------------------------------

// The high-resolution monotonic counter and its ticks per second.
uint64_t sys_counter(void);
uint64_t sys_counter_frequency(void);

// ---- Files -------------------------------------------------------------------

// Moves the file `from` over `to`, replacing a file already there in one step
// (a reader sees the old file or the new one, never a part). Returns 1, or 0
// when the system refuses.
int32_t sys_file_replace(const char* from, const char* to);
