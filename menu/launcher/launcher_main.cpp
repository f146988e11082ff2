#include "host/host_backdrop.h"
#include "host/sys.h"
#include "host/sys_process.h"
#include "media/music.h"
#include "menu/menu.h"
#include "menu/launcher/menu_preload.h"

enum { LAUNCHER_BACKDROP_TICK_MS = 100 };

// The backdrop window, published by its thread; null before it exists and
// after it is gone. Every use accepts null.
static void* volatile launcher_backdrop;
// Ends the backdrop thread's wait between two tends at once: for a raise,
// and for the end of the program, which would otherwise wait for the tick.
static sys_signal_t launcher_backdrop_wake;

// Owns the black backdrop for the program's whole life, so that it keeps
// answering the window system while the main thread waits for a program.
static int32_t launcher_backdrop_thread(void* argument)
{
    volatile int32_t* stop = (volatile int32_t*)argument;
    host_backdrop_t* backdrop = host_backdrop_open();
    sys_atomic_store_ptr(&launcher_backdrop, backdrop);
    while (!sys_atomic_load(stop)) {
        if (!launcher_backdrop_wake.handle) {
            host_backdrop_tend(backdrop, LAUNCHER_BACKDROP_TICK_MS);
            continue;
        }
        host_backdrop_tend(backdrop, 0);
        sys_signal_wait(&launcher_backdrop_wake, LAUNCHER_BACKDROP_TICK_MS);
    }
    sys_atomic_store_ptr(&launcher_backdrop, nullptr);
    host_backdrop_close(backdrop);
    return 0;
}

static void launcher_raise_backdrop(void*)
{
    host_backdrop_raise((host_backdrop_t*)sys_atomic_load_ptr(&launcher_backdrop));
    sys_signal_raise(&launcher_backdrop_wake);
}

static void launcher_run_screen(host_proc proc, menu_handoff_t* handoff, void*)
{
    host_run(proc, handoff);
}

// Read once at start-up; empty when there is no table.
static launcher_programs_t launcher_outside_programs;

static void launcher_start(const char* target, const char* command_line, void* user)
{
    launcher_start_program(&launcher_outside_programs, target, command_line);
    launcher_raise_backdrop(user);
}

const launcher_actions_t launcher_real_actions = {launcher_run_screen, launcher_start, launcher_raise_backdrop,
                                                  nullptr};

void launcher_loop(menu_handoff_t* handoff, const launcher_actions_t* actions)
{
    menu_handoff_init(handoff);
    bool guest_mode = false;
    while (!handoff->quit) {
        if (!guest_mode)
            actions->run_screen(menu_main_proc, handoff, actions->user);
        actions->raise_backdrop(actions->user);
        if (handoff->quit)
            break;
        if (launcher_dispatch_special(handoff, &guest_mode, actions) == LAUNCHER_END_PASS)
            continue;
        if (handoff->target[0])
            actions->start_program(handoff->target, handoff->command_line, actions->user);
        handoff->target[0] = 0;
    }
}

// The menu reads "data/" relative to its working folder; started from
// elsewhere (a desktop link, another folder's shell), it looks beside its
// own program file.
static void launcher_find_data(void)
{
    if (sys_is_folder("data"))
        return;
    char folder[1024];
    if (sys_program_folder(folder, sizeof folder) && sys_change_folder(folder) && sys_is_folder("data"))
        return;
    host_log(HOST_LOG_ERROR, "No \"data\" folder in the working folder or beside the program");
}

int32_t launcher_main(void)
{
    launcher_find_data();
    // Opened before the worker starts, which decodes music too: the decoder
    // rewrites a table the whole process shares on every open.
    music_stream_open(jukebox_tracks[0]);
    menu_preload_start();
    if (launcher_programs_load(&launcher_outside_programs, LAUNCHER_PROGRAMS_FILE))
        host_logf(HOST_LOG_INFO, "Outside programs: %d from %s", launcher_outside_programs.count,
                  LAUNCHER_PROGRAMS_FILE);

    volatile int32_t backdrop_stop = 0;
    // Without the signal the thread waits inside its tends, as long as a tick.
    sys_signal_create(&launcher_backdrop_wake);
    sys_thread_t backdrop = sys_thread_start(launcher_backdrop_thread, (void*)&backdrop_stop, 0);

    menu_handoff_t handoff;
    launcher_loop(&handoff, &launcher_real_actions);

    music_stream_close();
    menu_preload_finish();
    production_table_free();
    sys_atomic_store(&backdrop_stop, 1);
    sys_signal_raise(&launcher_backdrop_wake);
    if (backdrop)
        sys_thread_join(backdrop);
    sys_signal_destroy(&launcher_backdrop_wake);
    return 0;
}
