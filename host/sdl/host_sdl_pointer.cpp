// Linux backend: pointer image, pointer position and confinement.
#include <stdlib.h>
#include <string.h>

#include "host/sdl/host_sdl.h"

// Sets the pointer's image and position and confines it to a rectangle of the window. The current
// cursor is owned by host->platform and replaced here; the clip rectangle stays in host, so
// confinement can be released and applied again. Null pixels or an empty size hide the pointer.
void host_set_pointer_image(host_t* host, int32_t width, int32_t height, const uint32_t* pixels, int32_t hot_x,
                            int32_t hot_y)
{
    host_platform_t* p = host->platform;
    SDL_Cursor* old = p->pointer_image;
    p->pointer_image = nullptr;
    if (pixels && width > 0 && height > 0) {
        // A 12 by 19 image gets a 19 by 19 surface; the spare columns stay transparent, and the
        // hot spot holds because the image sits at the top left.
        const int32_t side = width > height ? width : height;
        SDL_Surface* square = SDL_CreateRGBSurfaceWithFormat(0, side, side, 32, SDL_PIXELFORMAT_RGBA32);
        if (square) {
            SDL_FillRect(square, nullptr, 0);
            // Rows are copied singly because the surface's pitch may differ from the image's row
            // length.
            for (int32_t y = 0; y < height; ++y)
                memcpy((uint8_t*)square->pixels + (size_t)y * square->pitch, pixels + (size_t)y * width,
                       (size_t)width * 4);
            p->pointer_image = SDL_CreateColorCursor(square, hot_x, hot_y);
            SDL_FreeSurface(square);
        }
    }
    if (p->pointer_image) {
        SDL_SetCursor(p->pointer_image);
        SDL_ShowCursor(SDL_ENABLE);
    } else {
        SDL_ShowCursor(SDL_DISABLE);
    }
    // Freed only now, when the new cursor has already replaced it.
    if (old)
        SDL_FreeCursor(old);
}

void host_set_pointer_pos(host_t* host, int32_t x, int32_t y)
{
    SDL_WarpMouseInWindow(host->platform->window, x, y);
}

int32_t host_pointer_x(host_t*)
{
    int x = 0, y = 0;
    SDL_GetMouseState(&x, &y);
    return x;
}

int32_t host_pointer_y(host_t*)
{
    int x = 0, y = 0;
    SDL_GetMouseState(&x, &y);
    return y;
}

void host_platform_apply_confinement(host_t* host)
{
    if (!host->clip_active)
        return;
    // clip_rect holds left, top, right, bottom; SDL wants a size, so 10, 20, 110, 220 becomes 100
    // by 200.
    const SDL_Rect r = {host->clip_rect[0], host->clip_rect[1], host->clip_rect[2] - host->clip_rect[0],
                        host->clip_rect[3] - host->clip_rect[1]};
    SDL_SetWindowMouseRect(host->platform->window, &r);
}

void host_platform_release_confinement(host_t* host)
{
    SDL_SetWindowMouseRect(host->platform->window, nullptr);
}
