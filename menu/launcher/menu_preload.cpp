/*
 * Reads the intro and the main menu's assets ahead on a worker thread and hands each over once.
 * The one static record is shared: the worker fills intro and assets while the main thread holds
 * the handle, and each take or finish call joins the worker before it looks at them. A null
 * pointer means failed allocation, not read, or already taken.
 */
#include "menu/launcher/menu_preload.h"

#include <stdlib.h>

#include "host/sys.h"

// Filled by the worker; the main thread reads it only after the join.
typedef struct menu_preload_t {
    sys_thread_t worker; // null when none runs
    menu_intro_t* intro; // null when not read or taken
    menu_main_assets_t* assets;
} menu_preload_t;

static menu_preload_t menu_preload;

// In the order the screens want them: the intro comes first.
static int32_t menu_preload_read(void* argument)
{
    menu_preload_t* preload = (menu_preload_t*)argument;
    production_table_init();
    preload->intro = (menu_intro_t*)calloc(1, sizeof(menu_intro_t));
    if (preload->intro)
        menu_intro_load(preload->intro);
    preload->assets = (menu_main_assets_t*)calloc(1, sizeof(menu_main_assets_t));
    if (preload->assets) {
        menu_logos_load(preload->assets->logos);
        menu_main_assets_load(preload->assets);
    }
    return 0;
}

void menu_preload_start(void)
{
    menu_preload.worker = sys_thread_start(menu_preload_read, &menu_preload, 0);
    if (!menu_preload.worker)
        menu_preload_read(&menu_preload);
}

void menu_preload_wait(void)
{
    if (!menu_preload.worker)
        return;
    sys_thread_join(menu_preload.worker);
    // Clearing the handle makes later waits return at once, so the thread is joined only once.
    menu_preload.worker = nullptr;
}

bool menu_preload_take_intro(menu_intro_t* intro)
{
    menu_preload_wait();
    if (!menu_preload.intro)
        return false;
    menu_intro_take(intro, menu_preload.intro);
    free(menu_preload.intro);
    menu_preload.intro = nullptr;
    return true;
}

bool menu_preload_take_menu_assets(menu_main_assets_t* assets)
{
    menu_preload_wait();
    if (!menu_preload.assets)
        return false;
    *assets = *menu_preload.assets;
    // The struct copy has passed what the assets own to the caller; only the outer block is freed
    // here, not its contents.
    free(menu_preload.assets);
    menu_preload.assets = nullptr;
    return true;
}

void menu_preload_finish(void)
{
    menu_preload_wait();
    if (menu_preload.intro)
        menu_intro_free(menu_preload.intro);
    free(menu_preload.intro);
    menu_preload.intro = nullptr;
    if (menu_preload.assets)
        menu_main_assets_free(menu_preload.assets);
    free(menu_preload.assets);
    menu_preload.assets = nullptr;
}
