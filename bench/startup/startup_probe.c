// Loaded with LD_PRELOAD into a program that presents through SDL with
// OpenGL: writes the wall-clock time (nanoseconds) of every buffer swap to
// the file named by STARTUP_PROBE_LOG, one "swap N T" line each, and passes
// the call on. The program itself is not changed.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

typedef void (*swap_fn)(void* window);

static long long probe_now(void)
{
    struct timespec t;
    clock_gettime(CLOCK_REALTIME, &t);
    return (long long)t.tv_sec * 1000000000LL + t.tv_nsec;
}

void SDL_GL_SwapWindow(void* window)
{
    static swap_fn next;
    static int count;
    static FILE* log;
    if (!next)
        next = (swap_fn)dlsym(RTLD_NEXT, "SDL_GL_SwapWindow");
    next(window);
    count += 1;
    if (!log) {
        const char* path = getenv("STARTUP_PROBE_LOG");
        log = path ? fopen(path, "w") : NULL;
    }
    if (log) {
        fprintf(log, "swap %d %lld\n", count, probe_now());
        fflush(log);
    }
}
