// Kept apart from the stream so that programs and tests that bring their own
// device operations do not need a backend's. The end of the process lives
// here too: it asks the backend how to end once the device has let go.
#include <stdio.h>

#include "host/host.h"

void host_sound_device_open(host_t* host)
{
    host_sound_device_open_with(host, host_platform_sound_ops());
}

void host_end_process(host_t* host, int32_t exit_code)
{
    fflush(nullptr);
    int32_t released = 1;
    if (host) {
        released = host_sound_device_close_within(host, HOST_SOUND_RELEASE_WAIT_MS);
        fflush(nullptr);
    }
    // An earlier host's release may be stuck too (host_run gave up on it).
    if (host_sound_releases_stuck() > 0)
        released = 0;
    host_platform_end_process(exit_code, released);
}

int32_t host_main_result(int32_t exit_code)
{
    if (host_sound_releases_stuck() > 0)
        host_end_process(nullptr, exit_code);
    return exit_code;
}
