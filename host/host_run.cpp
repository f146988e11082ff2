/*
 * Runs one application procedure inside a host record. The record is zeroed, then the platform,
 * window, presenter, sound and tablet are brought up in that order, the procedure is called, and a
 * single teardown path follows whether or not the build succeeded. That path relies on the zeroed
 * fields and on presenter_ready to tell how far the build got. While it runs, the procedure can
 * pump events through host_yield and show frames through host_present; host_fatal leaves by ending
 * the process and skips the teardown here.
 */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include "host/host_platform.h"

// The format must take six integers in this order: hour, minute, second, year, month, day.
static void host_log_time(const char* format)
{
    time_t now = time(nullptr);
    struct tm local;
#if defined(_WIN32)
    localtime_s(&local, &now);
#else
    localtime_r(&now, &local);
#endif
    // tm_year counts from 1900 and tm_mon from 0, so March 2021 is held as 121 and 2.
    host_logf(HOST_LOG_INFO, format, local.tm_hour, local.tm_min, local.tm_sec, local.tm_year + 1900, local.tm_mon + 1,
              local.tm_mday);
}

typedef struct host_gl_lookups_t {
    host_t* host;
    host_gl_lookup lookup_export;
    host_gl_lookup lookup_extension;
} host_gl_lookups_t;

// The extension lookup is asked only for names that the export lookup does not know.
static void* host_find_gl_entry(void* context, const char* name)
{
    host_gl_lookups_t* lookups = (host_gl_lookups_t*)context;
    void* entry = lookups->lookup_export(lookups->host, name);
    return entry ? entry : lookups->lookup_extension(lookups->host, name);
}

void host_resolve_presenter(host_t* host, host_gl_lookup lookup_export, host_gl_lookup lookup_extension)
{
    // The pair lives in this stack frame, so the context pointer is good only until this function
    // returns.
    host_gl_lookups_t lookups = {host, lookup_export, lookup_extension};
    const char* missing = quadview_gl_resolve(&host->presenter.gl, host_find_gl_entry, &lookups);
    if (missing) {
        // The message names the function without its "gl" prefix.
        char message[128];
        snprintf(message, sizeof message, "Could not find function %s.", missing + 2);
        // This call ends the process, so a normal return means that every function was found.
        host_fatal(message);
    }
}

// Everything that host_run builds before it calls the procedure. Returns
// false at the first failure, which has been logged.
static bool host_build(host_t* host)
{
    if (!host_platform_begin(host))
        return false;

    host_platform_enumerate_monitors(host);
    if (host->monitor_count < 1) {
        host_log(HOST_LOG_ERROR, "Failed to get display info");
        return false;
    }
    // The first monitor alone decides both the windowed placement and the fullscreen size.
    const host_monitor_t* first = &host->monitors[0];
    int32_t x, y, w, h;
    host_windowed_placement(first->width, first->height, &x, &y, &w, &h);
    host->windowed_x = x;
    host->windowed_y = y;
    host->windowed_width = w;
    host->windowed_height = h;
    host->fullscreen_width = first->width;
    host->fullscreen_height = first->height;

    if (!host_platform_open_window(host, x, y, w, h))
        return false;
    host->active = 1;
    host->minimized = 0;

    host_resolve_presenter(host, host_platform_gl_export, host_platform_gl_extension);
    // The presenter starts with the size of the mode set in the record, which host_run presets to
    // fullscreen.
    const int32_t view_w = host->fullscreen ? host->fullscreen_width : host->windowed_width;
    const int32_t view_h = host->fullscreen ? host->fullscreen_height : host->windowed_height;
    if (!quadview_create(&host->presenter, host->scale_mode, view_w, view_h)) {
        host_log(HOST_LOG_ERROR, "Failed to initialize OpenGL");
        return false;
    }
    // Set only after creation succeeded, because host_teardown destroys the presenter on the
    // strength of this flag.
    host->presenter_ready = 1;

    // From here on a failure costs only the device concerned: it is logged and the build still
    // succeeds.
    host_sound_device_open(host);
    host_platform_open_raw_input(host);
    if (!host_platform_open_tablet(host))
        host_log(HOST_LOG_WARNING, "WinTab initialization failed - tablet not available");
    return true;
}

// Returns false when the sound device did not let go in time: its release
// goes on on another thread inside the host record, which must then stay.
static bool host_teardown(host_t* host)
{
    host_platform_close_tablet(host);
    // After a build that stopped before the sound device was opened, the zeroed sound fields show
    // nothing to release, so this returns 1 without starting a helper thread.
    const bool sound_released = host_sound_device_close_within(host, HOST_SOUND_RELEASE_WAIT_MS);
    if (host->presenter_ready)
        quadview_destroy(&host->presenter);
    host->presenter_ready = 0;
    host_platform_close_window(host);
    host_platform_end(host);
    return sound_released;
}

// Returns the procedure's result, or 255 when the record could not be allocated or the build
// failed.
int32_t host_run(host_proc proc, void* user)
{
    host_t* host = (host_t*)calloc(1, sizeof(host_t));
    if (!host)
        return 255;
    // Both must be set before host_build, which reads them to create the presenter.
    host->scale_mode = QUADVIEW_SCALE_SMOOTH;
    host->fullscreen = 1;
    int32_t result = 255;

    host_log_time("Application started %02d:%02d:%02d %04d-%02d-%02d.");
    if (host_build(host))
        result = proc(host, user);
    const bool record_free = host_teardown(host);
    host_log_time("Application terminated %02d:%02d:%02d %04d-%02d-%02d.");
    if (record_free)
        free(host);
    return result;
}

// Returns 0 while a quit request stands. The flag is not cleared here, so later calls keep
// returning 0 until host_cancel_quit is called.
int32_t host_yield(host_t* host)
{
    if (!host->shown) {
        // Inverted first so the switch is not skipped as a request for the
        // mode already set.
        const int32_t wanted = host->fullscreen;
        host->fullscreen = !wanted;
        host_set_fullscreen(host, wanted);
        host_platform_show(host);
        host->shown = 1;
    }
    host_platform_dispatch(host);
    host_platform_yield_thread();
    return host->quit_requested ? 0 : 1;
}

// Null pixels swap without drawing anything new; a minimized host neither draws nor swaps.
void host_present(host_t* host, const void* pixels, int32_t width, int32_t height, uint32_t modulate,
                  uint32_t clear_colour)
{
    if (host->minimized)
        return;
    if (pixels)
        quadview_present(&host->presenter, pixels, width, height, modulate, clear_colour);
    host_platform_swap(host);
}

void host_fatal(const char* message)
{
    // Printed and flushed before the message box, so the text is out even while the box waits for
    // the user.
    printf("FATAL ERROR: %s\n", message);
    fflush(stdout);
    host_platform_message_box("Fatal Error!", message);
    host_end_process(host_sound_open_host(), 255);
}

const char* host_exe_path(host_t* host)
{
    return host->exe_path;
}
const char* host_documents_dir(host_t* host)
{
    return host->documents_dir;
}
const char* host_shared_data_dir(host_t* host)
{
    return host->shared_data_dir;
}
const char* host_command_line(host_t* host)
{
    return host->command_line ? host->command_line : "";
}
void host_cancel_quit(host_t* host)
{
    host->quit_requested = 0;
}
