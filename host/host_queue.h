#pragma once
// What the backends put into the event queue. Translating a platform message
// into these calls is the backend's job; the queue rules live here.
#include "host/host.h"

// A key or button press/release/double-click by virtual-key code. For shift,
// control and alt, `sided_vk` names the left or right key: the generic event
// comes first, the sided one second.
void host_queue_key(host_t* host, int32_t kind, int32_t vk, int32_t sided_vk);
void host_queue_char(host_t* host, int32_t character);
// Pointer position in client pixels; only while active.
void host_queue_pointer(host_t* host, int32_t x, int32_t y);
// Wheel notches; only while active, merged into a wheel event that is last.
void host_queue_wheel(host_t* host, float notches);
// Raw relative motion in device counts; merged into a motion event that is
// last, even while inactive.
void host_queue_raw_motion(host_t* host, int32_t dx, int32_t dy);
void host_queue_tablet(host_t* host, int32_t x, int32_t y, float pressure, uint32_t buttons);
