#pragma once
// The platform host: one window with a GL context, the plain presenter, the
// input queue and the sound output, alive for one host_run. Every screen is a
// host_proc that drives its own frame loop inside host_run.
#include <stdint.h>
#include "display/quadview.h"
#include "host/host_events.h"
#include "host/host_sound.h"

enum { HOST_PATH_MAX = 260, HOST_MAX_MONITORS = 16 };

enum { HOST_LOG_INFO = 0, HOST_LOG_WARNING = 1, HOST_LOG_ERROR = 2 };

typedef struct host_monitor_t {
    char name[64];
    int32_t left, top, width, height;
} host_monitor_t;

// Backend-owned state (window, GL context, devices); see host_platform.h.
struct host_platform_t;

typedef struct host_t {
    // Modes
    int32_t scale_mode;
    int32_t fullscreen;
    int32_t shown;
    int32_t quit_requested;
    // Paths
    char exe_path[HOST_PATH_MAX];
    char documents_dir[HOST_PATH_MAX];
    char shared_data_dir[HOST_PATH_MAX];
    const char* command_line;
    // Window
    int32_t active;
    int32_t minimized;
    // GL
    quadview_t presenter;
    int32_t presenter_ready;
    // Sound
    host_sound_t sound;
    // Pointer
    int32_t clip_active;
    int32_t clip_rect[4];
    // Events
    host_event_t events[HOST_MAX_EVENTS];
    int32_t event_count;
    // Placement (outer window rectangle in windowed mode)
    int32_t windowed_x, windowed_y, windowed_height, windowed_width;
    int32_t fullscreen_width, fullscreen_height;
    // Monitors
    int32_t monitor_count;
    host_monitor_t monitors[HOST_MAX_MONITORS];
    // Platform backend
    struct host_platform_t* platform;
} host_t;

typedef int32_t (*host_proc)(host_t* host, void* user);

// Creates the host, runs proc on the calling thread and tears down. Returns
// proc's result, or 255 when proc never ran.
int32_t host_run(host_proc proc, void* user);

// First call shows the window; dispatches pending messages; gives up the time
// slice. Returns 0 once a close was requested, else 1.
int32_t host_yield(host_t* host);
// Draws pixels (when given) through the presenter, then swaps buffers.
// Nothing happens while minimized.
void host_present(host_t* host, const void* pixels, int32_t width, int32_t height, uint32_t modulate,
                  uint32_t clear_colour);

// Input queue.
const host_event_t* host_take_events(host_t* host, int32_t* count);
void host_push_event(host_t* host, const host_event_t* event);
int32_t host_key_from_vk(host_t* host, int32_t vk);

// Window and display modes.
void host_set_fullscreen(host_t* host, int32_t on);
void host_set_scale_mode(host_t* host, int32_t mode);
void host_set_pointer_image(host_t* host, int32_t width, int32_t height, const uint32_t* pixels,
                            int32_t hot_x, int32_t hot_y);
void host_set_title(host_t* host, const char* text);
void host_set_pointer_pos(host_t* host, int32_t x, int32_t y);
int32_t host_pointer_x(host_t* host);
int32_t host_pointer_y(host_t* host);
void host_confine_pointer(host_t* host, int32_t x, int32_t y, int32_t width, int32_t height);
void host_release_pointer(host_t* host);
void host_set_client_size(host_t* host, int32_t width, int32_t height);
int32_t host_client_width(host_t* host);
int32_t host_client_height(host_t* host);
void host_set_window_pos(host_t* host, int32_t x, int32_t y);
int32_t host_window_x(host_t* host);
int32_t host_window_y(host_t* host);
const host_monitor_t* host_monitors(host_t* host, int32_t* count);
void host_window_to_pixels(host_t* host, int32_t buffer_width, int32_t buffer_height, int32_t* x, int32_t* y);
void host_pixels_to_window(host_t* host, int32_t buffer_width, int32_t buffer_height, int32_t* x, int32_t* y);

// Accessors.
const char* host_exe_path(host_t* host);
const char* host_documents_dir(host_t* host);
const char* host_shared_data_dir(host_t* host);
const char* host_command_line(host_t* host);
uint64_t host_counter(host_t* host);
uint64_t host_counter_frequency(host_t* host);
void host_cancel_quit(host_t* host);

// Logging: the message and a line break on standard output; the level does
// not change the line.
void host_log(int32_t level, const char* message);
void host_logf(int32_t level, const char* format, ...)
#if defined(__MINGW32__)
    // mingw-w64's C++ builds format with its own C99 printf (%zu and all),
    // not with the system library's, whose rules the plain archetype checks.
    __attribute__((format(gnu_printf, 2, 3)))
#elif defined(__GNUC__)
    __attribute__((format(printf, 2, 3)))
#endif
    ;
// A sink set here receives the lines instead of standard output (tests); null restores it.
void host_log_set_sink(void (*sink)(int32_t level, const char* message, void* user), void* user);
// "FATAL ERROR: <message>", a message box, exit code 255.
[[noreturn]] void host_fatal(const char* message);
