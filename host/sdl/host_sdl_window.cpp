// Linux backend: window, GL context, display modes and the windowed
// placement on SDL2. SDL sizes windows by their client area, so the windowed
// placement here is the client rectangle.
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "host/host_arrow.h"
#include "host/sdl/host_sdl.h"

static void host_sdl_read_paths(host_t* host)
{
    ssize_t n = readlink("/proc/self/exe", host->exe_path, sizeof host->exe_path - 1);
    host->exe_path[n > 0 ? n : 0] = 0;

    const char* home = getenv("HOME");
    if (home && snprintf(host->documents_dir, sizeof host->documents_dir, "%s/Documents", home) <
                    (int)sizeof host->documents_dir)
        mkdir(host->documents_dir, 0755); // the folder is made when missing, as on Windows
    else
        host->documents_dir[0] = 0;
    snprintf(host->shared_data_dir, sizeof host->shared_data_dir, "%s", "/usr/local/share");

    static char command_line[4096];
    command_line[0] = 0;
    if (FILE* f = fopen("/proc/self/cmdline", "rb")) {
        size_t len = fread(command_line, 1, sizeof command_line - 1, f);
        fclose(f);
        command_line[len] = 0;
        for (size_t i = 0; i + 1 < len; ++i)
            if (command_line[i] == 0)
                command_line[i] = ' ';
    }
    host->command_line = command_line;
}

// SDL falls back to an invisible offscreen driver when no display server is
// reachable; a window nobody can see counts as no display unless that driver
// was asked for by name.
static bool host_sdl_has_display(void)
{
    const char* driver = SDL_GetCurrentVideoDriver();
    const bool invisible = driver && (strcmp(driver, "offscreen") == 0 || strcmp(driver, "dummy") == 0);
    if (invisible && !getenv("SDL_VIDEODRIVER")) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    return true;
}

bool host_platform_begin(host_t* host)
{
    host->platform = (host_platform_t*)calloc(1, sizeof(host_platform_t));
    if (!host->platform)
        return false;
    host_sdl_read_paths(host);
    // Without a display the monitor count stays 0 and host_run says so.
    host->platform->video_ready = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0 && host_sdl_has_display();
    if (host->platform->video_ready) {
        // The system arrow of X11 cannot be read back, so the built-in image
        // stands in for it from the start.
        uint32_t arrow[HOST_ARROW_WIDTH * HOST_ARROW_HEIGHT];
        host_arrow_pixels(arrow);
        host_set_pointer_image(host, HOST_ARROW_WIDTH, HOST_ARROW_HEIGHT, arrow, 0, 0);
    }
    return true;
}

void host_platform_end(host_t* host)
{
    host_platform_t* p = host->platform;
    if (!p)
        return;
    if (p->pointer_image) {
        SDL_SetCursor(SDL_GetDefaultCursor());
        SDL_FreeCursor(p->pointer_image);
    }
    SDL_ShowCursor(SDL_ENABLE);
    if (p->video_ready)
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    free(p);
    host->platform = nullptr;
}

void host_platform_enumerate_monitors(host_t* host)
{
    if (!host->platform->video_ready)
        return;
    const int count = SDL_GetNumVideoDisplays();
    for (int i = 0; i < count; ++i) {
        SDL_Rect r;
        if (SDL_GetDisplayBounds(i, &r) != 0)
            continue;
        if (!host_add_monitor(host, SDL_GetDisplayName(i), r.x, r.y, r.w, r.h))
            break;
    }
}

bool host_platform_open_window(host_t* host, int32_t x, int32_t y, int32_t width, int32_t height)
{
    host_platform_t* p = host->platform;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);

    p->window = SDL_CreateWindow("", x, y, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
    if (!p->window) {
        host_log(HOST_LOG_ERROR, "Failed to create window.");
        return false;
    }
    p->gl_context = SDL_GL_CreateContext(p->window);
    if (!p->gl_context) {
        host_log(HOST_LOG_ERROR, "Failed to create OpenGL context");
        return false;
    }
    if (SDL_GL_MakeCurrent(p->window, p->gl_context) != 0) {
        host_log(HOST_LOG_ERROR, "Failed to activate OpenGl Context");
        return false;
    }
    SDL_GL_SetSwapInterval(1); // may be refused; then frames are not retrace-paced
    return true;
}

void host_platform_close_window(host_t* host)
{
    host_platform_t* p = host->platform;
    if (!p)
        return;
    if (p->gl_context) {
        SDL_GL_MakeCurrent(p->window, nullptr);
        SDL_GL_DeleteContext(p->gl_context);
        p->gl_context = nullptr;
    }
    if (p->window) {
        SDL_DestroyWindow(p->window);
        p->window = nullptr;
    }
}

void* host_platform_gl_export(host_t*, const char* name)
{
    return SDL_GL_GetProcAddress(name);
}

void* host_platform_gl_extension(host_t*, const char* name)
{
    return SDL_GL_GetProcAddress(name);
}

// Relative motion stands in for raw mouse input; nothing to register.
void host_platform_open_raw_input(host_t*) { }

// No tablet service on Linux: host_run logs that the tablet is unavailable.
bool host_platform_open_tablet(host_t*)
{
    return false;
}
void host_platform_close_tablet(host_t*) { }

void host_platform_show(host_t* host)
{
    SDL_ShowWindow(host->platform->window);
    SDL_RaiseWindow(host->platform->window);
}

void host_platform_dispatch(host_t* host)
{
    SDL_Event event;
    while (SDL_PollEvent(&event))
        host_sdl_handle_event(host, &event);
}

void host_platform_swap(host_t* host)
{
    SDL_GL_SwapWindow(host->platform->window);
}

void host_platform_yield_thread(void)
{
    SDL_Delay(0);
}

void host_platform_client_size(host_t* host, int32_t* width, int32_t* height)
{
    *width = *height = 0;
    if (host->platform && host->platform->window)
        SDL_GL_GetDrawableSize(host->platform->window, width, height);
}

// Unattended runs (the scripts' virtual display) set MORVANE_NO_MESSAGE_BOX,
// so a fatal error ends the process instead of waiting for a click nobody
// will make. Without a display the box fails at once on its own.
void host_platform_message_box(const char* caption, const char* text)
{
    if (getenv("MORVANE_NO_MESSAGE_BOX"))
        return;
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption, text, nullptr);
}

// Fullscreen is a borderless window over the monitor, not a mode change.
void host_set_fullscreen(host_t* host, int32_t on)
{
    if (on == host->fullscreen)
        return;
    host->fullscreen = on;
    SDL_Window* window = host->platform->window;
    const Uint32 flags = SDL_GetWindowFlags(window);
    const bool visible = (flags & SDL_WINDOW_SHOWN) != 0;
    if (on) {
        if (visible) {
            if (flags & SDL_WINDOW_MAXIMIZED) {
                SDL_RestoreWindow(window);
            } else {
                SDL_GetWindowPosition(window, &host->windowed_x, &host->windowed_y);
                SDL_GetWindowSize(window, &host->windowed_width, &host->windowed_height);
            }
        }
        int index = 0;
        SDL_Rect bounds;
        const int display = SDL_GetWindowDisplayIndex(window);
        if (display >= 0 && SDL_GetDisplayBounds(display, &bounds) == 0)
            for (int i = 0; i < host->monitor_count; ++i)
                if (host->monitors[i].left == bounds.x && host->monitors[i].top == bounds.y)
                    index = i;
        const host_monitor_t* m = &host->monitors[index];
        host->fullscreen_width = m->width;
        host->fullscreen_height = m->height;
        SDL_SetWindowBordered(window, SDL_FALSE);
        SDL_SetWindowPosition(window, m->left, m->top);
        SDL_SetWindowSize(window, m->width, m->height);
    } else {
        SDL_SetWindowBordered(window, SDL_TRUE);
        SDL_SetWindowSize(window, host->windowed_width, host->windowed_height);
        SDL_SetWindowPosition(window, host->windowed_x, host->windowed_y);
    }
    int32_t w, h;
    host_platform_client_size(host, &w, &h);
    if (host->presenter_ready && w > 0 && h > 0)
        quadview_resize(&host->presenter, w, h);
}

void host_set_title(host_t* host, const char* text)
{
    SDL_SetWindowTitle(host->platform->window, text);
}

uint64_t host_counter(host_t*)
{
    return SDL_GetPerformanceCounter();
}
uint64_t host_counter_frequency(host_t*)
{
    return SDL_GetPerformanceFrequency();
}

// ---- Windowed placement ----------------------------------------------------

void host_set_client_size(host_t* host, int32_t width, int32_t height)
{
    host->windowed_width = width;
    host->windowed_height = height;
    if (!host->fullscreen)
        SDL_SetWindowSize(host->platform->window, width, height);
}

int32_t host_client_width(host_t* host)
{
    if (host->fullscreen)
        return host->windowed_width;
    int w = 0, h = 0;
    SDL_GetWindowSize(host->platform->window, &w, &h);
    return w;
}

int32_t host_client_height(host_t* host)
{
    if (host->fullscreen)
        return host->windowed_height;
    int w = 0, h = 0;
    SDL_GetWindowSize(host->platform->window, &w, &h);
    return h;
}

void host_set_window_pos(host_t* host, int32_t x, int32_t y)
{
    host->windowed_x = x;
    host->windowed_y = y;
    if (!host->fullscreen)
        SDL_SetWindowPosition(host->platform->window, x, y);
}

int32_t host_window_x(host_t* host)
{
    if (host->fullscreen)
        return host->windowed_x;
    int x = 0, y = 0;
    SDL_GetWindowPosition(host->platform->window, &x, &y);
    return x;
}

int32_t host_window_y(host_t* host)
{
    if (host->fullscreen)
        return host->windowed_y;
    int x = 0, y = 0;
    SDL_GetWindowPosition(host->platform->window, &x, &y);
    return y;
}
