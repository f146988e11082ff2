#pragma once
// State of the SDL2 backend behind host->platform.
#include <SDL.h>

#include "host/host_platform.h"

struct host_platform_t {
    SDL_Window* window;
    SDL_GLContext gl_context;
    SDL_Cursor* pointer_image;
    int32_t pointer_hidden;
    int32_t video_ready;
};

// Translates one SDL event into host events and state (host_sdl_input.cpp).
void host_sdl_handle_event(host_t* host, const SDL_Event* event);
// Windows virtual-key code for an SDL scancode; 0xFF when there is none.
int32_t host_sdl_vk_from_scancode(SDL_Scancode scancode, int32_t* sided_vk);
