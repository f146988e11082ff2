// Loaded with LD_PRELOAD into a program that presents through SDL with
// OpenGL: writes the wall-clock time (nanoseconds) of every buffer swap and
// the processor time the process has used by then (nanoseconds, all its
// threads) to the file named by STARTUP_PROBE_LOG, one "swap N T CPU" line
// each, and passes the call on; when the process ends through exit (a return
// from main included), an "end N T CPU" line follows with the number of
// swaps. The program itself is not changed.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

typedef void (*swap_fn)(void* window);

static long long probe_clock(clockid_t clock)
{
    struct timespec t;
    clock_gettime(clock, &t);
    return (long long)t.tv_sec * 1000000000LL + t.tv_nsec;
}

static int count;
static FILE* log;

void SDL_GL_SwapWindow(void* window)
{
    static swap_fn next;
    if (!next)
        next = (swap_fn)dlsym(RTLD_NEXT, "SDL_GL_SwapWindow");
    next(window);
    count += 1;
    if (!log) {
        const char* path = getenv("STARTUP_PROBE_LOG");
        log = path ? fopen(path, "w") : NULL;
    }
    if (log) {
        fprintf(log, "swap %d %lld %lld\n", count, probe_clock(CLOCK_REALTIME), probe_clock(CLOCK_PROCESS_CPUTIME_ID));
        fflush(log);
    }
}

// Runs among the exit handlers, after main has returned.
__attribute__((destructor)) static void probe_end(void)
{
    if (log) {
        fprintf(log, "end %d %lld %lld\n", count, probe_clock(CLOCK_REALTIME), probe_clock(CLOCK_PROCESS_CPUTIME_ID));
        fclose(log);
        log = NULL;
    }
}
