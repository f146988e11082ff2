#pragma once
// The platform host: one window with a GL context, the plain presenter, the
// input queue and the sound output, alive for one host_run. Every screen is a
// host_proc that drives its own frame loop inside host_run.
#include <stdint.h>
#include "display/quadview.h"
#include "host/host_events.h"
#include "host/host_log.h"
#include "host/host_sound.h"

enum { HOST_PATH_MAX = 260, HOST_MAX_MONITORS = 16 };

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
// proc's result, or 255 when proc never ran. A sound device that has not let
// go after HOST_SOUND_RELEASE_WAIT_MS is left to finish on its own: the
// program's main then returns through host_main_result.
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
void host_set_pointer_image(host_t* host, int32_t width, int32_t height, const uint32_t* pixels, int32_t hot_x,
                            int32_t hot_y);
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

// "FATAL ERROR: <message>", a message box, exit code 255; an open sound
// device is released first, as by host_end_process.
[[noreturn]] void host_fatal(const char* message);
// Ends the process with exit_code, without returning to host_run and without
// the program's exit handlers, after flushing the output streams and
// releasing the host's sound device (host may be null: nothing to release).
// Ending with the device still open kills the audio system's threads in the
// middle of their work, which can crash the process on its way out. The
// release is waited for at most HOST_SOUND_RELEASE_WAIT_MS; after that the
// process ends anyway.
[[noreturn]] void host_end_process(host_t* host, int32_t exit_code);
// What main returns: exit_code. While a sound device's release that host_run
// gave up waiting for is still inside the audio system, the ordinary end
// (exit handlers, the system libraries' own clean-up) runs into it and can
// crash; then the process ends here at once instead, with exit_code, as
// host_end_process ends it.
int32_t host_main_result(int32_t exit_code);
