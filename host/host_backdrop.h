#pragma once
// The launcher's backdrop: a black, borderless window over the first monitor
// that hides the desktop between two screens and while a started program
// runs. One thread owns it for its whole life and keeps it answering the
// system; any thread may ask for it to be raised.
// One implementation per backend (host/win32/, host/sdl/).
#include <stdint.h>

typedef struct host_backdrop_t host_backdrop_t;

// Called on the thread that owns the backdrop for its whole life: a black,
// borderless window covering the first monitor, shown. Null (one log line)
// when there is no display or the window cannot be made; every call accepts
// null. The caller owns the result and ends it with host_backdrop_close.
host_backdrop_t* host_backdrop_open(void);

// Owner thread, in a loop: waits up to `ms` milliseconds (0 or less: not at
// all), then moves the window back to its rectangle with repainting and
// answers all its pending messages/events.
void host_backdrop_tend(host_backdrop_t* backdrop, int32_t ms);

// Any thread (the launcher's main thread calls it after every screen and
// every child program): activate the backdrop and bring it to the top. Where
// the window system may only be used by the owner, the raise is done by the
// owner's current or next host_backdrop_tend, whose wait then ends early. Null
// does nothing. Must not overlap host_backdrop_close: the owner closes only
// once the other threads have stopped using the backdrop.
void host_backdrop_raise(host_backdrop_t* backdrop);

// Owner thread: destroys the window and releases everything, the record
// included.
void host_backdrop_close(host_backdrop_t* backdrop);
