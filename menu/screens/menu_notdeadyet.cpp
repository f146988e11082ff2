/*
 * Shows one loaded picture until a leave key is pressed. The functions taking a void pointer adapt
 * the typed load, update and free to the callbacks of menu_screen_t, and the two procedures pass
 * the filled table to menu_screen_run, with the CRT or without. They share one static record, so
 * only one showing can run at a time.
 */
#include "menu/screens/menu_notdeadyet.h"

#include "menu/menu.h"

static const int32_t menu_notdeadyet_leave_keys[] = {HOST_KEY_ESCAPE, HOST_KEY_SPACE, HOST_KEY_RETURN};

bool menu_notdeadyet_load(menu_notdeadyet_t* screen)
{
    // The static record keeps its values between showings; without this reset a second showing
    // would end at its first update.
    screen->done = 0;
    screen->picture = image_load(MENU_NOTDEADYET_PICTURE);
    return !image_is_empty(&screen->picture);
}

void menu_notdeadyet_free(menu_notdeadyet_t* screen)
{
    image_free(&screen->picture);
}

bool menu_notdeadyet_update(menu_notdeadyet_t* screen, const host_event_t* events, int32_t count)
{
    // A leave key anywhere in the batch counts, as nothing in the loop clears done again.
    for (int32_t i = 0; i < count; i++) {
        if (events[i].kind != HOST_EVENT_PRESS)
            continue;
        for (int32_t key : menu_notdeadyet_leave_keys) {
            if (events[i].data.i[0] == key)
                screen->done = 1;
        }
    }
    return !screen->done;
}

// The emulator's 43:30 tube drawn 1.2 times as wide.
static const float MENU_NOTDEADYET_WIDTH_SCALE = 1.2f;

static menu_notdeadyet_t menu_notdeadyet_record;

static bool menu_notdeadyet_screen_load(void* screen)
{
    return menu_notdeadyet_load((menu_notdeadyet_t*)screen);
}

// The frame whose key ends the screen is still presented.
static int32_t menu_notdeadyet_screen_update(void* screen, const host_event_t* events, int32_t count)
{
    return menu_notdeadyet_update((menu_notdeadyet_t*)screen, events, count) ? MENU_SCREEN_GO : MENU_SCREEN_LAST;
}

static void menu_notdeadyet_screen_release(void* screen, host_t*)
{
    menu_notdeadyet_free((menu_notdeadyet_t*)screen);
}

static menu_screen_view_t menu_notdeadyet_screen_view(const void* screen)
{
    const image_t* picture = &((const menu_notdeadyet_t*)screen)->picture;
    // The view borrows the picture's own pixels, so it holds only until release frees them.
    return {picture->pixels, picture->width, picture->height, false};
}

menu_screen_t menu_notdeadyet_screen(bool with_crt)
{
    // Zeroing leaves the advance and draw callbacks null: a still picture has nothing to step or
    // rebuild between frames.
    menu_screen_t screen = {};
    screen.name = "Not-dead-yet screen";
    screen.emulator = MENU_EMULATOR_FIXED;
    // The CRT variant leaves the host's scale mode as it is; the plain
    // picture fills the window with linear filtering.
    screen.scale_mode = with_crt ? (int32_t)MENU_SCALE_KEEP : (int32_t)QUADVIEW_SCALE_SMOOTH;
    screen.width_scale = MENU_NOTDEADYET_WIDTH_SCALE;
    screen.state = &menu_notdeadyet_record;
    screen.load = menu_notdeadyet_screen_load;
    screen.update = menu_notdeadyet_screen_update;
    screen.release = menu_notdeadyet_screen_release;
    screen.view = menu_notdeadyet_screen_view;
    return screen;
}

int32_t menu_notdeadyet_proc(host_t* host, void*)
{
    // The CRT choice is given twice, here for the scale mode and below for the run, and the two
    // must agree.
    const menu_screen_t screen = menu_notdeadyet_screen(true);
    menu_screen_run(host, &screen, true);
    return 0;
}

int32_t menu_notdeadyet_plain_proc(host_t* host, void*)
{
    const menu_screen_t screen = menu_notdeadyet_screen(false);
    menu_screen_run(host, &screen, false);
    return 0;
}
