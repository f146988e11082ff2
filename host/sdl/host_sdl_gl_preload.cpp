// Loading Mesa's GL driver (its DRI module and the LLVM it links: some 35 ms
// of relocations on a desktop processor) is the largest single piece of the
// first context's creation. A thread started before SDL's video loads the
// same files while the main thread sets the video up; the context's own
// loading then finds them mapped. Only the first window of the process
// waits for it: later ones find the driver loaded anyway.
#include <dlfcn.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "host/sdl/host_sdl.h"
#include "host/sys.h"

// The DRI module beside Mesa's GLX library ("<its folder>/dri/"); software
// and hardware drivers of one Mesa release share the file that
// swrast_dri.so names, so it stands for the driver on any machine with Mesa.
// A driver folder set by hand (LIBGL_DRIVERS_PATH) is left to Mesa. The
// handles stay open: the driver lives as long as the process anyway, and a
// driver that is never used stays unused.
static int32_t host_sdl_gl_preload_run(void*)
{
    if (!dlopen("libGL.so.1", RTLD_NOW | RTLD_GLOBAL))
        return 0;
    void* glx = dlopen("libGLX_mesa.so.0", RTLD_NOW | RTLD_LOCAL);
    if (!glx || getenv("LIBGL_DRIVERS_PATH"))
        return 0;
    char folder[PATH_MAX];
    char driver[PATH_MAX + 32];
    if (dlinfo(glx, RTLD_DI_ORIGIN, folder) != 0 ||
        snprintf(driver, sizeof driver, "%s/dri/swrast_dri.so", folder) >= (int)sizeof driver)
        return 0;
    dlopen(driver, RTLD_NOW | RTLD_GLOBAL);
    return 0;
}

static sys_thread_t host_sdl_gl_preload_thread;
static bool host_sdl_gl_preload_started;

void host_sdl_gl_preload_start(void)
{
    if (host_sdl_gl_preload_started)
        return;
    host_sdl_gl_preload_started = true;
    host_sdl_gl_preload_thread = sys_thread_start(host_sdl_gl_preload_run, nullptr, 0);
}

void host_sdl_gl_preload_finish(void)
{
    if (!host_sdl_gl_preload_thread)
        return;
    sys_thread_join(host_sdl_gl_preload_thread);
    host_sdl_gl_preload_thread = nullptr;
}
