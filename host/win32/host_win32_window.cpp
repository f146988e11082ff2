// Win32 backend: paths, timer period, monitors, the app_wc window, WGL and
// the display modes. OpenGL, the swap-interval extension and the shell's
// folder lookup are loaded by name; a machine without them still starts.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "host/win32/host_win32.h"

#include <mmsystem.h>

static const char host_win32_class_name[] = "app_wc";

enum { HOST_CSIDL_PERSONAL = 0x0005, HOST_CSIDL_COMMON_APPDATA = 0x0023, HOST_CSIDL_FLAG_CREATE = 0x8000 };

typedef HRESULT(WINAPI* host_get_folder_path_fn)(HWND window, int folder, HANDLE token, DWORD flags, LPSTR path);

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
    if (n >= sizeof host->exe_path)
        host->exe_path[0] = 0; // cut short: better none than a wrong path
    HMODULE shell = LoadLibraryA("shell32.dll");
    if (shell) {
        host_get_folder_path_fn get_folder_path = host_win32_proc<host_get_folder_path_fn>(shell, "SHGetFolderPathA");
        if (get_folder_path) {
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
    host->platform = p;
    p->timer_period = host_win32_minimum_period();
    if (p->timer_period)
        timeBeginPeriod(p->timer_period);
    p->instance = GetModuleHandleA(nullptr);
    host_win32_read_paths(host);
    host_win32_load_system_arrow(host);
    p->app_icon = LoadIconA(p->instance, MAKEINTRESOURCEA(1));
    return true;
}

static void host_win32_release_images(host_platform_t* p)
{
    if (p->app_icon)
        DestroyIcon(p->app_icon);
    p->app_icon = nullptr;
    if (p->pointer_image)
        DestroyCursor(p->pointer_image);
    p->pointer_image = nullptr;
}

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

// ---- Monitors ------------------------------------------------------------------

static BOOL CALLBACK host_win32_monitor_found(HMONITOR monitor, HDC, LPRECT rect, LPARAM data)
{
    host_t* host = (host_t*)data;
    if (host->monitor_count >= HOST_MAX_MONITORS)
        return FALSE;
    MONITORINFOEXA info;
    memset(&info, 0, sizeof info);
    info.cbSize = sizeof info;
    const char* name = GetMonitorInfoA(monitor, (MONITORINFO*)&info) ? info.szDevice : "";
    host->platform->monitor_handles[host->monitor_count] = monitor;
    host_add_monitor(host, name, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top);
    return TRUE;
}

void host_platform_enumerate_monitors(host_t* host)
{
    host->monitor_count = 0;
    EnumDisplayMonitors(nullptr, nullptr, host_win32_monitor_found, (LPARAM)host);
}

// ---- Window and GL -------------------------------------------------------------

static bool host_win32_fail(const char* message)
{
    host_log(HOST_LOG_ERROR, message);
    return false;
}

static bool host_win32_open_gl(host_t* host)
{
    host_platform_t* p = host->platform;
    p->gl_library = LoadLibraryA("opengl32.dll");
    if (!p->gl_library)
        return host_win32_fail("Failed to load opengl32.dll");
    p->wgl_get_proc_address = host_win32_proc<host_wgl_get_proc_address_fn>(p->gl_library, "wglGetProcAddress");
    if (!p->wgl_get_proc_address)
        return host_win32_fail("Failed to find wglGetProcAddress");
    p->wgl_create_context = host_win32_proc<host_wgl_create_context_fn>(p->gl_library, "wglCreateContext");
    if (!p->wgl_create_context)
        return host_win32_fail("Failed to find wglCreateContext");
    p->wgl_delete_context = host_win32_proc<host_wgl_delete_context_fn>(p->gl_library, "wglDeleteContext");
    if (!p->wgl_delete_context)
        return host_win32_fail("Failed to find wglDeleteContext");
    p->wgl_make_current = host_win32_proc<host_wgl_make_current_fn>(p->gl_library, "wglMakeCurrent");
    if (!p->wgl_make_current)
        return host_win32_fail("Failed to find wglMakeCurrent");

    PIXELFORMATDESCRIPTOR pfd;
    memset(&pfd, 0, sizeof pfd);
    pfd.nSize = sizeof pfd;
    pfd.nVersion = 1;
    pfd.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    pfd.iPixelType = PFD_TYPE_RGBA;
    pfd.cColorBits = 32;
    pfd.cDepthBits = 24;
    pfd.cStencilBits = 8;
    pfd.iLayerType = PFD_MAIN_PLANE;
    const int format = ChoosePixelFormat(p->device_context, &pfd);
    if (format == 0 || !SetPixelFormat(p->device_context, format, &pfd))
        return host_win32_fail("Failed to set pixel format");

    p->gl_context = p->wgl_create_context(p->device_context);
    if (!p->gl_context)
        return host_win32_fail("Failed to create OpenGL context");
    if (!p->wgl_make_current(p->device_context, p->gl_context))
        return host_win32_fail("Failed to activate OpenGl Context");

    p->wgl_swap_interval = (host_wgl_swap_interval_fn)host_platform_gl_extension(host, "wglSwapIntervalEXT");
    if (p->wgl_swap_interval)
        p->wgl_swap_interval(1);
    return true;
}

bool host_platform_open_window(host_t* host, int32_t x, int32_t y, int32_t width, int32_t height)
{
    host_platform_t* p = host->platform;
    RECT outer = {x, y, x + width, y + height};
    AdjustWindowRect(&outer, WS_OVERLAPPEDWINDOW | WS_VISIBLE, FALSE);

    WNDCLASSEXA wc;
    memset(&wc, 0, sizeof wc);
    wc.cbSize = sizeof wc;
    wc.style = CS_OWNDC | CS_DBLCLKS;
    wc.lpfnWndProc = host_window_proc;
    wc.hInstance = p->instance;
    wc.hIcon = p->app_icon;
    wc.hIconSm = p->app_icon;
    wc.hCursor = p->pointer_image;
    wc.hbrBackground = (HBRUSH)GetStockObject(BLACK_BRUSH);
    wc.lpszClassName = host_win32_class_name;
    p->window_class = RegisterClassExA(&wc);

    p->window = CreateWindowExA(0, host_win32_class_name, nullptr, WS_OVERLAPPEDWINDOW, x, y,
                                outer.right - outer.left, outer.bottom - outer.top, nullptr, nullptr, p->instance,
                                nullptr);
    if (!p->window)
        return host_win32_fail("Failed to create window.");
    p->device_context = GetDC(p->window);
    host->active = 1;
    host->minimized = 0;
    SetWindowLongPtrA(p->window, GWLP_USERDATA, (LONG_PTR)host);
    ShowWindow(p->window, SW_HIDE);
    return host_win32_open_gl(host);
}

void host_platform_close_window(host_t* host)
{
    host_platform_t* p = host->platform;
    if (!p)
        return;
    if (p->gl_context) {
        p->wgl_make_current(nullptr, nullptr);
        p->wgl_delete_context(p->gl_context);
        p->gl_context = nullptr;
    }
    if (p->gl_library)
        FreeLibrary(p->gl_library);
    p->gl_library = nullptr;
    p->wgl_swap_interval = nullptr;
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

// Some drivers answer a missing name with a small number instead of null.
static void* host_win32_valid_proc(PROC proc)
{
    const intptr_t value = (intptr_t)(void*)proc;
    if (value == 0 || value == 1 || value == 2 || value == 3 || value == -1)
        return nullptr;
    return (void*)proc;
}

void* host_platform_gl_export(host_t* host, const char* name)
{
    host_platform_t* p = host->platform;
    return p->gl_library ? (void*)GetProcAddress(p->gl_library, name) : nullptr;
}

void* host_platform_gl_extension(host_t* host, const char* name)
{
    host_platform_t* p = host->platform;
    return p->wgl_get_proc_address ? host_win32_valid_proc(p->wgl_get_proc_address(name)) : nullptr;
}

void host_platform_show(host_t* host)
{
    host_platform_t* p = host->platform;
    ShowWindow(p->window, SW_SHOWNORMAL);
    SetActiveWindow(p->window);
    BringWindowToTop(p->window);
    SetForegroundWindow(p->window);
    if (p->tablet_context && p->wt_enable)
        p->wt_enable(p->tablet_context, TRUE);
}

void host_platform_dispatch(host_t* host)
{
    host_platform_t* p = host->platform;
    MSG message;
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

// ---- Display modes -------------------------------------------------------------

static void host_win32_save_normal_rect(host_t* host, const WINDOWPLACEMENT* placement)
{
    const RECT* r = &placement->rcNormalPosition;
    host->windowed_x = r->left;
    host->windowed_y = r->top;
    host->windowed_width = r->right - r->left;
    host->windowed_height = r->bottom - r->top;
}

// Fullscreen is a borderless window over the monitor, not a mode change.
void host_set_fullscreen(host_t* host, int32_t on)
{
    if (on == host->fullscreen)
        return;
    host->fullscreen = on;
    HWND window = host->platform->window;
    if (!window)
        return;
    const bool visible = IsWindowVisible(window) != 0;
    WINDOWPLACEMENT placement;
    memset(&placement, 0, sizeof placement);
    placement.length = sizeof placement;
    if (on) {
        GetWindowPlacement(window, &placement);
        if (visible) {
            if (placement.showCmd == SW_SHOWMAXIMIZED)
                ShowWindow(window, SW_RESTORE);
            else
                host_win32_save_normal_rect(host, &placement);
        }
        HMONITOR monitor = MonitorFromWindow(window, MONITOR_DEFAULTTOPRIMARY);
        int32_t index = 0;
        for (int32_t i = 0; i < host->monitor_count; ++i)
            if (host->platform->monitor_handles[i] == monitor)
                index = i;
        const host_monitor_t* m = &host->monitors[index];
        host->fullscreen_width = m->width;
        host->fullscreen_height = m->height;
        SetWindowPos(window, nullptr, m->left, m->top, m->width, m->height, SWP_NOOWNERZORDER | SWP_FRAMECHANGED);
        SetWindowLongA(window, GWL_STYLE, visible ? WS_VISIBLE : 0);
        SetWindowPos(window, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOOWNERZORDER | SWP_FRAMECHANGED);
    } else {
        SetWindowLongA(window, GWL_STYLE, WS_OVERLAPPEDWINDOW | (visible ? WS_VISIBLE : 0));
        GetWindowPlacement(window, &placement);
        placement.showCmd = visible ? SW_SHOW : SW_HIDE;
        placement.rcNormalPosition.left = host->windowed_x;
        placement.rcNormalPosition.top = host->windowed_y;
        placement.rcNormalPosition.right = host->windowed_x + host->windowed_width;
        placement.rcNormalPosition.bottom = host->windowed_y + host->windowed_height;
        SetWindowPlacement(window, &placement);
    }
}

void host_win32_on_size(host_t* host, WPARAM kind, int32_t width, int32_t height)
{
    if (kind == SIZE_MAXIMIZED) {
        WINDOWPLACEMENT placement;
        memset(&placement, 0, sizeof placement);
        placement.length = sizeof placement;
        if (GetWindowPlacement(host->platform->window, &placement))
            host_win32_save_normal_rect(host, &placement);
    }
    if (host->presenter_ready)
        quadview_resize(&host->presenter, width, height);
}

// Something outside resized the borderless window (a display change, a
// system command): it becomes a normal window at the windowed placement.
void host_win32_on_position(host_t* host)
{
    HWND window = host->platform->window;
    RECT outer, client;
    if (host->fullscreen && GetWindowRect(window, &outer) && GetClientRect(window, &client)) {
        const int32_t w = outer.right - outer.left, h = outer.bottom - outer.top;
        const bool frameless = w == client.right - client.left && h == client.bottom - client.top;
        if (frameless && (w != host->fullscreen_width || h != host->fullscreen_height))
            host_set_fullscreen(host, 0);
    }
    if (host->clip_active)
        host_win32_apply_confinement(host);
}

void host_set_title(host_t* host, const char* text)
{
    if (host->platform && host->platform->window)
        SetWindowTextA(host->platform->window, text);
}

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
