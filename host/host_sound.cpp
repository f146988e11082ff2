#include "host/host.h"

// Placeholder until the stream core lands: sound stays off.
void host_sound_device_open(host_t*) {}
void host_sound_device_close(host_t*) {}
void host_sound_open(host_t*, int32_t, host_sound_callback, void*) {}
void host_sound_set_volume(host_t*, float) {}
