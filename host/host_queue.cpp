/*
 * Collects input in the host's fixed event array until the program takes it. The queue functions
 * build events and append them through one push, which drops them while the host is inactive or
 * the array is full. Wheel and raw motion may instead add to the newest event.
 */
#include "host/host_queue.h"

#include <string.h>

void host_push_event(host_t* host, const host_event_t* event)
{
    if (!host->active || host->event_count >= HOST_MAX_EVENTS)
        return;
    host->events[host->event_count++] = *event;
}

const host_event_t* host_take_events(host_t* host, int32_t* count)
{
    *count = host->event_count;
    // Only the count is reset, and the caller gets the host's own array: read the events before
    // anything is queued again, as new ones overwrite them from the start.
    host->event_count = 0;
    return host->events;
}

static host_event_t host_event_int(int32_t kind, int32_t a, int32_t b)
{
    host_event_t e;
    // Clears the payload words that a kind leaves unused.
    memset(&e, 0, sizeof e);
    e.kind = kind;
    e.data.i[0] = a;
    e.data.i[1] = b;
    return e;
}

// Looks at the newest event only, so merging never moves movement across a key press queued in
// between.
static host_event_t* host_last_event_of(host_t* host, int32_t kind)
{
    if (host->event_count > 0 && host->events[host->event_count - 1].kind == kind)
        return &host->events[host->event_count - 1];
    return nullptr;
}

void host_queue_key(host_t* host, int32_t kind, int32_t vk, int32_t sided_vk)
{
    host_event_t e = host_event_int(kind, host_key_from_vk(host, vk), 0);
    host_push_event(host, &e);
    const bool has_sides = vk == HOST_VK_SHIFT || vk == HOST_VK_CONTROL || vk == HOST_VK_MENU;
    // Left shift queues code 11, then 123; a sided_vk of 0 queues the generic event alone.
    if (has_sides && sided_vk) {
        e.data.i[0] = host_key_from_vk(host, sided_vk);
        host_push_event(host, &e);
    }
}

void host_queue_char(host_t* host, int32_t character)
{
    host_event_t e = host_event_int(HOST_EVENT_CHAR, character & 0xFF, 0);
    host_push_event(host, &e);
}

void host_queue_pointer(host_t* host, int32_t x, int32_t y)
{
    host_event_t e = host_event_int(HOST_EVENT_POINTER, x, y);
    host_push_event(host, &e);
}

void host_queue_wheel(host_t* host, float notches)
{
    // Checked here because merging changes a queued event without going through host_push_event.
    if (!host->active)
        return;
    if (host_event_t* last = host_last_event_of(host, HOST_EVENT_WHEEL)) {
        last->data.f[0] += notches;
        return;
    }
    host_event_t e = host_event_int(HOST_EVENT_WHEEL, 0, 0);
    e.data.f[0] = notches;
    host_push_event(host, &e);
}

void host_queue_raw_motion(host_t* host, int32_t dx, int32_t dy)
{
    // 400 counts make 1.0, so steps of 100 and 60 in a row merge to 0.4.
    const float fx = (float)dx / 400.0f, fy = (float)dy / 400.0f;
    if (host_event_t* last = host_last_event_of(host, HOST_EVENT_MOTION)) {
        last->data.f[0] += fx;
        last->data.f[1] += fy;
        return;
    }
    host_event_t e = host_event_int(HOST_EVENT_MOTION, 0, 0);
    e.data.f[0] = fx;
    e.data.f[1] = fy;
    host_push_event(host, &e);
}

void host_queue_tablet(host_t* host, int32_t x, int32_t y, float pressure, uint32_t buttons)
{
    host_event_t e = host_event_int(HOST_EVENT_TABLET, x, y);
    e.data.f[2] = pressure;
    // One word per button: buttons 5 gives 1, 0, 1 in words 3 to 5, after the float pressure in
    // word 2.
    e.data.i[3] = (int32_t)(buttons & 1);
    e.data.i[4] = (int32_t)((buttons >> 1) & 1);
    e.data.i[5] = (int32_t)((buttons >> 2) & 1);
    host_push_event(host, &e);
}
