// Kept apart from the stream so that programs and tests that bring their own
// device operations do not need a backend's.
#include "host/host.h"

void host_sound_device_open(host_t* host)
{
    host_sound_device_open_with(host, host_platform_sound_ops());
}
