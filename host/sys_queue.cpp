#include "host/sys.h"

// The indices are kept inside [0, capacity) instead of running freely: a free
// running 32-bit counter reduced modulo a capacity that is not a power of two
// jumps when it wraps and would put two queued values into one slot.
//
// Both waits re-test their condition after waking: the auto-reset signals can
// carry a raise that was meant for an earlier round (the other side raised it,
// then the queue moved on without anyone waiting), and taking such a stale
// raise for a free slot would overwrite or read a value out of turn.

int32_t sys_queue_init(sys_queue_t* queue, int32_t capacity, int32_t* storage, int32_t initial_count)
{
    *queue = sys_queue_t {};
    if (capacity < 1 || !storage)
        return 0;
    if (!sys_signal_create(&queue->not_empty))
        return 0;
    if (!sys_signal_create(&queue->not_full)) {
        sys_signal_destroy(&queue->not_empty);
        return 0;
    }
    int32_t n = initial_count < capacity ? initial_count : capacity;
    if (n < 0)
        n = 0;
    queue->storage = storage;
    queue->capacity = capacity;
    sys_atomic_store(&queue->read_index, 0);
    sys_atomic_store(&queue->write_index, n % capacity);
    sys_atomic_store(&queue->count, n);
    return 1;
}

void sys_queue_destroy(sys_queue_t* queue)
{
    sys_signal_destroy(&queue->not_empty);
    sys_signal_destroy(&queue->not_full);
    queue->storage = nullptr;
    queue->capacity = 0;
}

static int32_t sys_queue_next(const sys_queue_t* queue, int32_t index)
{
    return index + 1 == queue->capacity ? 0 : index + 1;
}

void sys_queue_push(sys_queue_t* queue, int32_t value)
{
    while (sys_atomic_load(&queue->count) >= queue->capacity)
        sys_signal_wait(&queue->not_full, -1);
    int32_t i = sys_atomic_load(&queue->write_index);
    queue->storage[i] = value;
    sys_atomic_store(&queue->write_index, sys_queue_next(queue, i));
    if (sys_atomic_inc(&queue->count) == 0)
        sys_signal_raise(&queue->not_empty);
}

int32_t sys_queue_pop(sys_queue_t* queue)
{
    while (sys_atomic_load(&queue->count) <= 0)
        sys_signal_wait(&queue->not_empty, -1);
    int32_t i = sys_atomic_load(&queue->read_index);
    int32_t value = queue->storage[i];
    sys_atomic_store(&queue->read_index, sys_queue_next(queue, i));
    if (sys_atomic_dec(&queue->count) == queue->capacity)
        sys_signal_raise(&queue->not_full);
    return value;
}

int32_t sys_queue_count(sys_queue_t* queue)
{
    return sys_atomic_load(&queue->count);
}
