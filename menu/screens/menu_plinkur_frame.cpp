/*
 * Lets the user switch between two languages and turns a confirmation into a program path in the
 * hand-over record. Load brings in the pictures, update maps key presses to actions, tick runs the
 * countdown down and draw copies one picture into the screen buffer. The countdown links them: a
 * pick sets it, and while it runs it blocks further arrows and keeps the choice picture up. The
 * language itself changes at once, before its picture appears.
 */
#include <string.h>

#include "menu/screens/menu_plinkur.h"

// Indexed by the language constants, so the order of the rows must match them.
const menu_plinkur_language_t menu_plinkur_languages[2] = {
    {"data/plinkur/plinkur_swe.png", "plinkur_swe\\PlinkurCRT.exe", "plinkur_swe\\Plinkur.exe"},
    {"data/plinkur/plinkur_eng.png", "plinkur_eng\\PlinkurCRT.exe", "plinkur_eng\\Plinkur.exe"},
};

typedef enum menu_plinkur_action {
    MENU_PLINKUR_LEAVE,
    MENU_PLINKUR_PICK_SWEDISH,
    MENU_PLINKUR_PICK_ENGLISH,
    MENU_PLINKUR_CONFIRM,
} menu_plinkur_action;

// Several keys may share an action, but a key should have one row only, since update carries out
// every row that matches.
static const struct {
    int32_t key;
    menu_plinkur_action action;
} menu_plinkur_keys[] = {
    {HOST_KEY_ESCAPE, MENU_PLINKUR_LEAVE},       {HOST_KEY_LEFT, MENU_PLINKUR_PICK_SWEDISH},
    {HOST_KEY_RIGHT, MENU_PLINKUR_PICK_ENGLISH}, {HOST_KEY_SPACE, MENU_PLINKUR_CONFIRM},
    {HOST_KEY_RETURN, MENU_PLINKUR_CONFIRM},
};

// Only the top-left 420 x 300 of a larger picture is shown.
static void menu_plinkur_show(menu_plinkur_t* screen, int32_t picture)
{
    // Copies row by row because the two row lengths may differ: with a picture 640 wide, row 2
    // starts at pixel 1280 in the source and at 840 on the screen. It relies on the size check
    // made at loading; a smaller picture would be read past its end.
    const image_t* image = &screen->pictures[picture];
    for (int32_t y = 0; y < MENU_HEIGHT; y++)
        memcpy(screen->screen + (size_t)y * MENU_WIDTH, image->pixels + (size_t)y * (size_t)image->width,
               MENU_WIDTH * sizeof(uint32_t));
}

static bool menu_plinkur_load_picture(image_t* image, const char* path)
{
    *image = image_load(path);
    if (image_is_empty(image))
        return false;
    if (image->width < MENU_WIDTH || image->height < MENU_HEIGHT) {
        host_logf(HOST_LOG_ERROR, "Picture \"%s\" is %dx%d, smaller than %dx%d", path, (int)image->width,
                  (int)image->height, MENU_WIDTH, MENU_HEIGHT);
        image_free(image);
        return false;
    }
    return true;
}

static const char* menu_plinkur_picture_path(int32_t picture)
{
    // The language table has two entries, so the choice picture's index 2 must be caught before
    // the lookup.
    return picture == MENU_PLINKUR_CHOICE ? MENU_PLINKUR_CHOICE_PICTURE : menu_plinkur_languages[picture].picture;
}

bool menu_plinkur_load(menu_plinkur_t* screen)
{
    // The choice picture first, as it is the first one shown. One bad file
    // is enough to give up, so no further file is tried.
    static const int32_t order[MENU_PLINKUR_PICTURES] = {MENU_PLINKUR_CHOICE, MENU_PLINKUR_ENGLISH,
                                                         MENU_PLINKUR_SWEDISH};
    // Emptied first, so that giving up part way frees only what this call loaded and no stale
    // pointers from an earlier showing.
    memset(screen->pictures, 0, sizeof screen->pictures);
    for (int32_t picture : order) {
        if (!menu_plinkur_load_picture(&screen->pictures[picture], menu_plinkur_picture_path(picture))) {
            menu_plinkur_free(screen);
            return false;
        }
    }
    screen->language = MENU_PLINKUR_ENGLISH;
    screen->countdown = MENU_PLINKUR_START_FRAMES;
    screen->done = 0;
    // Fills the buffer now, so it holds a valid picture even before the first draw.
    menu_plinkur_show(screen, MENU_PLINKUR_CHOICE);
    return true;
}

void menu_plinkur_free(menu_plinkur_t* screen)
{
    for (image_t& picture : screen->pictures)
        image_free(&picture);
}

// An arrow does nothing while a countdown runs or when it points at the
// language already chosen.
static void menu_plinkur_pick(menu_plinkur_t* screen, int32_t language)
{
    // After a change, 15 ticks must pass before another arrow counts; at the start it is 30.
    if (screen->countdown > 0 || screen->language == language)
        return;
    screen->language = language;
    screen->countdown = MENU_PLINKUR_FLASH_FRAMES;
}

static void menu_plinkur_act(menu_plinkur_t* screen, menu_handoff_t* handoff, menu_plinkur_action action)
{
    switch (action) {
    case MENU_PLINKUR_LEAVE:
        screen->done = 1;
        break;
    case MENU_PLINKUR_PICK_SWEDISH:
        menu_plinkur_pick(screen, MENU_PLINKUR_SWEDISH);
        break;
    case MENU_PLINKUR_PICK_ENGLISH:
        menu_plinkur_pick(screen, MENU_PLINKUR_ENGLISH);
        break;
    case MENU_PLINKUR_CONFIRM: {
        // Goes by the chosen language, not by the picture on show: Space during the opening choice
        // picture confirms English, and Space just after an accepted Left confirms Swedish.
        const menu_plinkur_language_t* language = &menu_plinkur_languages[screen->language];
        menu_handoff_set_text(handoff->target,
                              handoff->plain_display ? language->program_plain : language->program_crt);
        screen->done = 1;
        break;
    }
    }
}

bool menu_plinkur_update(menu_plinkur_t* screen, menu_handoff_t* handoff, const host_event_t* events, int32_t count)
{
    for (int32_t i = 0; i < count; i++) {
        if (events[i].kind != HOST_EVENT_PRESS)
            continue;
        for (const auto& key : menu_plinkur_keys) {
            if (key.key == events[i].data.i[0])
                menu_plinkur_act(screen, handoff, key.action);
        }
    }
    return !screen->done;
}

void menu_plinkur_tick(menu_plinkur_t* screen)
{
    if (screen->countdown > 0)
        screen->countdown -= 1;
}

void menu_plinkur_draw(menu_plinkur_t* screen)
{
    menu_plinkur_show(screen, screen->countdown > 0 ? MENU_PLINKUR_CHOICE : screen->language);
}
