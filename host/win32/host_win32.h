#pragma once
// State of the Win32 backend behind host->platform. Every entry point that
// is loaded by name is a WINAPI (__stdcall) function on 32-bit x86, so each
// pointer type here carries that convention.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include "host/host_platform.h"

typedef PROC(WINAPI* host_wgl_get_proc_address_fn)(LPCSTR name);
typedef HGLRC(WINAPI* host_wgl_create_context_fn)(HDC dc);
typedef BOOL(WINAPI* host_wgl_delete_context_fn)(HGLRC context);
typedef BOOL(WINAPI* host_wgl_make_current_fn)(HDC dc, HGLRC context);
typedef BOOL(WINAPI* host_wgl_swap_interval_fn)(int interval);
typedef UINT(WINAPI* host_raw_input_read_fn)(HRAWINPUT input, UINT command, LPVOID data, PUINT size, UINT header_size);

// Wintab, as the public interface declares it.
typedef UINT(WINAPI* host_wt_info_fn)(UINT category, UINT index, LPVOID output);
typedef HANDLE(WINAPI* host_wt_open_fn)(HWND window, LPVOID context, BOOL enable);
typedef BOOL(WINAPI* host_wt_close_fn)(HANDLE context);
typedef BOOL(WINAPI* host_wt_enable_fn)(HANDLE context, BOOL enable);
typedef BOOL(WINAPI* host_wt_packet_fn)(HANDLE context, UINT serial, LPVOID packet);

enum { HOST_WIN32_TABLET_PACKET = 0x7FF0 };

struct host_platform_t {
    HINSTANCE instance;
    HWND window;
    HDC device_context;
    HICON app_icon;
    HCURSOR pointer_image;
    ATOM window_class;
    UINT timer_period; // 0 when the period was not raised
    HMONITOR monitor_handles[HOST_MAX_MONITORS];
    // GL
    HMODULE gl_library;
    HGLRC gl_context;
    host_wgl_get_proc_address_fn wgl_get_proc_address;
    host_wgl_create_context_fn wgl_create_context;
    host_wgl_delete_context_fn wgl_delete_context;
    host_wgl_make_current_fn wgl_make_current;
    host_wgl_swap_interval_fn wgl_swap_interval;
    // Input
    host_raw_input_read_fn raw_input_read;
    // Tablet
    HMODULE tablet_library;
    HANDLE tablet_context;
    int32_t tablet_max_pressure;
    host_wt_info_fn wt_info;
    host_wt_open_fn wt_open;
    host_wt_close_fn wt_close;
    host_wt_enable_fn wt_enable;
    host_wt_packet_fn wt_packet;
};

// The window procedure of app_wc (host_win32_input.cpp).
LRESULT CALLBACK host_window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
// Window-geometry reactions routed from the window procedure
// (host_win32_display.cpp).
void host_win32_on_size(host_t* host, WPARAM kind, int32_t width, int32_t height);
void host_win32_on_position(host_t* host);
// The pointer image from the system arrow, taken when the host starts.
void host_win32_load_system_arrow(host_t* host);
// The pixel format and the GL context on the window's device context, made
// current, swap interval 1 where the extension exists; false with one log
// line (host_win32_gl.cpp). Closing releases the context and the library.
bool host_win32_open_gl(host_t* host);
void host_win32_close_gl(host_t* host);
// Reads `name` from `module` as a function pointer of type T.
template <typename T> T host_win32_proc(HMODULE module, const char* name)
{
    return reinterpret_cast<T>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}
