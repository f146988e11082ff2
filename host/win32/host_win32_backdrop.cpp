// Win32 backdrop: a bg_wc pop-up over the first monitor, painted by its
// class's black brush, kept in place and answered by its owner thread.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#include <stdlib.h>

#include "host/host.h"
#include "host/host_backdrop.h"

// Opening registers the window class, measures the monitor and creates the window over it; the
// handle and the measured rectangle live in one heap record that the caller hands back to the
// other calls. Tending pauses, puts the window back on that rectangle and then dispatches its
// waiting messages. Windows ties a window's messages and its destruction to the thread that
// created it, so opening, tending and closing belong on one thread. A null record is accepted
// after a failed opening: the later calls then do nothing.
static const char host_backdrop_class_name[] = "bg_wc";

struct host_backdrop_t {
    HWND window;
    RECT rect;
};

// First means first in the system's enumeration order, which need not be the primary monitor.
static BOOL CALLBACK host_backdrop_keep_first_monitor(HMONITOR, HDC, LPRECT rect, LPARAM user)
{
    *(RECT*)user = *rect;
    return FALSE; // the first monitor is the only one wanted
}

// The class lives as long as the process: a backdrop opened again finds it
// registered already.
static bool host_backdrop_register_class(HINSTANCE instance)
{
    WNDCLASSA window_class = {};
    window_class.style = CS_OWNDC | CS_DBLCLKS;
    window_class.lpfnWndProc = DefWindowProcA;
    window_class.hInstance = instance;
    window_class.hbrBackground = (HBRUSH)GetStockObject(BLACK_BRUSH);
    window_class.lpszClassName = host_backdrop_class_name;
    return RegisterClassA(&window_class) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

host_backdrop_t* host_backdrop_open(void)
{
    HINSTANCE instance = GetModuleHandleA(nullptr);
    if (!host_backdrop_register_class(instance)) {
        host_logf(HOST_LOG_WARNING, "No backdrop: cannot register its window class (error %lu)",
                  (unsigned long)GetLastError());
        return nullptr;
    }
    host_backdrop_t* backdrop = (host_backdrop_t*)calloc(1, sizeof *backdrop);
    if (!backdrop) {
        host_log(HOST_LOG_WARNING, "No backdrop: out of memory");
        return nullptr;
    }
    // The record was zeroed, so the rectangle stays 0, 0, 0, 0 if no monitor is reported.
    EnumDisplayMonitors(nullptr, nullptr, host_backdrop_keep_first_monitor, (LPARAM)&backdrop->rect);
    const RECT& r = backdrop->rect;
    backdrop->window =
        CreateWindowExA(0, host_backdrop_class_name, nullptr, WS_POPUP | WS_BORDER | WS_SYSMENU | WS_VISIBLE, r.left,
                        r.top, r.right - r.left, r.bottom - r.top, nullptr, nullptr, instance, nullptr);
    if (!backdrop->window) {
        host_logf(HOST_LOG_WARNING, "No backdrop: cannot create its window (error %lu)", (unsigned long)GetLastError());
        free(backdrop);
        return nullptr;
    }
    return backdrop;
}

void host_backdrop_tend(host_backdrop_t* backdrop, int32_t ms)
{
    if (!backdrop)
        return;
    // A negative pause must not reach Sleep: -1 cast to DWORD is INFINITE. Sleeping first lets
    // this same call handle the messages that arrived meanwhile.
    if (ms > 0)
        Sleep((DWORD)ms);
    const RECT& r = backdrop->rect;
    MoveWindow(backdrop->window, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
    MSG message;
    // The window filter leaves messages for the thread's other windows in the queue.
    while (PeekMessageA(&message, backdrop->window, 0, 0, PM_REMOVE))
        DispatchMessageA(&message);
}

void host_backdrop_raise(host_backdrop_t* backdrop)
{
    if (!backdrop)
        return;
    SetForegroundWindow(backdrop->window);
    BringWindowToTop(backdrop->window);
}

void host_backdrop_close(host_backdrop_t* backdrop)
{
    if (!backdrop)
        return;
    DestroyWindow(backdrop->window);
    free(backdrop);
}
