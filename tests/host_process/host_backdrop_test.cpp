// The launcher's backdrop on X11, seen from outside through the test's own
// display connection: where it is, that it is black and undecorated, how it
// stacks with windows mapped after it, raises asked for by another thread,
// and the null backdrop without a display.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "host/host.h"
#include "host/host_backdrop.h"
#include "host/sys.h"

namespace {

// The owner thread as the launcher runs it: open, then tend until asked to
// stop. Counts the tends it has finished.
struct backdrop_owner {
    int32_t tend_ms = 20;
    sys_signal_t opened = {};
    void* volatile backdrop = nullptr;
    volatile int32_t stop = 0;
    volatile int32_t tends = 0;
    sys_thread_t thread = nullptr;
};

int32_t backdrop_owner_main(void* argument)
{
    backdrop_owner* owner = (backdrop_owner*)argument;
    host_backdrop_t* backdrop = host_backdrop_open();
    sys_atomic_store_ptr(&owner->backdrop, backdrop);
    sys_signal_raise(&owner->opened);
    while (!sys_atomic_load(&owner->stop)) {
        host_backdrop_tend(backdrop, owner->tend_ms);
        sys_atomic_inc(&owner->tends);
    }
    sys_atomic_store_ptr(&owner->backdrop, nullptr);
    host_backdrop_close(backdrop);
    return 0;
}

host_backdrop_t* published(backdrop_owner* owner)
{
    return (host_backdrop_t*)sys_atomic_load_ptr(&owner->backdrop);
}

// Waits until the owner has finished `count` more tends; false after 10 s.
bool wait_for_tends(backdrop_owner* owner, int32_t count)
{
    const int32_t target = sys_atomic_load(&owner->tends) + count;
    for (int i = 0; i < 1000 && sys_atomic_load(&owner->tends) < target; ++i)
        usleep(10000);
    return sys_atomic_load(&owner->tends) >= target;
}

class HostBackdrop : public testing::Test {
protected:
    // One connection for all the tests: an X server resets itself when its
    // last client leaves and refuses connections meanwhile, so closing ours
    // between two tests would make the next one's start a gamble.
    static void SetUpTestSuite()
    {
        if (getenv("DISPLAY"))
            display = XOpenDisplay(nullptr);
    }
    static void TearDownTestSuite()
    {
        if (display)
            XCloseDisplay(display);
        display = nullptr;
    }
    void SetUp() override
    {
        if (!getenv("DISPLAY"))
            GTEST_SKIP() << "needs an X display (xvfb-run)";
        ASSERT_NE(display, nullptr);
        root = DefaultRootWindow(display);
        ASSERT_EQ(sys_signal_create(&owner.opened), 1);
    }
    void TearDown() override
    {
        if (owner.thread) {
            sys_atomic_store(&owner.stop, 1);
            host_backdrop_raise(published(&owner)); // ends a long tend's wait
            sys_thread_join(owner.thread);
        }
        sys_signal_destroy(&owner.opened);
        if (display) {
            XSetWindowBackground(display, root, BlackPixel(display, DefaultScreen(display)));
            XClearWindow(display, root);
            XSync(display, False);
        }
    }
    void start_owner(int32_t tend_ms)
    {
        owner.tend_ms = tend_ms;
        owner.thread = sys_thread_start(backdrop_owner_main, &owner, 0);
        ASSERT_NE(owner.thread, nullptr);
        ASSERT_EQ(sys_signal_wait(&owner.opened, 10000), 1);
        ASSERT_NE(published(&owner), nullptr);
    }
    // The top-level windows, bottom to top.
    std::vector<Window> stacking()
    {
        Window root_back = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        std::vector<Window> order;
        if (XQueryTree(display, root, &root_back, &parent, &children, &count)) {
            order.assign(children, children + count);
            XFree(children);
        }
        return order;
    }
    // The window of class "bg_wc", or 0.
    Window find_backdrop()
    {
        for (Window window : stacking()) {
            XClassHint hint = {};
            if (!XGetClassHint(display, window, &hint))
                continue;
            const bool match = std::string(hint.res_class) == "bg_wc";
            XFree(hint.res_name);
            XFree(hint.res_class);
            if (match)
                return window;
        }
        return 0;
    }
    int position_in_stack(Window window)
    {
        const std::vector<Window> order = stacking();
        for (size_t i = 0; i < order.size(); ++i)
            if (order[i] == window)
                return (int)i;
        return -1;
    }
    // Pixels of the screen that are not black; -1 when it cannot be read.
    int64_t count_lit_pixels(int width, int height)
    {
        XImage* image = XGetImage(display, root, 0, 0, (unsigned)width, (unsigned)height, AllPlanes, ZPixmap);
        if (!image)
            return -1;
        int64_t lit = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                lit += (XGetPixel(image, x, y) & 0xFFFFFF) != 0;
        XDestroyImage(image);
        return lit;
    }
    // A plain white window of our own over the middle of the screen.
    Window map_other_window()
    {
        const int screen = DefaultScreen(display);
        Window window = XCreateSimpleWindow(display, root, 100, 100, 200, 150, 0, 0, WhitePixel(display, screen));
        XMapWindow(display, window);
        XSync(display, False);
        return window;
    }

    static Display* display;
    Window root = 0;
    backdrop_owner owner;
};

Display* HostBackdrop::display = nullptr;

TEST_F(HostBackdrop, CoversTheScreenInBlackWithoutDecorations)
{
    // A white root, so that only a backdrop over all of it makes the screen
    // black.
    const int width = DisplayWidth(display, DefaultScreen(display));
    const int height = DisplayHeight(display, DefaultScreen(display));
    XSetWindowBackground(display, root, WhitePixel(display, DefaultScreen(display)));
    XClearWindow(display, root);
    XSync(display, False);
    ASSERT_EQ(count_lit_pixels(width, height), (int64_t)width * height);

    start_owner(20);
    const Window window = find_backdrop();
    ASSERT_NE(window, 0u);
    XWindowAttributes attributes;
    ASSERT_TRUE(XGetWindowAttributes(display, window, &attributes));
    int x = -1, y = -1;
    Window child = 0;
    XTranslateCoordinates(display, window, root, 0, 0, &x, &y, &child);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    EXPECT_EQ(attributes.width, width);
    EXPECT_EQ(attributes.height, height);
    EXPECT_EQ(attributes.border_width, 0);
    EXPECT_EQ(attributes.map_state, IsViewable);
    EXPECT_FALSE(attributes.override_redirect) << "a window manager must still stack it";

    EXPECT_EQ(count_lit_pixels(width, height), 0);

    // Asked not to be decorated (Motif hints: flags with the decorations
    // bit, decorations none).
    const Atom motif = XInternAtom(display, "_MOTIF_WM_HINTS", True);
    ASSERT_NE(motif, (Atom)None);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    ASSERT_EQ(XGetWindowProperty(display, window, motif, 0, 5, False, AnyPropertyType, &type, &format, &count,
                                 &remaining, &data),
              Success);
    ASSERT_EQ(count, 5u);
    const long* hints = (const long*)data;
    EXPECT_NE(hints[0] & 2, 0);
    EXPECT_EQ(hints[2], 0);
    XFree(data);
}

TEST_F(HostBackdrop, WindowsMappedLaterStayAboveUntilARaise)
{
    start_owner(20);
    const Window backdrop = find_backdrop();
    ASSERT_NE(backdrop, 0u);
    const Window other = map_other_window();
    ASSERT_TRUE(wait_for_tends(&owner, 3));
    EXPECT_GT(position_in_stack(other), position_in_stack(backdrop)) << "tending alone does not raise";

    host_backdrop_raise(published(&owner));
    // The tend running now may have passed its raise step; the next one has not.
    ASSERT_TRUE(wait_for_tends(&owner, 2));
    EXPECT_GT(position_in_stack(backdrop), position_in_stack(other));
    XDestroyWindow(display, other);
}

TEST_F(HostBackdrop, ARaiseEndsTheOwnersWaitEarly)
{
    start_owner(60000); // longer than the test waits for the raise
    const Window backdrop = find_backdrop();
    ASSERT_NE(backdrop, 0u);
    const Window other = map_other_window();
    host_backdrop_raise(published(&owner));
    ASSERT_TRUE(wait_for_tends(&owner, 1)) << "the owner's tend kept waiting";
    EXPECT_GT(position_in_stack(backdrop), position_in_stack(other));
    XDestroyWindow(display, other);
}

void collect_line(int32_t, const char* message, void* user)
{
    ((std::vector<std::string>*)user)->push_back(message);
}

TEST(HostBackdropWithoutDisplay, OpenGivesNullWithOneLineAndEveryCallTakesNull)
{
    const char* display = getenv("DISPLAY");
    const std::string saved = display ? display : "";
    unsetenv("DISPLAY");
    std::vector<std::string> lines;
    host_log_set_sink(collect_line, &lines);
    host_backdrop_t* backdrop = host_backdrop_open();
    host_log_set_sink(nullptr, nullptr);
    if (display)
        setenv("DISPLAY", saved.c_str(), 1);

    EXPECT_EQ(backdrop, nullptr);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "No backdrop: cannot open the X display");
    host_backdrop_tend(nullptr, 1);
    host_backdrop_raise(nullptr);
    host_backdrop_close(nullptr);
}

} // namespace
