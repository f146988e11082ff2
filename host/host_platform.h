#pragma once
// The backend seam. host_run (host_run.cpp) is the same on every platform and
// calls these in order; a backend (host/sdl/, host/win32/) implements them and
// owns everything behind host->platform. Each step that can fail logs its own
// line and returns false.
#include "host/host.h"

// Timer period, module paths, command line, pointer image, icon.
bool host_platform_begin(host_t* host);
void host_platform_end(host_t* host);

// Fills host->monitors through host_add_monitor.
void host_platform_enumerate_monitors(host_t* host);

// Window (hidden), pixel format, GL context made current, swap interval.
// x, y, width, height: the client placement.
bool host_platform_open_window(host_t* host, int32_t x, int32_t y, int32_t width, int32_t height);
void host_platform_close_window(host_t* host);

// GL entry points: first as an export of the GL library, then through the
// context's extension lookup. Either may return null.
void* host_platform_gl_export(host_t* host, const char* name);
void* host_platform_gl_extension(host_t* host, const char* name);

void host_platform_open_raw_input(host_t* host);
bool host_platform_open_tablet(host_t* host);
void host_platform_close_tablet(host_t* host);

// host_yield's platform half: show on first call, dispatch messages.
void host_platform_show(host_t* host);
void host_platform_dispatch(host_t* host);
void host_platform_swap(host_t* host);
void host_platform_yield_thread(void);

// Confines the pointer to host->clip_rect (window coordinates) when
// clip_active is set; called again after activation or a move. Release lets
// it go.
void host_platform_apply_confinement(host_t* host);
void host_platform_release_confinement(host_t* host);

// Current client size of the window.
void host_platform_client_size(host_t* host, int32_t* width, int32_t* height);

// Shows a modal error box; returns at once when there is no display.
void host_platform_message_box(const char* caption, const char* text);

// Geometry helpers of the core (host_geometry.cpp), shared with backends.
void host_windowed_placement(int32_t monitor_width, int32_t monitor_height, int32_t* x, int32_t* y, int32_t* width,
                             int32_t* height);
bool host_add_monitor(host_t* host, const char* name, int32_t left, int32_t top, int32_t width, int32_t height);
void host_fit_window_to_pixels(int32_t scale_mode, int32_t area_width, int32_t area_height, int32_t buffer_width,
                               int32_t buffer_height, int32_t* x, int32_t* y);
void host_fit_pixels_to_window(int32_t scale_mode, int32_t area_width, int32_t area_height, int32_t buffer_width,
                               int32_t buffer_height, int32_t* x, int32_t* y);

// Resolves the presenter's 32 entry points; a missing one is fatal.
// `lookup_export` and `lookup_extension` are tried in that order.
typedef void* (*host_gl_lookup)(host_t* host, const char* name);
void host_resolve_presenter(host_t* host, host_gl_lookup lookup_export, host_gl_lookup lookup_extension);
