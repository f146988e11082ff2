// Working out a logo's layout (menu_logo.h): two passes over its pixels,
// one to count the runs and blends, one to fill them in.
#include <stdlib.h>

#include "menu/main/menu_logo.h"

// Walks the logo's rows; with null arrays it only counts.
static void menu_logo_layout_walk(const menu_logo_t* logo, menu_logo_run_t* runs, int32_t* run_count,
                                  menu_logo_blend_t* blends, int32_t* blend_count)
{
    *run_count = *blend_count = 0;
    for (int32_t y = 0; y < logo->height; y++) {
        const uint32_t* row = logo->pixels + (size_t)y * (size_t)logo->width;
        int32_t x = 0;
        while (x < logo->width) {
            const uint32_t a = row[x] >> 24;
            if (a == 0) {
                x += 1;
            } else if (a == 255) {
                const int32_t start = x;
                while (x < logo->width && (row[x] >> 24) == 255)
                    x += 1;
                if (runs)
                    runs[*run_count] = {y, start, x};
                *run_count += 1;
            } else {
                if (blends)
                    blends[*blend_count] = {x, y};
                *blend_count += 1;
                x += 1;
            }
        }
    }
}

bool menu_logo_layout_prepare(menu_logo_t* logo)
{
    menu_logo_layout_free(logo);
    if (!logo->pixels)
        return true;
    int32_t run_count = 0, blend_count = 0;
    menu_logo_layout_walk(logo, nullptr, &run_count, nullptr, &blend_count);
    // One block: the record, then the runs, then the blends.
    const size_t size = sizeof(menu_logo_layout_t) + sizeof(menu_logo_run_t) * (size_t)run_count +
                        sizeof(menu_logo_blend_t) * (size_t)blend_count;
    menu_logo_layout_t* layout = (menu_logo_layout_t*)malloc(size);
    if (!layout)
        return false;
    layout->runs = (menu_logo_run_t*)(layout + 1);
    layout->blends = (menu_logo_blend_t*)(layout->runs + run_count);
    menu_logo_layout_walk(logo, layout->runs, &layout->run_count, layout->blends, &layout->blend_count);
    logo->layout = layout;
    return true;
}

void menu_logo_layout_free(menu_logo_t* logo)
{
    free(logo->layout);
    logo->layout = nullptr;
}
