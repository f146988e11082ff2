// Programs taken out of Atari ST disk images for emulators that run a program
// without an operating system: each image gets a folder of its own in the
// user's cache, filled anew at every start.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "floppy/floppy.h"
#include "host/sys_process.h"
#include "menu/menu.h"

// "$XDG_CACHE_HOME/morvane-anthology", else "$HOME/.cache/morvane-anthology",
// else (Windows) "%LOCALAPPDATA%\morvane-anthology".
static bool launcher_cache_folder(char* folder, size_t size)
{
    const char* xdg = getenv("XDG_CACHE_HOME");
    const char* home = getenv("HOME");
    const char* local = getenv("LOCALAPPDATA");
    int written = -1;
    if (xdg && xdg[0] == '/')
        written = snprintf(folder, size, "%s/morvane-anthology", xdg);
    else if (home && home[0])
        written = snprintf(folder, size, "%s/.cache/morvane-anthology", home);
    else if (local && local[0])
        written = snprintf(folder, size, "%s\\morvane-anthology", local);
    return written > 0 && (size_t)written < size;
}

// The image's file name without its folder and ending: its cache folder's name.
static void launcher_image_name(const char* image, char* name, size_t size)
{
    const char* base = image;
    for (const char* c = image; *c; ++c)
        if (*c == '/' || *c == '\\')
            base = c + 1;
    size_t length = strlen(base);
    const char* dot = strrchr(base, '.');
    if (dot && dot != base)
        length = (size_t)(dot - base);
    snprintf(name, size, "%.*s", (int)length, base);
}

bool launcher_take_image_program(const char* image, char* program, size_t program_size, char* reason,
                                 size_t reason_size)
{
    char cache[1024], name[256], folder[1400];
    launcher_image_name(image, name, sizeof name);
    if (!launcher_cache_folder(cache, sizeof cache) ||
        snprintf(folder, sizeof folder, "%s/st/%s", cache, name) >= (int)sizeof folder) {
        snprintf(reason, reason_size, "%s", "no cache folder (neither XDG_CACHE_HOME nor HOME is set)");
        return false;
    }
    sys_path_to_native(folder);
    if (!sys_make_folders(folder)) {
        snprintf(reason, reason_size, "cannot make the cache folder %s", folder);
        return false;
    }
    char why[200];
    if (!floppy_take_auto_program(image, folder, program, program_size, why, sizeof why)) {
        snprintf(reason, reason_size, "%s: %s", image, why);
        return false;
    }
    return true;
}
