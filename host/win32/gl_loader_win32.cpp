// GL entry points on Windows: the exports of opengl32.dll (GL 1.1), then the
// current context's driver through wglGetProcAddress. The host has loaded
// opengl32.dll and made its context current before any display code asks.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "display/gl_loader.h"

typedef PROC(WINAPI* gl_loader_wgl_get_proc_address_fn)(LPCSTR name);

void* gl_loader_lookup(const char* name)
{
    HMODULE library = GetModuleHandleA("opengl32.dll");
    if (!library)
        return nullptr;
    if (FARPROC exported = GetProcAddress(library, name))
        return (void*)exported;
    gl_loader_wgl_get_proc_address_fn wgl_get_proc_address =
        (gl_loader_wgl_get_proc_address_fn)(void*)GetProcAddress(library, "wglGetProcAddress");
    if (!wgl_get_proc_address)
        return nullptr;
    // Some drivers answer a missing name with a small number instead of null.
    const intptr_t found = (intptr_t)(void*)wgl_get_proc_address(name);
    if (found == 0 || found == 1 || found == 2 || found == 3 || found == -1)
        return nullptr;
    return (void*)found;
}
