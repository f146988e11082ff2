// Win32 backend: the monitors, the display modes (fullscreen is a borderless
// window over the monitor) and the windowed placement.
#include <string.h>

#include "host/win32/host_win32.h"

// ---- Monitors ------------------------------------------------------------------

static BOOL CALLBACK host_win32_monitor_found(HMONITOR monitor, HDC, LPRECT rect, LPARAM data)
{
    host_t* host = (host_t*)data;
    // Both monitor arrays are bounded by this limit; returning FALSE ends the enumeration, so
    // further monitors are left out.
    if (host->monitor_count >= HOST_MAX_MONITORS)
        return FALSE;
    MONITORINFOEXA info;
    memset(&info, 0, sizeof info);
    // The larger size tells GetMonitorInfoA that this is the extended record, which is what makes
    // it fill in szDevice.
    info.cbSize = sizeof info;
    const char* name = GetMonitorInfoA(monitor, (MONITORINFO*)&info) ? info.szDevice : "";
    // The handle goes in at the current count before host_add_monitor runs. host_set_fullscreen
    // uses one index for both arrays, so a handle and its monitor entry must keep the same
    // position.
    host->platform->monitor_handles[host->monitor_count] = monitor;
    host_add_monitor(host, name, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top);
    return TRUE;
}

void host_platform_enumerate_monitors(host_t* host)
{
    host->monitor_count = 0;
    EnumDisplayMonitors(nullptr, nullptr, host_win32_monitor_found, (LPARAM)host);
}

// ---- Display modes -------------------------------------------------------------

static void host_win32_save_normal_rect(host_t* host, const WINDOWPLACEMENT* placement)
{
    // rcNormalPosition is the restored rectangle even while the window is maximized or minimized.
    // It is an outer rectangle, frame included, in the workspace coordinates that
    // SetWindowPlacement takes back.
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
    // The flag is stored even without a window, so the choice is remembered. It changes before any
    // window call because those calls can send messages that reach host_win32_on_position, which
    // tests it: on the way out it is already 0 there, so that function does not call back into
    // this one.
    host->fullscreen = on;
    HWND window = host->platform->window;
    if (!window)
        return;
    // Visibility is read first because the style is replaced as a whole below, and WS_VISIBLE has
    // to be carried over by hand.
    const bool visible = IsWindowVisible(window) != 0;
    WINDOWPLACEMENT placement;
    memset(&placement, 0, sizeof placement);
    placement.length = sizeof placement;
    if (on) {
        GetWindowPlacement(window, &placement);
        if (visible) {
            // A maximized window had its normal rectangle saved by host_win32_on_size when it was
            // maximized, so it is only restored here. A hidden window keeps the windowed values
            // stored earlier.
            if (placement.showCmd == SW_SHOWMAXIMIZED)
                ShowWindow(window, SW_RESTORE);
            else
                host_win32_save_normal_rect(host, &placement);
        }
        HMONITOR monitor = MonitorFromWindow(window, MONITOR_DEFAULTTOPRIMARY);
        // Index 0 remains the choice when the window's monitor is not among the enumerated
        // handles.
        int32_t index = 0;
        for (int32_t i = 0; i < host->monitor_count; ++i)
            if (host->platform->monitor_handles[i] == monitor)
                index = i;
        const host_monitor_t* m = &host->monitors[index];
        // The size is noted before the window moves, since host_win32_on_position compares against
        // it and would otherwise take the new borderless window for one resized from outside.
        host->fullscreen_width = m->width;
        host->fullscreen_height = m->height;
        SetWindowPos(window, nullptr, m->left, m->top, m->width, m->height, SWP_NOOWNERZORDER | SWP_FRAMECHANGED);
        SetWindowLongA(window, GWL_STYLE, visible ? WS_VISIBLE : 0);
        // A style change alone does not recompute the frame. This call keeps position and size,
        // and SWP_FRAMECHANGED makes the client area grow over the whole window.
        SetWindowPos(window, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOOWNERZORDER | SWP_FRAMECHANGED);
    } else {
        SetWindowLongA(window, GWL_STYLE, WS_OVERLAPPEDWINDOW | (visible ? WS_VISIBLE : 0));
        // Reading the placement first fills the fields that are not overwritten below, such as the
        // minimized and maximized positions.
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
    // Sizes that arrive before the presenter is ready are not passed on.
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
        // Without a frame the outer and client sizes are equal. A window still wearing its frame
        // halfway through a switch fails this test and is left alone; a frameless 1280 by 720
        // window where 1920 by 1080 was noted goes back to windowed.
        const bool frameless = w == client.right - client.left && h == client.bottom - client.top;
        if (frameless && (w != host->fullscreen_width || h != host->fullscreen_height))
            host_set_fullscreen(host, 0);
    }
    host_platform_apply_confinement(host);
}

// ---- Windowed placement --------------------------------------------------------

// Width and height the frame of a normal window adds to its client area.
static void host_win32_frame_size(int32_t* w, int32_t* h)
{
    // An empty client rectangle grows to the frame alone: -8, -31, 8, 8 would give 16 by 39.
    RECT r = {0, 0, 0, 0};
    AdjustWindowRect(&r, WS_OVERLAPPEDWINDOW | WS_VISIBLE, FALSE);
    *w = r.right - r.left;
    *h = r.bottom - r.top;
}

static bool host_win32_normal_rect(host_t* host, RECT* r)
{
    WINDOWPLACEMENT placement;
    memset(&placement, 0, sizeof placement);
    placement.length = sizeof placement;
    // On failure the output is untouched, and callers fall back to the stored windowed values.
    if (!host->platform->window || !GetWindowPlacement(host->platform->window, &placement))
        return false;
    *r = placement.rcNormalPosition;
    return true;
}

void host_set_client_size(host_t* host, int32_t width, int32_t height)
{
    // The stored windowed size is the outer one. With a 16 by 39 frame, a client area of 800 by
    // 600 is kept as 816 by 639. In fullscreen it is only stored, and takes effect when
    // host_set_fullscreen leaves that mode.
    RECT r = {0, 0, width, height};
    AdjustWindowRect(&r, WS_OVERLAPPEDWINDOW | WS_VISIBLE, FALSE);
    host->windowed_width = r.right - r.left;
    host->windowed_height = r.bottom - r.top;
    if (!host->fullscreen && host->platform->window)
        SetWindowPos(host->platform->window, nullptr, 0, 0, host->windowed_width, host->windowed_height,
                     SWP_NOMOVE | SWP_NOOWNERZORDER | SWP_FRAMECHANGED);
}

static void host_win32_outer_size(host_t* host, int32_t* w, int32_t* h)
{
    RECT r;
    // In fullscreen the window has the monitor's size, so the stored windowed size answers
    // instead.
    if (!host->fullscreen && host_win32_normal_rect(host, &r)) {
        *w = r.right - r.left;
        *h = r.bottom - r.top;
    } else {
        *w = host->windowed_width;
        *h = host->windowed_height;
    }
}

int32_t host_client_width(host_t* host)
{
    int32_t w, h, fw, fh;
    host_win32_outer_size(host, &w, &h);
    host_win32_frame_size(&fw, &fh);
    // This reverses host_set_client_size: an outer width of 816 less a frame of 16 gives 800.
    return w - fw;
}

int32_t host_client_height(host_t* host)
{
    int32_t w, h, fw, fh;
    host_win32_outer_size(host, &w, &h);
    host_win32_frame_size(&fw, &fh);
    return h - fh;
}

void host_set_window_pos(host_t* host, int32_t x, int32_t y)
{
    host->windowed_x = x;
    host->windowed_y = y;
    HWND window = host->platform->window;
    if (host->fullscreen || !window)
        return;
    WINDOWPLACEMENT placement;
    memset(&placement, 0, sizeof placement);
    placement.length = sizeof placement;
    if (!GetWindowPlacement(window, &placement))
        return;
    RECT* r = &placement.rcNormalPosition;
    // The size is taken before left and top are overwritten, so the move keeps it.
    const LONG w = r->right - r->left, h = r->bottom - r->top;
    r->left = x;
    r->top = y;
    r->right = x + w;
    r->bottom = y + h;
    // Only the normal rectangle moves; a maximized window stays maximized and takes the new
    // position once restored.
    SetWindowPlacement(window, &placement);
}

int32_t host_window_x(host_t* host)
{
    RECT r;
    // In fullscreen, or without a readable placement, the answer is the position the window will
    // return to.
    if (!host->fullscreen && host_win32_normal_rect(host, &r))
        return r.left;
    return host->windowed_x;
}

int32_t host_window_y(host_t* host)
{
    RECT r;
    if (!host->fullscreen && host_win32_normal_rect(host, &r))
        return r.top;
    return host->windowed_y;
}
