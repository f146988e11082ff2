// Win32 backend: the window procedure of app_wc, raw mouse input and the
// Wintab tablet. Raw input and Wintab are loaded by name; without them the
// host runs with keyboard and pointer only.
#include <string.h>

#include "host/host_queue.h"
#include "host/win32/host_win32.h"

// ---- Raw input -----------------------------------------------------------------

typedef BOOL(WINAPI* host_register_raw_input_fn)(PCRAWINPUTDEVICE devices, UINT count, UINT size);

// Must run after the window exists, because p->window becomes the target of the registration.
// GetRawInputData is kept even when RegisterRawInputDevices is missing; without a registration no
// WM_INPUT arrives and the pointer is simply not used.
void host_platform_open_raw_input(host_t* host)
{
    host_platform_t* p = host->platform;
    HMODULE user32 = LoadLibraryA("user32.dll");
    if (!user32)
        return;
    host_register_raw_input_fn register_devices =
        host_win32_proc<host_register_raw_input_fn>(user32, "RegisterRawInputDevices");
    p->raw_input_read = host_win32_proc<host_raw_input_read_fn>(user32, "GetRawInputData");
    if (register_devices) {
        RAWINPUTDEVICE mouse;
        mouse.usUsagePage = 1; // generic desktop
        mouse.usUsage = 2;     // mouse
        // RIDEV_INPUTSINK delivers motion even while another program is in front, and it requires
        // a target window. Ordinary mouse messages are not switched off, so WM_MOUSEMOVE and the
        // button messages keep coming beside WM_INPUT.
        mouse.dwFlags = RIDEV_INPUTSINK;
        mouse.hwndTarget = p->window;
        register_devices(&mouse, 1, sizeof mouse);
    }
    // user32 stays loaded by the process itself, so the pointer stays valid.
    FreeLibrary(user32);
}

static void host_win32_raw_input(host_t* host, LPARAM lparam)
{
    host_platform_t* p = host->platform;
    if (!p->raw_input_read)
        return;
    static_assert(sizeof(RAWINPUTHEADER) + sizeof(RAWMOUSE) <= sizeof(RAWINPUT), "raw input record");
#if !defined(_WIN64)
    // A 16-byte header and a 24-byte mouse record add up to 40 bytes.
    static_assert(sizeof(RAWINPUTHEADER) == 16 && sizeof(RAWINPUT) == 40, "raw mouse record on 32-bit x86");
#endif
    RAWINPUT record;
    memset(&record, 0, sizeof record);
    UINT size = sizeof record;
    // The call returns the number of bytes copied, or (UINT)-1 on failure.
    const UINT got = p->raw_input_read((HRAWINPUT)lparam, RID_INPUT, &record, &size, sizeof(RAWINPUTHEADER));
    // The failure value needs its own test: as an unsigned number it is 4294967295 and would pass
    // the length check. The length check comes before the type, so that a short record is never
    // read as a mouse record.
    if (got == (UINT)-1 || got < sizeof(RAWINPUTHEADER) + sizeof(RAWMOUSE) || record.header.dwType != RIM_TYPEMOUSE)
        return;
    host_queue_raw_motion(host, record.data.mouse.lLastX, record.data.mouse.lLastY);
}

// ---- Tablet ----------------------------------------------------------------------
// Wintab's context record and axis, as the public interface lays them out.

enum {
    HOST_WTI_INTERFACE = 1,
    HOST_WTI_DEVICES = 100,
    HOST_DVC_NPRESSURE = 15,
    HOST_WTI_DDCTXS = 400,
    HOST_CXO_MESSAGES = 0x0004,
    HOST_TABLET_PACKET_DATA = 0x5C0, // buttons, x, y, normal pressure
};

// The tablet driver fills and reads this record by byte offset, so the order and width of the
// fields are fixed.
typedef struct host_wt_context_t {
    char name[40];
    UINT options, status, locks, msg_base, device, pkt_rate;
    DWORD pkt_data, pkt_mode, move_mask, btn_dn_mask, btn_up_mask;
    LONG in_org_x, in_org_y, in_org_z, in_ext_x, in_ext_y, in_ext_z;
    LONG out_org_x, out_org_y, out_org_z, out_ext_x, out_ext_y, out_ext_z;
    DWORD sens_x, sens_y, sens_z;
    BOOL sys_mode;
    int sys_org_x, sys_org_y, sys_ext_x, sys_ext_y;
    DWORD sys_sens_x, sys_sens_y;
} host_wt_context_t;
// 40 bytes of name and 33 fields of 4 bytes give 40 + 132 = 172, with no padding. LONG and DWORD
// are 4 bytes on 64-bit Windows too, so the size holds for both builds.
static_assert(sizeof(host_wt_context_t) == 172, "Wintab context record");

typedef struct host_wt_axis_t {
    LONG min, max;
    UINT units;
    DWORD resolution;
} host_wt_axis_t;

// The driver writes just the fields chosen in HOST_TABLET_PACKET_DATA, packed in its own fixed
// order. A bit added there needs its field here in the right place, or WTPacket writes past the
// end of the record.
typedef struct host_wt_packet_t {
    DWORD buttons;
    LONG x, y;
    UINT pressure;
} host_wt_packet_t;

// Succeeds only when all five functions are found. On failure the library and the pointers found
// so far stay in p; host_platform_close_tablet clears such a half-open state.
static bool host_win32_tablet_entry_points(host_platform_t* p)
{
    p->tablet_library = LoadLibraryA("Wintab32.dll");
    if (!p->tablet_library)
        return false;
    p->wt_info = host_win32_proc<host_wt_info_fn>(p->tablet_library, "WTInfoA");
    p->wt_open = host_win32_proc<host_wt_open_fn>(p->tablet_library, "WTOpenA");
    p->wt_close = host_win32_proc<host_wt_close_fn>(p->tablet_library, "WTClose");
    p->wt_enable = host_win32_proc<host_wt_enable_fn>(p->tablet_library, "WTEnable");
    p->wt_packet = host_win32_proc<host_wt_packet_fn>(p->tablet_library, "WTPacket");
    return p->wt_info && p->wt_open && p->wt_close && p->wt_enable && p->wt_packet;
}

bool host_platform_open_tablet(host_t* host)
{
    host_platform_t* p = host->platform;
    if (!host_win32_tablet_entry_points(p))
        return false;
    if (p->wt_info(0, 0, nullptr) == 0)
        return false; // no tablet service
    host_wt_context_t context;
    memset(&context, 0, sizeof context);
    // Starts from the driver's default context, so that the fields not set below, such as the
    // input area, keep values that suit the device.
    p->wt_info(HOST_WTI_DDCTXS, 0, &context);
    host_wt_axis_t pressure;
    memset(&pressure, 0, sizeof pressure);
    p->wt_info(HOST_WTI_DEVICES, HOST_DVC_NPRESSURE, &pressure);
    // The record was zeroed first, so a query that fills nothing leaves 0 here, and
    // host_win32_tablet_packet then reports zero pressure.
    p->tablet_max_pressure = pressure.max;

    context.pkt_data = HOST_TABLET_PACKET_DATA;
    // Asks the driver to post a message for each packet; those messages are what host_window_proc
    // receives as HOST_WIN32_TABLET_PACKET.
    context.options |= HOST_CXO_MESSAGES;
    context.pkt_mode = 0; // absolute
    context.move_mask = HOST_TABLET_PACKET_DATA;
    // Reports the release of the same buttons whose presses are reported, so that no button
    // appears to stay down.
    context.btn_up_mask = context.btn_dn_mask;
    context.out_org_x = 0;
    context.out_org_y = 0;
    // A negative height turns the tablet's y axis downwards, as on screen.
    context.out_ext_x = GetSystemMetrics(SM_CXSCREEN);
    context.out_ext_y = -GetSystemMetrics(SM_CYSCREEN);
    // FALSE opens the context disabled. host_platform_show enables it once the window is visible.
    p->tablet_context = p->wt_open(p->window, &context, FALSE);
    return p->tablet_context != nullptr;
}

// Copes with a tablet that was never opened, was opened halfway or is already closed. The context
// goes first, because wt_close is code inside the library that is freed next. The cleared pointers
// then make host_win32_tablet_packet and host_platform_show skip the tablet.
void host_platform_close_tablet(host_t* host)
{
    host_platform_t* p = host->platform;
    if (!p)
        return;
    if (p->tablet_context && p->wt_close)
        p->wt_close(p->tablet_context);
    p->tablet_context = nullptr;
    if (p->tablet_library)
        FreeLibrary(p->tablet_library);
    p->tablet_library = nullptr;
    p->wt_info = nullptr;
    p->wt_open = nullptr;
    p->wt_close = nullptr;
    p->wt_enable = nullptr;
    p->wt_packet = nullptr;
}

static void host_win32_tablet_packet(host_t* host, WPARAM serial, LPARAM context)
{
    host_platform_t* p = host->platform;
    // Packet messages may still be waiting in the queue after the context is closed; the handle
    // comparison drops them.
    if (!p->tablet_context || (HANDLE)context != p->tablet_context || !p->wt_packet)
        return;
    host_wt_packet_t packet;
    memset(&packet, 0, sizeof packet);
    // The message carries only a serial number. The packet itself is fetched from the driver's
    // queue, and zero means that it is no longer there.
    if (!p->wt_packet(p->tablet_context, (UINT)serial, &packet))
        return;
    // The context scales its output to the size of the screen, so x and y are already screen
    // pixels and need only the shift to client coordinates.
    POINT point = {packet.x, packet.y};
    ScreenToClient(p->window, &point);
    // A device that reports no pressure range gives no pressure rather than
    // a division by zero.
    const float pressure = p->tablet_max_pressure > 0 ? (float)packet.pressure / (float)p->tablet_max_pressure : 0.0f;
    host_queue_tablet(host, point.x, point.y, pressure, packet.buttons);
}

// ---- Window procedure ------------------------------------------------------------

// Shift is told apart by its scan code; control and alt by the extended-key
// flag (bit 24), which marks the right-hand keys.
static int32_t host_win32_sided_vk(WPARAM vk, LPARAM lparam)
{
    const bool extended = (lparam & (1 << 24)) != 0;
    switch (vk) {
    case VK_SHIFT:
        // Bits 16 to 23 of lparam hold the scan code. With lparam 0x00360001 the shift and mask
        // leave 0x36, which maps to VK_RSHIFT; 0x2A maps to VK_LSHIFT.
        return (int32_t)MapVirtualKeyA((UINT)(lparam >> 16) & 0xFFu, MAPVK_VSC_TO_VK_EX);
    case VK_CONTROL:
        return extended ? VK_RCONTROL : VK_LCONTROL;
    case VK_MENU:
        return extended ? VK_RMENU : VK_LMENU;
    default:
        return 0;
    }
}

static int32_t host_win32_extra_button(WPARAM wparam)
{
    return HIWORD(wparam) == XBUTTON1 ? VK_XBUTTON1 : VK_XBUTTON2;
}

// Asks for the pointer's present position instead of unpacking the message, so after a delay the
// newest position is queued and not the one at which the message arose. Movement is ignored while
// the program is inactive.
static void host_win32_pointer_moved(host_t* host)
{
    if (!host->active)
        return;
    POINT point;
    if (!GetCursorPos(&point))
        return;
    ScreenToClient(host->platform->window, &point);
    host_queue_pointer(host, point.x, point.y);
}

// Finds its host through the window's user data, which host_platform_open_window sets after
// creation and host_platform_close_window clears before destruction; messages outside that span
// get default handling. Most cases queue an event or update the host and then still fall through
// to DefWindowProcA. Only WM_CLOSE and WM_SETCURSOR over the client area return early.
LRESULT CALLBACK host_window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    host_t* host = (host_t*)GetWindowLongPtrA(window, GWLP_USERDATA);
    if (!host || !host->platform)
        return DefWindowProcA(window, message, wparam, lparam);
    switch (message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        // The repeat flag in lparam is not tested, so a held key passes on a further press for
        // each automatic repeat. System keys still reach DefWindowProcA below, which keeps
        // combinations such as Alt+F4 working.
        host_queue_key(host, HOST_EVENT_PRESS, (int32_t)wparam, host_win32_sided_vk(wparam, lparam));
        break;
    case WM_KEYUP:
    case WM_SYSKEYUP:
        host_queue_key(host, HOST_EVENT_RELEASE, (int32_t)wparam, host_win32_sided_vk(wparam, lparam));
        break;
    case WM_CHAR:
        host_queue_char(host, (int32_t)(wparam & 0xFF));
        break;
    case WM_LBUTTONDOWN:
        host_queue_key(host, HOST_EVENT_PRESS, VK_LBUTTON, 0);
        break;
    case WM_LBUTTONUP:
        host_queue_key(host, HOST_EVENT_RELEASE, VK_LBUTTON, 0);
        break;
    case WM_LBUTTONDBLCLK:
        // The second press of a double click arrives as this message in place of a button-down, so
        // the sequence is press, release, double click, release.
        host_queue_key(host, HOST_EVENT_DOUBLE_CLICK, VK_LBUTTON, 0);
        break;
    case WM_RBUTTONDOWN:
        host_queue_key(host, HOST_EVENT_PRESS, VK_RBUTTON, 0);
        break;
    case WM_RBUTTONUP:
        host_queue_key(host, HOST_EVENT_RELEASE, VK_RBUTTON, 0);
        break;
    case WM_RBUTTONDBLCLK:
        host_queue_key(host, HOST_EVENT_DOUBLE_CLICK, VK_RBUTTON, 0);
        break;
    case WM_MBUTTONDOWN:
        host_queue_key(host, HOST_EVENT_PRESS, VK_MBUTTON, 0);
        break;
    case WM_MBUTTONUP:
        host_queue_key(host, HOST_EVENT_RELEASE, VK_MBUTTON, 0);
        break;
    case WM_MBUTTONDBLCLK:
        host_queue_key(host, HOST_EVENT_DOUBLE_CLICK, VK_MBUTTON, 0);
        break;
    case WM_XBUTTONDOWN:
        host_queue_key(host, HOST_EVENT_PRESS, host_win32_extra_button(wparam), 0);
        break;
    case WM_XBUTTONUP:
        host_queue_key(host, HOST_EVENT_RELEASE, host_win32_extra_button(wparam), 0);
        break;
    case WM_XBUTTONDBLCLK:
        host_queue_key(host, HOST_EVENT_DOUBLE_CLICK, host_win32_extra_button(wparam), 0);
        break;
    case WM_MOUSEMOVE:
        host_win32_pointer_moved(host);
        break;
    case WM_MOUSEWHEEL:
        // The cast to short keeps the sign: a high word of 0xFF88 is -120 and gives -1.0. Finer
        // wheels give fractions, for example 40 / 120 = 0.33.
        host_queue_wheel(host, (float)(short)HIWORD(wparam) / 120.0f);
        break;
    case WM_INPUT:
        // The record is read here, before DefWindowProcA gets the same message and lets the system
        // clean it up.
        host_win32_raw_input(host, lparam);
        break;
    case HOST_WIN32_TABLET_PACKET:
        host_win32_tablet_packet(host, wparam, lparam);
        break;
    case WM_CLOSE:
        // The window stays; the procedure sees host_yield return 0.
        host->quit_requested = 1;
        return 0;
    case WM_SETCURSOR:
        // Outside the client area the default handling has to choose the pointer, such as the
        // resize arrows on the frame.
        if (LOWORD(lparam) == HTCLIENT) {
            SetCursor(host->platform->pointer_image);
            return 0;
        }
        break;
    case WM_ACTIVATEAPP:
        if (wparam) {
            host->active = 1;
            host->minimized = 0;
            // The clip area belongs to the whole desktop, so it is set again on return and lifted
            // on leaving, which frees the pointer for other programs.
            host_platform_apply_confinement(host);
        } else {
            host->active = 0;
            host_platform_release_confinement(host);
        }
        break;
    case WM_SIZE:
        host_win32_on_size(host, wparam, (int32_t)LOWORD(lparam), (int32_t)HIWORD(lparam));
        break;
    case WM_WINDOWPOSCHANGED:
        // This message must go on to DefWindowProcA, since the default handling of it is what
        // sends WM_SIZE.
        host_win32_on_position(host);
        break;
    case WM_SYSCOMMAND:
        // The system uses the low four bits of the command itself: 0xF022 masked with 0xFFF0 is
        // 0xF020, SC_MINIMIZE.
        if ((wparam & 0xFFF0u) == SC_MINIMIZE)
            host->minimized = 1;
        break;
    default:
        break;
    }
    return DefWindowProcA(window, message, wparam, lparam);
}
