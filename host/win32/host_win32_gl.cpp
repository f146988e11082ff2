// Win32 backend: the OpenGL context through WGL. opengl32.dll, its WGL
// functions and the swap-interval extension are loaded by name; a machine
// without OpenGL fails the start with one line.
#include <string.h>

#include "host/win32/host_win32.h"

// Opening runs in a fixed order, because each step needs the one before: library, WGL functions,
// pixel format, context, making it current, and last the swap interval. The first required step
// that fails logs its line and ends the opening, leaving what was already obtained in
// host->platform for host_win32_close_gl, which copes with a missing context or library. Names are
// then looked up either among the library's exports or through the driver.
static bool host_win32_fail(const char* message)
{
    host_log(HOST_LOG_ERROR, message);
    return false;
}

bool host_win32_open_gl(host_t* host)
{
    host_platform_t* p = host->platform;
    p->gl_library = LoadLibraryA("opengl32.dll");
    if (!p->gl_library)
        return host_win32_fail("Failed to load opengl32.dll");
    p->wgl_get_proc_address = host_win32_proc<host_wgl_get_proc_address_fn>(p->gl_library, "wglGetProcAddress");
    if (!p->wgl_get_proc_address)
        return host_win32_fail("Failed to find wglGetProcAddress");
    p->wgl_create_context = host_win32_proc<host_wgl_create_context_fn>(p->gl_library, "wglCreateContext");
    if (!p->wgl_create_context)
        return host_win32_fail("Failed to find wglCreateContext");
    p->wgl_delete_context = host_win32_proc<host_wgl_delete_context_fn>(p->gl_library, "wglDeleteContext");
    if (!p->wgl_delete_context)
        return host_win32_fail("Failed to find wglDeleteContext");
    p->wgl_make_current = host_win32_proc<host_wgl_make_current_fn>(p->gl_library, "wglMakeCurrent");
    if (!p->wgl_make_current)
        return host_win32_fail("Failed to find wglMakeCurrent");

    PIXELFORMATDESCRIPTOR pfd;
    memset(&pfd, 0, sizeof pfd);
    pfd.nSize = sizeof pfd;
    pfd.nVersion = 1;
    pfd.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    pfd.iPixelType = PFD_TYPE_RGBA;
    pfd.cColorBits = 32;
    pfd.cDepthBits = 24;
    pfd.cStencilBits = 8;
    pfd.iLayerType = PFD_MAIN_PLANE;
    // The system picks the closest format it has, so the depth and stencil bits are requests. The
    // format must be set before a context can be created on this device context, and a window
    // accepts it only once.
    const int format = ChoosePixelFormat(p->device_context, &pfd);
    if (format == 0 || !SetPixelFormat(p->device_context, format, &pfd))
        return host_win32_fail("Failed to set pixel format");

    p->gl_context = p->wgl_create_context(p->device_context);
    if (!p->gl_context)
        return host_win32_fail("Failed to create OpenGL context");
    if (!p->wgl_make_current(p->device_context, p->gl_context))
        return host_win32_fail("Failed to activate OpenGl Context");

    // wglGetProcAddress answers only while a context is current, so this lookup cannot move
    // further up. A missing extension is no failure; the swap interval is then left alone.
    p->wgl_swap_interval = (host_wgl_swap_interval_fn)host_platform_gl_extension(host, "wglSwapIntervalEXT");
    if (p->wgl_swap_interval)
        p->wgl_swap_interval(1);
    return true;
}

void host_win32_close_gl(host_t* host)
{
    host_platform_t* p = host->platform;
    // A context exists only if all the WGL functions were loaded, so both can be called here. It
    // is released from the thread before being deleted.
    if (p->gl_context) {
        p->wgl_make_current(nullptr, nullptr);
        p->wgl_delete_context(p->gl_context);
        p->gl_context = nullptr;
    }
    if (p->gl_library)
        FreeLibrary(p->gl_library);
    // With the handles cleared, a second close does nothing and host_platform_gl_export returns
    // null.
    p->gl_library = nullptr;
    p->wgl_swap_interval = nullptr;
}

// Some drivers answer a missing name with a small number instead of null.
static void* host_win32_valid_proc(PROC proc)
{
    const intptr_t value = (intptr_t)(void*)proc;
    if (value == 0 || value == 1 || value == 2 || value == 3 || value == -1)
        return nullptr;
    return (void*)proc;
}

void* host_platform_gl_export(host_t* host, const char* name)
{
    host_platform_t* p = host->platform;
    return p->gl_library ? (void*)GetProcAddress(p->gl_library, name) : nullptr;
}

// This lookup covers what the driver adds beyond the library's exports. wglGetProcAddress does not
// return the GL 1.1 functions; those come from host_platform_gl_export.
void* host_platform_gl_extension(host_t* host, const char* name)
{
    host_platform_t* p = host->platform;
    return p->wgl_get_proc_address ? host_win32_valid_proc(p->wgl_get_proc_address(name)) : nullptr;
}
