/*
 * Loads and frees the screen's one picture and turns a press of Escape, Space or Return into the
 * end of the screen.
 */
#include "menu/menu_notdeadyet.h"

static const int32_t menu_notdeadyet_leave_keys[] = {HOST_KEY_ESCAPE, HOST_KEY_SPACE, HOST_KEY_RETURN};

bool menu_notdeadyet_load(menu_notdeadyet_t* screen)
{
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
    // Nothing here clears `done`, so once set the result stays false until the next
    // menu_notdeadyet_load.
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
