// Linux backdrop on X11. SDL's video may only be used on the main thread and
// the backdrop lives on its own thread, so this file talks to the X server
// through Xlib on a display connection of its own. That connection belongs
// to the owner thread alone: a raise asked for by another thread only sets
// a flag and wakes the owner, which does the Xlib calls in its next tend.
// Without an X server (no DISPLAY, a Wayland-only session) there is no
// backdrop.
#include <stdlib.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xinerama.h>

#include "host/host.h"
#include "host/host_backdrop.h"
#include "host/sys.h"

struct host_backdrop_t {
    Display* display;
    Window window;
    int32_t x, y, width, height;
    sys_signal_t wake; // raised with raise_requested
    volatile int32_t raise_requested;
};

// The first Xinerama screen, or the whole X screen when there is none.
static void host_backdrop_first_monitor(host_backdrop_t* backdrop)
{
    Display* display = backdrop->display;
    backdrop->x = 0;
    backdrop->y = 0;
    backdrop->width = DisplayWidth(display, DefaultScreen(display));
    backdrop->height = DisplayHeight(display, DefaultScreen(display));
    int event_base = 0, error_base = 0, count = 0;
    if (!XineramaQueryExtension(display, &event_base, &error_base) || !XineramaIsActive(display))
        return;
    XineramaScreenInfo* screens = XineramaQueryScreens(display, &count);
    if (screens && count > 0) {
        backdrop->x = screens[0].x_org;
        backdrop->y = screens[0].y_org;
        backdrop->width = screens[0].width;
        backdrop->height = screens[0].height;
    }
    if (screens)
        XFree(screens);
}

// No title bar or frame, but an ordinary managed window otherwise: windows
// mapped later (the menu's screens, started programs) come up above it.
static void host_backdrop_describe_window(host_backdrop_t* backdrop)
{
    Display* display = backdrop->display;
    enum { MOTIF_HINTS_DECORATIONS = 1 << 1 };
    const long motif_hints[5] = {MOTIF_HINTS_DECORATIONS, 0, 0, 0, 0}; // flags, functions, decorations, ...
    const Atom motif = XInternAtom(display, "_MOTIF_WM_HINTS", False);
    XChangeProperty(display, backdrop->window, motif, motif, 32, PropModeReplace, (const unsigned char*)motif_hints, 5);

    XSizeHints size_hints = {};
    size_hints.flags = USPosition | USSize;
    size_hints.x = backdrop->x;
    size_hints.y = backdrop->y;
    size_hints.width = backdrop->width;
    size_hints.height = backdrop->height;
    XSetWMNormalHints(display, backdrop->window, &size_hints);

    char class_name[] = "bg_wc";
    XClassHint class_hint = {class_name, class_name};
    XSetClassHint(display, backdrop->window, &class_hint);

    // A window manager's close asks instead of cutting the connection; the
    // backdrop stays.
    Atom delete_window = XInternAtom(display, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(display, backdrop->window, &delete_window, 1);
}

host_backdrop_t* host_backdrop_open(void)
{
    // The menu's screens use Xlib through SDL on the main thread at the same
    // time. libX11 1.8 and later do this on their first open; older ones
    // need it before a second thread uses Xlib.
    XInitThreads();
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        host_log(HOST_LOG_WARNING, "No backdrop: cannot open the X display");
        return nullptr;
    }
    host_backdrop_t* backdrop = (host_backdrop_t*)calloc(1, sizeof *backdrop);
    if (!backdrop || !sys_signal_create(&backdrop->wake)) {
        host_log(HOST_LOG_WARNING, "No backdrop: out of memory or signals");
        free(backdrop);
        XCloseDisplay(display);
        return nullptr;
    }
    backdrop->display = display;
    host_backdrop_first_monitor(backdrop);

    const int screen = DefaultScreen(display);
    XSetWindowAttributes attributes = {};
    attributes.background_pixel = BlackPixel(display, screen);
    attributes.event_mask = ExposureMask;
    backdrop->window = XCreateWindow(display, RootWindow(display, screen), backdrop->x, backdrop->y,
                                     (unsigned)backdrop->width, (unsigned)backdrop->height, 0, CopyFromParent,
                                     InputOutput, CopyFromParent, CWBackPixel | CWEventMask, &attributes);
    host_backdrop_describe_window(backdrop);
    XMapRaised(display, backdrop->window);
    XSync(display, False);
    return backdrop;
}

// Whether the window manager takes activation requests (EWMH).
static bool host_backdrop_manager_activates(Display* display, Atom active_window)
{
    const Atom supported = XInternAtom(display, "_NET_SUPPORTED", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    bool found = false;
    if (XGetWindowProperty(display, DefaultRootWindow(display), supported, 0, 4096, False, XA_ATOM, &type, &format,
                           &count, &remaining, &data) == Success &&
        data && type == XA_ATOM && format == 32) {
        const Atom* atoms = (const Atom*)data; // format-32 data is an array of longs
        for (unsigned long i = 0; i < count && !found; ++i)
            found = atoms[i] == active_window;
    }
    if (data)
        XFree(data);
    return found;
}

static void host_backdrop_raise_now(host_backdrop_t* backdrop)
{
    Display* display = backdrop->display;
    XMapRaised(display, backdrop->window);
    const Atom active_window = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
    if (!host_backdrop_manager_activates(display, active_window))
        return;
    XEvent request = {};
    request.xclient.type = ClientMessage;
    request.xclient.window = backdrop->window;
    request.xclient.message_type = active_window;
    request.xclient.format = 32;
    request.xclient.data.l[0] = 2; // asked for by the user's own action, not by a program in the background
    request.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask, &request);
}

void host_backdrop_tend(host_backdrop_t* backdrop, int32_t ms)
{
    if (!backdrop)
        return;
    if (ms > 0)
        sys_signal_wait(&backdrop->wake, ms);
    Display* display = backdrop->display;
    XMoveResizeWindow(display, backdrop->window, backdrop->x, backdrop->y, (unsigned)backdrop->width,
                      (unsigned)backdrop->height);
    while (XPending(display)) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == Expose && event.xexpose.count == 0)
            XClearWindow(display, backdrop->window);
    }
    if (sys_atomic_exchange(&backdrop->raise_requested, 0))
        host_backdrop_raise_now(backdrop);
    XFlush(display);
}

void host_backdrop_raise(host_backdrop_t* backdrop)
{
    if (!backdrop)
        return;
    sys_atomic_store(&backdrop->raise_requested, 1);
    sys_signal_raise(&backdrop->wake);
}

void host_backdrop_close(host_backdrop_t* backdrop)
{
    if (!backdrop)
        return;
    XDestroyWindow(backdrop->display, backdrop->window);
    XCloseDisplay(backdrop->display);
    sys_signal_destroy(&backdrop->wake);
    free(backdrop);
}
