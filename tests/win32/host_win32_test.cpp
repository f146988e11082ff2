// The Win32 backend inside a real host_run (under Wine in CI): window class
// and modes, the window procedure's translation of messages into events,
// the pointer image, the GL lookup seam and the DirectSound device.
#include <gtest/gtest.h>

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "display/gl_loader.h"
#include "host/host.h"
#include "host/host_arrow.h"
#include "host/win32/host_win32.h"

namespace {

// Runs the bodies of the HostWin32 tests as the procedure of a real host_run, so that window,
// pointer and sound device can be checked while the host is alive. run_host puts a body and a list
// of log lines into one run_state, which reaches both collect_line and run_body as their user
// pointer. A typical body yields once to get its window shown, empties the event queue with take,
// sends window messages straight to the window procedure and compares what take returns next. The
// raw input and tablet tests put their own functions into host->platform and take them out again
// before the body ends. The resource test at the end needs no host.
struct run_state {
    std::function<void(host_t*)> body;
    std::vector<std::string> lines;
};

// push_back builds a std::string from the message, so the stored line does not depend on the
// caller's buffer after the return.
void collect_line(int32_t, const char* message, void* user)
{
    ((run_state*)user)->lines.push_back(message);
}

int32_t run_body(host_t* host, void* user)
{
    ((run_state*)user)->body(host);
    // A value that neither success nor failure would give by chance: the first test expects
    // host_run to hand it back.
    return 7;
}

// Runs `body` inside host_run and returns the log lines.
std::vector<std::string> run_host(std::function<void(host_t*)> body, int32_t* result = nullptr)
{
    run_state state;
    state.body = std::move(body);
    // Set before host_run, so that the start line is caught as the first entry of the list.
    host_log_set_sink(collect_line, &state);
    const int32_t r = host_run(run_body, &state);
    // The sink holds the address of the local state. It must be detached before this function
    // returns, or a later log line would go into a dead vector.
    host_log_set_sink(nullptr, nullptr);
    if (result)
        *result = r;
    return state.lines;
}

// Drains the queue into a vector of its own, so a test can keep the events while it makes further
// host calls. A count of zero gives an empty vector. Tests also call it just to throw away what
// showing the window has queued.
std::vector<host_event_t> take(host_t* host)
{
    int32_t count = 0;
    const host_event_t* events = host_take_events(host, &count);
    return std::vector<host_event_t>(events, events + count);
}

HWND window_of(host_t* host)
{
    return host->platform->window;
}

// Key messages as the system builds them: scan code in bits 16-23, the
// extended-key flag in bit 24.
LPARAM key_lparam(UINT scan, bool extended)
{
    // Bit 0 is a repeat count of one. Scan code 0x1D with the extended flag gives 0x011D0001.
    return (LPARAM)(1u | scan << 16 | (extended ? 1u << 24 : 0u));
}

TEST(HostWin32, RunFramesTheProcedureWithLogLinesAndLeavesAHiddenWindow)
{
    int32_t result = 0;
    bool visible = true;
    char class_name[32] = {};
    const auto lines = run_host(
        [&](host_t* host) {
            // Read inside the body, while the window exists; the captured variables carry the
            // answers out to the checks after host_run.
            visible = IsWindowVisible(window_of(host)) != 0;
            GetClassNameA(window_of(host), class_name, sizeof class_name);
        },
        &result);
    EXPECT_EQ(result, 7);
    EXPECT_FALSE(visible); // never yielded: never shown
    EXPECT_STREQ(class_name, "app_wc");
    ASSERT_GE(lines.size(), 2u);
    // rfind with position 0 can match only at the start, so this is a test for a prefix.
    EXPECT_EQ(lines.front().rfind("Application started ", 0), 0u);
    EXPECT_EQ(lines.back().rfind("Application terminated ", 0), 0u);
    // Time and date change from run to run, so only the length is compared with a sample of the
    // same fixed format.
    EXPECT_EQ(lines.back().size(), std::string("Application terminated 00:00:00 2000-01-01.").size());
}

TEST(HostWin32, FirstYieldShowsABorderlessWindowOverTheMonitor)
{
    run_host([](host_t* host) {
        // ASSERT_EQ returns from this lambda only. run_body still returns 7 and run_host still
        // detaches its sink.
        ASSERT_EQ(host_yield(host), 1);
        HWND window = window_of(host);
        EXPECT_TRUE(IsWindowVisible(window));
        const LONG style = GetWindowLongA(window, GWL_STYLE);
        // Zero means that none of the bits in the mask is set, so a lone border or dialog frame
        // would fail here too.
        EXPECT_EQ(style & (WS_CAPTION | WS_THICKFRAME | WS_SYSMENU), 0);
        RECT r;
        GetWindowRect(window, &r);
        EXPECT_EQ(r.left, host->monitors[0].left);
        EXPECT_EQ(r.top, host->monitors[0].top);
        EXPECT_EQ(r.right - r.left, host->fullscreen_width);
        EXPECT_EQ(r.bottom - r.top, host->fullscreen_height);
        EXPECT_EQ(host->fullscreen_width, host->monitors[0].width);
    });
}

TEST(HostWin32, WindowedModeUsesTheStoredPlacementWithAFrame)
{
    run_host([](host_t* host) {
        host_yield(host);
        const int32_t w = host->monitors[0].width, h = host->monitors[0].height;
        host_set_fullscreen(host, 0);
        // Gives the host a turn after the mode switch, before style and placement are read.
        host_yield(host);
        HWND window = window_of(host);
        // WS_OVERLAPPEDWINDOW is a group of bits; comparing with the whole mask demands all of
        // them, not just one.
        EXPECT_EQ(GetWindowLongA(window, GWL_STYLE) & WS_OVERLAPPEDWINDOW, WS_OVERLAPPEDWINDOW);
        WINDOWPLACEMENT placement = {};
        // GetWindowPlacement requires the length field to be filled in before the call.
        placement.length = sizeof placement;
        GetWindowPlacement(window, &placement);
        // The placement starts as the client placement of the first monitor.
        EXPECT_EQ(placement.rcNormalPosition.left, (w - (w - w / 6)) / 2);
        // The placement leaves out a sixth of each side and is centred across. On a 1920 by 1080
        // monitor that is 1920 - 320 = 1600 wide and 1080 - 180 = 900 high, with the left edge at
        // (1920 - 1600) / 2 = 160.
        EXPECT_EQ(placement.rcNormalPosition.right - placement.rcNormalPosition.left, w - w / 6);
        EXPECT_EQ(placement.rcNormalPosition.bottom - placement.rcNormalPosition.top, h - h / 6);
        EXPECT_EQ(host_window_x(host), placement.rcNormalPosition.left);
    });
}

TEST(HostWin32, ResizingTheBorderlessWindowFromOutsideMakesItWindowed)
{
    run_host([](host_t* host) {
        host_yield(host);
        // SWP_NOMOVE makes the two zeros for the position count for nothing; only the size
        // changes. The call goes round the host's own functions, as a resize by the system or
        // another program would.
        SetWindowPos(window_of(host), nullptr, 0, 0, 640, 480, SWP_NOMOVE | SWP_NOZORDER);
        host_yield(host);
        EXPECT_EQ(host->fullscreen, 0);
        EXPECT_NE(GetWindowLongA(window_of(host), GWL_STYLE) & WS_CAPTION, 0);
    });
}

TEST(HostWin32, SidedModifiersFollowTheGenericKey)
{
    run_host([](host_t* host) {
        host_yield(host);
        take(host);
        HWND window = window_of(host);
        // Both Shift keys arrive as VK_SHIFT without the extended flag, so the scan code alone
        // tells right from left. Control and Alt are told apart by the extended flag instead.
        const UINT right_shift_scan = MapVirtualKeyA(VK_RSHIFT, MAPVK_VK_TO_VSC);
        SendMessageA(window, WM_KEYDOWN, VK_SHIFT, key_lparam(right_shift_scan, false));
        // Bits 30 and 31 mark a key that was down and is now going up, as in a real WM_KEYUP.
        SendMessageA(window, WM_KEYUP, VK_CONTROL, key_lparam(0x1D, true) | (LPARAM)0xC0000000u);
        SendMessageA(window, WM_SYSKEYDOWN, VK_MENU, key_lparam(0x38, false));
        SendMessageA(window, WM_KEYDOWN, 0xE7, key_lparam(0, false));
        SendMessageA(window, WM_KEYDOWN, VK_ESCAPE, key_lparam(1, false));
        const auto events = take(host);
        struct expected_event {
            int32_t kind, code;
        };
        // Each modifier message yields two events, first the generic code and then the sided one:
        // right Shift gives 11 and 124, right Control 12 and 126, left Alt 13 and 127. The other
        // two messages yield one each, and 0xE7 arrives as a press with code -1 instead of being
        // dropped. Five messages thus make 3 * 2 + 2 = 8 events.
        const expected_event expected[] = {
            {HOST_EVENT_PRESS, 11},   {HOST_EVENT_PRESS, 124},
            {HOST_EVENT_RELEASE, 12}, {HOST_EVENT_RELEASE, 126},
            {HOST_EVENT_PRESS, 13},   {HOST_EVENT_PRESS, 127},
            {HOST_EVENT_PRESS, -1},   {HOST_EVENT_PRESS, HOST_KEY_ESCAPE},
        };
        // Must stop the body on a mismatch, because the loop indexes both arrays by the same i.
        ASSERT_EQ(events.size(), sizeof expected / sizeof expected[0]);
        for (size_t i = 0; i < events.size(); ++i) {
            EXPECT_EQ(events[i].kind, expected[i].kind) << i;
            EXPECT_EQ(events[i].data.i[0], expected[i].code) << i;
        }
    });
}

TEST(HostWin32, ButtonsCharactersAndWheelBecomeEvents)
{
    run_host([](host_t* host) {
        host_yield(host);
        HWND window = window_of(host);
        take(host);
        SendMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, 0);
        // Windows sends this message in place of the second button-down of a double click, so it
        // has to produce an event of its own.
        SendMessageA(window, WM_RBUTTONDBLCLK, MK_RBUTTON, 0);
        SendMessageA(window, WM_MBUTTONUP, 0, 0);
        SendMessageA(window, WM_XBUTTONDOWN, MAKEWPARAM(0, XBUTTON2), 0);
        SendMessageA(window, WM_CHAR, 0x1E9, 0); // only the low byte counts
        SendMessageA(window, WM_MOUSEWHEEL, MAKEWPARAM(0, 120), 0);
        SendMessageA(window, WM_MOUSEWHEEL, MAKEWPARAM(0, 120), 0);
        SendMessageA(window, WM_MOUSEWHEEL, MAKEWPARAM(0, 120), 0);
        const auto events = take(host);
        // Eight messages make six events, because the three wheel messages in a row merge into
        // one.
        ASSERT_EQ(events.size(), 6u);
        EXPECT_EQ(events[0].kind, HOST_EVENT_PRESS);
        EXPECT_EQ(events[0].data.i[0], 1);
        EXPECT_EQ(events[1].kind, HOST_EVENT_DOUBLE_CLICK);
        EXPECT_EQ(events[1].data.i[0], 2);
        EXPECT_EQ(events[2].kind, HOST_EVENT_RELEASE);
        EXPECT_EQ(events[2].data.i[0], 4);
        EXPECT_EQ(events[3].data.i[0], 6);
        EXPECT_EQ(events[4].kind, HOST_EVENT_CHAR);
        // 0x1E9 cut to its low byte is 0xE9.
        EXPECT_EQ(events[4].data.i[0], 0xE9);
        EXPECT_EQ(events[5].kind, HOST_EVENT_WHEEL);
        // 120 is one wheel notch, so 3 * 120 / 120 = 3.0.
        EXPECT_FLOAT_EQ(events[5].data.f[0], 3.0f);
    });
}

TEST(HostWin32, CloseRequestKeepsTheWindowAndEndsTheLoop)
{
    run_host([](host_t* host) {
        host_yield(host);
        // Posted, not sent: the message waits in the thread's queue until the next host_yield
        // fetches it, so that yield is the one that must return 0.
        PostMessageA(window_of(host), WM_CLOSE, 0, 0);
        EXPECT_EQ(host_yield(host), 0);
        // The default handling of WM_CLOSE destroys the window, so a window that still exists
        // shows that the request was only noted.
        EXPECT_TRUE(IsWindow(window_of(host)));
        // Withdraws the noted request; without this call the loop could not go on, and the next
        // yield is expected to return 1 again.
        host_cancel_quit(host);
        EXPECT_EQ(host_yield(host), 1);
    });
}

TEST(HostWin32, InactiveApplicationQueuesNothingAndActivationEndsMinimized)
{
    run_host([](host_t* host) {
        host_yield(host);
        HWND window = window_of(host);
        take(host);
        SendMessageA(window, WM_ACTIVATEAPP, FALSE, 0);
        EXPECT_EQ(host->active, 0);
        SendMessageA(window, WM_KEYDOWN, VK_SPACE, key_lparam(0x39, false));
        EXPECT_TRUE(take(host).empty());
        // Set by hand, without minimizing the window, so that only the activation message can be
        // what clears it.
        host->minimized = 1;
        SendMessageA(window, WM_ACTIVATEAPP, TRUE, 0);
        EXPECT_EQ(host->active, 1);
        EXPECT_EQ(host->minimized, 0);
    });
}

// Width and height of a pointer's image (a monochrome mask holds two images).
SIZE pointer_size(HCURSOR pointer)
{
    SIZE size = {0, 0};
    ICONINFO info = {};
    // A null pointer or a failed query gives 0 by 0, which callers can tell from a real image.
    if (!pointer || !GetIconInfo(pointer, &info))
        return size;
    BITMAP bm = {};
    GetObjectA(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof bm, &bm);
    size.cx = bm.bmWidth;
    size.cy = info.hbmColor ? bm.bmHeight : bm.bmHeight / 2;
    // GetIconInfo creates new bitmaps for the caller, who has to delete them. For a monochrome
    // pointer hbmColor is null and the two masks lie one above the other, so a bitmap height of 64
    // means a pointer height of 32.
    if (info.hbmColor)
        DeleteObject(info.hbmColor);
    if (info.hbmMask)
        DeleteObject(info.hbmMask);
    return size;
}

TEST(HostWin32, StartsWithAPointerReadFromTheSystemArrow)
{
    const SIZE arrow = pointer_size(LoadCursorA(nullptr, (LPCSTR)IDC_ARROW));
    // Rules out a failed query first: with a size of zero the comparison below would mean nothing.
    ASSERT_GT(arrow.cx, 0);
    run_host([&](host_t* host) {
        const SIZE own = pointer_size(host->platform->pointer_image);
        // The host's pointer is square, with the longer side of the system arrow as its edge.
        EXPECT_EQ(own.cx, arrow.cx > arrow.cy ? arrow.cx : arrow.cy);
        EXPECT_NE(own.cx, HOST_ARROW_HEIGHT); // not the built-in image
    });
}

TEST(HostWin32, PointerImagesAreSquareAndNoneHidesThePointer)
{
    run_host([](host_t* host) {
        ASSERT_NE(host->platform->pointer_image, nullptr); // the system arrow or the built-in one
        std::vector<uint32_t> pixels(20 * 10, 0xFF0000FFu);
        host_set_pointer_image(host, 20, 10, pixels.data(), 3, 4);
        ICONINFO info = {};
        ASSERT_TRUE(GetIconInfo(host->platform->pointer_image, &info));
        BITMAP bm = {};
        GetObjectA(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof bm, &bm);
        // The longer side of the 20 by 10 picture becomes the width of the pointer.
        EXPECT_EQ(bm.bmWidth, 20);
        EXPECT_EQ(info.xHotspot, 3u);
        EXPECT_EQ(info.yHotspot, 4u);
        // FALSE marks a cursor rather than an icon; only a cursor has a hot spot of its own, an
        // icon's is always its centre.
        EXPECT_FALSE(info.fIcon);
        if (info.hbmColor)
            DeleteObject(info.hbmColor);
        if (info.hbmMask)
            DeleteObject(info.hbmMask);
        // Zero size and no pixels ask for no pointer at all, which the platform state shows as a
        // null image.
        host_set_pointer_image(host, 0, 0, nullptr, 0, 0);
        EXPECT_EQ(host->platform->pointer_image, nullptr);
    });
}

TEST(HostWin32, GlLookupFindsCoreAndExtensionEntryPoints)
{
    run_host([](host_t*) {
        EXPECT_NE(gl_loader_lookup("glClear"), nullptr);        // an opengl32.dll export
        // wglGetProcAddress works only with a current GL context, so this also shows that the host
        // has one before the first yield.
        EXPECT_NE(gl_loader_lookup("glCreateShader"), nullptr); // through wglGetProcAddress
        // An unknown name has to give null, so that callers can detect a missing function.
        EXPECT_EQ(gl_loader_lookup("glNoSuchFunction"), nullptr);
    });
}

TEST(HostWin32, PresentWhileMinimizedDoesNothing)
{
    run_host([](host_t* host) {
        host_yield(host);
        // SendMessageA returns only after the window procedure has handled the command, so the
        // flag can be read at once, without a yield.
        SendMessageA(window_of(host), WM_SYSCOMMAND, SC_MINIMIZE, 0);
        EXPECT_EQ(host->minimized, 1);
        const uint32_t pixel = 0xFFFFFFFFu;
        host_present(host, &pixel, 1, 1, 0xFFFFFF, 0); // must neither draw nor swap
    });
}

// ---- Raw input and tablet through stand-in entry points ---------------------------

int raw_reads = 0;

// Takes the place of GetRawInputData and keeps its rules: (UINT)-1 for failure, otherwise the
// number of bytes written. It accepts only a request for the whole record with a buffer of at
// least sizeof(RAWINPUT). The input handle is no real handle but a selector: 99 gives a keyboard
// record, any other value a mouse record.
UINT WINAPI fake_raw_input_read(HRAWINPUT input, UINT command, LPVOID data, PUINT size, UINT header_size)
{
    ++raw_reads;
    if (command != RID_INPUT || header_size != sizeof(RAWINPUTHEADER) || *size < sizeof(RAWINPUT))
        return (UINT)-1;
    RAWINPUT* record = (RAWINPUT*)data;
    memset(record, 0, sizeof *record);
    record->header.dwType = (DWORD)(intptr_t)input == 99 ? RIM_TYPEKEYBOARD : RIM_TYPEMOUSE;
    record->header.dwSize = sizeof *record;
    record->data.mouse.lLastX = 40;
    record->data.mouse.lLastY = -20;
    return sizeof *record;
}

TEST(HostWin32, RawMouseMotionMergesIntoOneEventEvenWhileInactive)
{
    run_host([](host_t* host) {
        host_yield(host);
        HWND window = window_of(host);
        host->platform->raw_input_read = fake_raw_input_read;
        take(host);
        SendMessageA(window, WM_INPUT, RIM_INPUT, (LPARAM)1);
        SendMessageA(window, WM_INPUT, RIM_INPUT, (LPARAM)99); // a keyboard record: nothing
        SendMessageA(window, WM_ACTIVATEAPP, FALSE, 0);
        // RIM_INPUTSINK marks input that arrives while the application is in the background.
        // Unlike key presses, this motion must still be counted.
        SendMessageA(window, WM_INPUT, RIM_INPUTSINK, (LPARAM)2);
        host->active = 1;
        const auto events = take(host);
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].kind, HOST_EVENT_MOTION);
        // The two mouse records of (40, -20) add up to (80, -40) and come out as (0.2, -0.1),
        // which is 400 counts to one unit.
        EXPECT_FLOAT_EQ(events[0].data.f[0], 0.2f);
        EXPECT_FLOAT_EQ(events[0].data.f[1], -0.1f);
        host->platform->raw_input_read = nullptr;
    });
}

HANDLE const fake_tablet = (HANDLE)(intptr_t)0x5151;

// Takes the place of WTPacket: it copies the packet for a serial number and returns FALSE if there
// is none, here for serial 0 or a foreign context. The four 32-bit words must stay in the order
// buttons, x, y, pressure, because the receiver reads them by position.
BOOL WINAPI fake_wt_packet(HANDLE context, UINT serial, LPVOID packet)
{
    if (context != fake_tablet || serial == 0)
        return FALSE;
    const uint32_t words[4] = {0x5u, 300u, 200u, 1023u}; // buttons 1 and 3, x, y, pressure
    memcpy(packet, words, sizeof words);
    return TRUE;
}

TEST(HostWin32, TabletPacketsBecomeTabletEventsInClientCoordinates)
{
    run_host([](host_t* host) {
        host_yield(host);
        HWND window = window_of(host);
        host_platform_t* p = host->platform;
        // Kept so that the host gets its own context back at the end of the body and is not left
        // with the made-up handle.
        HANDLE real_context = p->tablet_context;
        p->tablet_context = fake_tablet;
        p->wt_packet = fake_wt_packet;
        p->tablet_max_pressure = 1023;
        take(host);
        SendMessageA(window, HOST_WIN32_TABLET_PACKET, 7, (LPARAM)fake_tablet);
        SendMessageA(window, HOST_WIN32_TABLET_PACKET, 0, (LPARAM)fake_tablet);      // not delivered
        SendMessageA(window, HOST_WIN32_TABLET_PACKET, 7, (LPARAM)(intptr_t)0x1234); // another context
        const auto events = take(host);
        ASSERT_EQ(events.size(), 1u);
        // The packet carries screen coordinates, while the event is relative to the client area.
        // With the client area at (0, 0) the event holds 300 and 200; at (8, 30) it would hold 292
        // and 170.
        POINT origin = {0, 0};
        ClientToScreen(window, &origin);
        EXPECT_EQ(events[0].kind, HOST_EVENT_TABLET);
        EXPECT_EQ(events[0].data.i[0], 300 - origin.x);
        EXPECT_EQ(events[0].data.i[1], 200 - origin.y);
        // The pressure is divided by the maximum set above: 1023 / 1023 = 1.0.
        EXPECT_FLOAT_EQ(events[0].data.f[2], 1.0f);
        // The button word 0x5 has bits 0 and 2 set, which come out as the separate flags 1, 0, 1.
        EXPECT_EQ(events[0].data.i[3], 1);
        EXPECT_EQ(events[0].data.i[4], 0);
        EXPECT_EQ(events[0].data.i[5], 1);
        p->tablet_context = real_context;
        p->wt_packet = nullptr;
    });
}

// ---- DirectSound ------------------------------------------------------------------

void count_frames(int16_t* samples, int32_t frames, void* user)
{
    // Samples are interleaved stereo, hence two for each frame. Bit 6 of the index flips the sign
    // every 64 samples, that is every 32 frames, which gives a square wave.
    for (int32_t i = 0; i < frames * 2; ++i)
        samples[i] = (int16_t)((i & 64) ? 3000 : -3000);
    *(volatile int32_t*)user += frames;
}

TEST(HostWin32, DirectSoundStreamCallsTheCallbackInHalves)
{
    run_host([](host_t* host) {
        if (!host->sound.device)
            GTEST_SKIP() << "no DirectSound output device here";
        volatile int32_t frames = 0;
        host_sound_open(host, 5840, count_frames, (void*)&frames);
        ASSERT_NE(host->sound.buffer, nullptr);
        const DWORD start = GetTickCount();
        // Waits for three halves, 8760 frames, but for three seconds at most, so that a silent
        // device cannot hang the test. The unsigned subtraction stays right even when the tick
        // count wraps round to zero.
        while (sys_atomic_load(&frames) < 3 * 2920 && GetTickCount() - start < 3000)
            Sleep(10);
        host_sound_set_volume(host, 0.5f);
        // DirectSound counts volume in hundredths of a decibel: 2000 * log10(0.5) is about -602.
        EXPECT_EQ(host->sound.stream_volume, -602);
        // Closes the stream before the last checks and before frames, a local that the callback
        // writes to, goes out of scope.
        host_sound_open(host, 0, nullptr, nullptr);
        EXPECT_GE(sys_atomic_load(&frames), 3 * 2920);
        // The 5840 frames are filled in two halves of 2920, so the total must be a whole multiple
        // of one half.
        EXPECT_EQ(sys_atomic_load(&frames) % 2920, 0);
    });
}

} // namespace

namespace {

// The demo reads its content this way: type "DATA", numeric id, own module.
TEST(HostWin32Resources, DataResourcesAreFoundByTypeAndId)
{
    // A null module means the running executable, so the resource has to be linked into the test
    // program itself.
    HRSRC found = FindResourceA(nullptr, MAKEINTRESOURCEA(127), "DATA");
    ASSERT_NE(found, nullptr);
    HGLOBAL loaded = LoadResource(nullptr, found);
    ASSERT_NE(loaded, nullptr);
    const DWORD size = SizeofResource(nullptr, found);
    const char* bytes = (const char*)LockResource(loaded);
    ASSERT_NE(bytes, nullptr);
    // Resource data has no terminating zero, so the string is built with the size from
    // SizeofResource.
    EXPECT_EQ(std::string(bytes, size), "Morvane resource fixture\n");
    EXPECT_EQ(FindResourceA(nullptr, MAKEINTRESOURCEA(128), "DATA"), nullptr);
}

} // namespace
