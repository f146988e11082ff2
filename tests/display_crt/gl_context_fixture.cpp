/*
 * Opens one SDL window with a GL context for the tests, looks up the GL functions they call and
 * reads single pixels back. The window, the context and the function table are shared by the whole
 * test program. gl_test_open has to succeed before a pixel is read, because the readers call
 * through the table, which holds null pointers until then. gl_test_close drops window and context,
 * so a later open starts afresh.
 */
#include "tests/display_crt/gl_context_fixture.h"

#include <stdio.h>

#include <SDL.h>

#include "display/gl_loader.h"

static SDL_Window* gl_test_window;
static SDL_GLContext gl_test_context;
static gl_test_api_t gl_test_table;

// While a context exists this returns true at once, whatever profile is asked for. Each failure
// shuts SDL down again and leaves window and context null, so a retry is possible.
bool gl_test_open(gl_test_profile_t profile)
{
    if (gl_test_context)
        return true;
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        fprintf(stderr, "gl test: SDL_Init failed: %s\n", SDL_GetError());
        return false;
    }
    // SDL uses these when it creates the window and the context, so they must be set before both.
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    if (profile == GL_TEST_LEGACY_21) {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    } else {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        // The compatibility profile keeps the older GL calls available in a 3.3 context.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    }
    gl_test_window = SDL_CreateWindow("crtsim test", 0, 0, GL_TEST_WIDTH, GL_TEST_HEIGHT,
                                      SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN | SDL_WINDOW_BORDERLESS);
    if (!gl_test_window) {
        fprintf(stderr, "gl test: no window: %s\n", SDL_GetError());
        SDL_Quit();
        return false;
    }
    gl_test_context = SDL_GL_CreateContext(gl_test_window);
    if (!gl_test_context) {
        fprintf(stderr, "gl test: no context: %s\n", SDL_GetError());
        SDL_DestroyWindow(gl_test_window);
        gl_test_window = nullptr;
        SDL_Quit();
        return false;
    }
    // Made current before the lookups, since on some platforms function addresses depend on the
    // current context.
    SDL_GL_MakeCurrent(gl_test_window, gl_test_context);
    gl_test_table.ReadPixels = (decltype(gl_test_table.ReadPixels))gl_loader_lookup("glReadPixels");
    gl_test_table.ReadBuffer = (decltype(gl_test_table.ReadBuffer))gl_loader_lookup("glReadBuffer");
    gl_test_table.Finish = (decltype(gl_test_table.Finish))gl_loader_lookup("glFinish");
    gl_test_table.Viewport = (decltype(gl_test_table.Viewport))gl_loader_lookup("glViewport");
    gl_test_table.GetIntegerv = (decltype(gl_test_table.GetIntegerv))gl_loader_lookup("glGetIntegerv");
    gl_test_table.BindFramebuffer = (decltype(gl_test_table.BindFramebuffer))gl_loader_lookup("glBindFramebuffer");
    gl_test_table.BindTexture = (decltype(gl_test_table.BindTexture))gl_loader_lookup("glBindTexture");
    gl_test_table.ActiveTexture = (decltype(gl_test_table.ActiveTexture))gl_loader_lookup("glActiveTexture");
    gl_test_table.GetTexLevelParameteriv =
        (decltype(gl_test_table.GetTexLevelParameteriv))gl_loader_lookup("glGetTexLevelParameteriv");
    gl_test_table.PixelStorei = (decltype(gl_test_table.PixelStorei))gl_loader_lookup("glPixelStorei");
    // Rows are read back without padding, even when their length is not a multiple of four bytes.
    gl_test_table.PixelStorei(GL_PACK_ALIGNMENT, 1);
    gl_test_table.Viewport(0, 0, GL_TEST_WIDTH, GL_TEST_HEIGHT);
    return true;
}

// Also works when nothing is open. The table keeps its old pointers, which must not be called
// until the next open.
void gl_test_close(void)
{
    if (gl_test_context)
        SDL_GL_DeleteContext(gl_test_context);
    if (gl_test_window)
        SDL_DestroyWindow(gl_test_window);
    gl_test_context = nullptr;
    gl_test_window = nullptr;
    SDL_Quit();
}

const gl_test_api_t* gl_test_api(void)
{
    return &gl_test_table;
}

// Reads the back buffer, so it has to run before any swap, after which the contents are undefined.
// y counts from the bottom row. Framebuffer 0 stays bound.
gl_test_rgb_t gl_test_window_pixel(int x, int y)
{
    uint8_t p[4] = {0, 0, 0, 0};
    gl_test_table.BindFramebuffer(GL_FRAMEBUFFER, 0);
    gl_test_table.ReadBuffer(GL_TEST_BACK);
    gl_test_table.ReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    return gl_test_rgb_t {p[0], p[1], p[2]};
}

// Sets no read buffer, as GL_BACK is not valid for a framebuffer object. Afterwards framebuffer 0
// is bound, not the caller's earlier one.
gl_test_rgb_t gl_test_framebuffer_pixel(GLuint framebuffer, int x, int y)
{
    uint8_t p[4] = {0, 0, 0, 0};
    gl_test_table.BindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    gl_test_table.ReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    gl_test_table.BindFramebuffer(GL_FRAMEBUFFER, 0);
    return gl_test_rgb_t {p[0], p[1], p[2]};
}
