// Win32 backend: paths, timer period, the app_wc window and its messages,
// title and counters. The shell's folder lookup is loaded by name; a machine
// without it still starts. WGL is in host_win32_gl.cpp, monitors and display
// modes in host_win32_display.cpp.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "host/win32/host_win32.h"

#include <mmsystem.h>

static const char host_win32_class_name[] = "app_wc";

enum { HOST_CSIDL_PERSONAL = 0x0005, HOST_CSIDL_COMMON_APPDATA = 0x0023, HOST_CSIDL_FLAG_CREATE = 0x8000 };

typedef HRESULT(WINAPI* host_get_folder_path_fn)(HWND window, int folder, HANDLE token, DWORD flags, LPSTR path);

// Returns 0 when the query fails, which the callers take as a sign to leave the timer period
// alone.
static UINT host_win32_minimum_period(void)
{
    TIMECAPS caps;
    if (timeGetDevCaps(&caps, sizeof caps) != MMSYSERR_NOERROR)
        return 0;
    return caps.wPeriodMin;
}

static void host_win32_read_paths(host_t* host)
{
    host_platform_t* p = host->platform;
    const DWORD n = GetModuleFileNameA(p->instance, host->exe_path, sizeof host->exe_path);
    // On truncation the call returns the buffer's full size, and a path that fits returns less.
    if (n >= sizeof host->exe_path)
        host->exe_path[0] = 0; // cut short: better none than a wrong path
    HMODULE shell = LoadLibraryA("shell32.dll");
    if (shell) {
        host_get_folder_path_fn get_folder_path = host_win32_proc<host_get_folder_path_fn>(shell, "SHGetFolderPathA");
        if (get_folder_path) {
            // The create flag makes the folder if it is missing. The function is not told the
            // buffer's size and may write up to MAX_PATH characters, so both directory arrays must
            // hold that many. A failed lookup leaves an empty string.
            if (FAILED(get_folder_path(nullptr, HOST_CSIDL_PERSONAL | HOST_CSIDL_FLAG_CREATE, nullptr, 0,
                                       host->documents_dir)))
                host->documents_dir[0] = 0;
            if (FAILED(get_folder_path(nullptr, HOST_CSIDL_COMMON_APPDATA | HOST_CSIDL_FLAG_CREATE, nullptr, 0,
                                       host->shared_data_dir)))
                host->shared_data_dir[0] = 0;
        }
        FreeLibrary(shell);
    }
    host->command_line = GetCommandLineA();
}

bool host_platform_begin(host_t* host)
{
    host_platform_t* p = (host_platform_t*)calloc(1, sizeof(host_platform_t));
    if (!p)
        return false;
    // Set before the helpers below run, because they reach the platform record through the host.
    host->platform = p;
    p->timer_period = host_win32_minimum_period();
    if (p->timer_period)
        timeBeginPeriod(p->timer_period);
    p->instance = GetModuleHandleA(nullptr);
    host_win32_read_paths(host);
    // Has to precede host_platform_open_window, which gives the pointer and the icon to the window
    // class.
    host_win32_load_system_arrow(host);
    p->app_icon = LoadIconA(p->instance, MAKEINTRESOURCEA(1));
    return true;
}

// Called from both host_platform_close_window and host_platform_end; clearing the handles keeps
// the second call from destroying them again.
static void host_win32_release_images(host_platform_t* p)
{
    if (p->app_icon)
        DestroyIcon(p->app_icon);
    p->app_icon = nullptr;
    if (p->pointer_image)
        DestroyCursor(p->pointer_image);
    p->pointer_image = nullptr;
}

// Does not destroy the window, so host_platform_close_window has to run first, while the record
// still exists.
void host_platform_end(host_t* host)
{
    host_platform_t* p = host->platform;
    if (!p)
        return;
    host_win32_release_images(p);
    // Released only when the query answers again, as it was raised.
    const UINT period = host_win32_minimum_period();
    if (p->timer_period && period)
        timeEndPeriod(period);
    free(p);
    host->platform = nullptr;
}

// ---- Window ------------------------------------------------------------------

bool host_platform_open_window(host_t* host, int32_t x, int32_t y, int32_t width, int32_t height)
{
    host_platform_t* p = host->platform;
    RECT outer = {x, y, x + width, y + height};
    // The caller gives the size of the client area, and this adds the frame. If the frame takes 16
    // by 39 pixels, a request for 800 by 600 creates a window of 816 by 639. The position is
    // passed on unadjusted and places the outer corner.
    AdjustWindowRect(&outer, WS_OVERLAPPEDWINDOW | WS_VISIBLE, FALSE);

    WNDCLASSEXA wc;
    memset(&wc, 0, sizeof wc);
    wc.cbSize = sizeof wc;
    // CS_OWNDC gives the window one device context for its whole life, which is why
    // p->device_context can be kept for host_platform_swap. Without CS_DBLCLKS the double-click
    // messages would not be sent.
    wc.style = CS_OWNDC | CS_DBLCLKS;
    wc.lpfnWndProc = host_window_proc;
    wc.hInstance = p->instance;
    wc.hIcon = p->app_icon;
    wc.hIconSm = p->app_icon;
    wc.hCursor = p->pointer_image;
    wc.hbrBackground = (HBRUSH)GetStockObject(BLACK_BRUSH);
    wc.lpszClassName = host_win32_class_name;
    p->window_class = RegisterClassExA(&wc);

    p->window = CreateWindowExA(0, host_win32_class_name, nullptr, WS_OVERLAPPEDWINDOW, x, y, outer.right - outer.left,
                                outer.bottom - outer.top, nullptr, nullptr, p->instance, nullptr);
    if (!p->window) {
        host_log(HOST_LOG_ERROR, "Failed to create window.");
        return false;
    }
    p->device_context = GetDC(p->window);
    host->active = 1;
    host->minimized = 0;
    // From here on host_window_proc can find the host; the messages sent during creation got
    // default handling.
    SetWindowLongPtrA(p->window, GWLP_USERDATA, (LONG_PTR)host);
    // The window stays hidden until host_platform_show is called.
    ShowWindow(p->window, SW_HIDE);
    return host_win32_open_gl(host);
}

// Undoes the opening in reverse and also copes with one that stopped halfway. OpenGL goes first,
// while the device context and window still exist, and the class can only be unregistered after
// its window is gone.
void host_platform_close_window(host_t* host)
{
    host_platform_t* p = host->platform;
    if (!p)
        return;
    host_win32_close_gl(host);
    host_win32_release_images(p);
    if (p->device_context)
        ReleaseDC(p->window, p->device_context);
    p->device_context = nullptr;
    if (p->window) {
        // Messages sent while the window goes away find no host any more.
        SetWindowLongPtrA(p->window, GWLP_USERDATA, 0);
        DestroyWindow(p->window);
    }
    p->window = nullptr;
    if (p->window_class)
        UnregisterClassA(host_win32_class_name, p->instance);
    p->window_class = 0;
}

void host_platform_show(host_t* host)
{
    host_platform_t* p = host->platform;
    ShowWindow(p->window, SW_SHOWNORMAL);
    SetActiveWindow(p->window);
    BringWindowToTop(p->window);
    SetForegroundWindow(p->window);
    // The tablet context was opened disabled, so packets start here.
    if (p->tablet_context && p->wt_enable)
        p->wt_enable(p->tablet_context, TRUE);
}

void host_platform_dispatch(host_t* host)
{
    host_platform_t* p = host->platform;
    MSG message;
    // Empties the queue without waiting. p->window is tested on each round, since a handler may
    // have closed the window in the meantime.
    while (p->window && PeekMessageA(&message, p->window, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

void host_platform_swap(host_t* host)
{
    SwapBuffers(host->platform->device_context);
}

void host_platform_yield_thread(void)
{
    // Gives the rest of the time slice to a ready thread and returns at once if there is none.
    Sleep(0);
}

void host_platform_client_size(host_t* host, int32_t* width, int32_t* height)
{
    *width = *height = 0;
    RECT r;
    if (host->platform && host->platform->window && GetClientRect(host->platform->window, &r)) {
        *width = r.right - r.left;
        *height = r.bottom - r.top;
    }
}

void host_platform_message_box(const char* caption, const char* text)
{
    // Unattended runs (the test scripts) set MORVANE_NO_MESSAGE_BOX, so a
    // fatal error ends the process instead of waiting for a click.
    if (GetEnvironmentVariableA("MORVANE_NO_MESSAGE_BOX", nullptr, 0) > 0)
        return;
    MessageBoxA(nullptr, text, caption, MB_OK | MB_ICONERROR);
}

void host_set_title(host_t* host, const char* text)
{
    if (host->platform && host->platform->window)
        SetWindowTextA(host->platform->window, text);
}

// Ticks mean something only as a difference divided by host_counter_frequency: 50000 ticks at
// 10000000 per second are 5 milliseconds.
uint64_t host_counter(host_t*)
{
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return (uint64_t)now.QuadPart;
}

uint64_t host_counter_frequency(host_t*)
{
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return (uint64_t)frequency.QuadPart;
}
