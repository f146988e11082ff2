/*
 * Finds OpenGL functions by name through SDL, passing its answer on unchanged.
 */
#include "display/gl_loader.h"

#include <SDL.h>

void* gl_loader_lookup(const char* name)
{
    return SDL_GL_GetProcAddress(name);
}
