#pragma once
// The launcher program `menu`: the hand-over record every screen shares, the
// production table, the launcher loop and every screen procedure.
//
// Every screen is its own host_run with the record's address as user
// pointer; only the record and process-wide state (production table,
// jukebox, logo show, scroller strip, random generator) outlive a screen.
#include <stdint.h>

#include "host/host.h"
#include "media/anim.h"
#include "menu/launcher/launcher_programs.h"

enum {
    MENU_TEXT_MAX = 260, // text fields of the record: 259 characters and a NUL
    MENU_WIDTH = 420,
    MENU_HEIGHT = 300,
    MENU_SHOW_HEIGHT = 283, // the More screen and the hexfall player
    PRODUCTION_COUNT = 12,
    MENU_SOUND_FRAMES = 5840, // sound output length of every screen with music
};

// ---- Hand-over record -------------------------------------------------------

typedef struct menu_handoff_t {
    uint8_t quit;                     // nonzero ends the launcher loop
    uint8_t intro_pending;            // the main menu plays the intro first
    char target[MENU_TEXT_MAX];       // program path or special entry name
    char command_line[MENU_TEXT_MAX]; // tail handed to the program
    uint8_t plain_display;            // plain presenter and plain builds
    int32_t menu_selection;           // main menu state kept across launches
    int32_t menu_bg_phase;
    int32_t menu_shine_phase;
    int32_t menu_scroll_pos;
    uint8_t leave_guest;     // the More screen asks to leave guest mode
    int32_t guest_selection; // More screen item, -1 none
    uint8_t guest_state;     // More screen facing
} menu_handoff_t;

// Clears the record and sets the values of a new process: intro pending, no
// guest selection, guest state 1.
void menu_handoff_init(menu_handoff_t* handoff);
// Copies `text` whole into a text field of the record. A text that does not
// fit (never the case for the compiled-in texts) leaves the field empty,
// logs one line and returns false: a cut path would start the wrong program.
bool menu_handoff_set_text(char field[MENU_TEXT_MAX], const char* text);

// The special entries that name one of the menu's own screens.
#define MENU_ENTRY_GUEST "guest"
#define MENU_ENTRY_HEXFALL "hexfall"
#define MENU_ENTRY_PLINKUR "plinkur_lang"
#define MENU_ENTRY_NOT_DEAD_YET "not_dead_yet"

// ---- Production table -------------------------------------------------------

typedef struct production_entry {
    const char* title;          // upper case, may be empty
    anim_t preview;             // 210 x 141 preview, "data/<short name>.anm"
    const char* launcher_crt;   // program path or special entry, CRT mode
    const char* launcher_plain; // the same in plain mode
    const char* arguments;      // command-line tail: empty or starting with a blank
    const char* arguments_crt;  // replaces `arguments` in CRT mode; null for none
} production_entry;

extern production_entry production_table[PRODUCTION_COUNT];

// Fills the table and opens the 12 previews (a missing preview logs one line
// and shows black). Runs once, on the worker launcher_main starts once it
// has settled the data folder the previews are read from (menu_preload.h).
void production_table_init(void);
// Closes the 12 previews.
void production_table_free(void);
// What a launch of `entry` hands over: plain nonzero picks the plain
// launcher; the CRT tail replaces the arguments only in CRT mode.
const char* production_launcher(const production_entry* entry, int32_t plain);
const char* production_arguments(const production_entry* entry, int32_t plain);

// ---- Launcher loop ----------------------------------------------------------

typedef enum launcher_pass_result {
    LAUNCHER_CONTINUE = 0, // start `target` when it is not empty
    LAUNCHER_END_PASS = 1, // start the next pass at once
} launcher_pass_result;

// What a pass does besides deciding: running screens and starting programs.
// The program uses launcher_real_actions; tests hand in fakes.
typedef struct launcher_actions_t {
    // host_run of a screen procedure with the record.
    void (*run_screen)(host_proc proc, menu_handoff_t* handoff, void* user);
    // Starts `target` with `command_line` and waits until it ends; failures
    // print one line. The loop clears `target` afterwards.
    void (*start_program)(const char* target, const char* command_line, void* user);
    // Activates the backdrop and brings it to the top.
    void (*raise_backdrop)(void* user);
    void* user;
} launcher_actions_t;

extern const launcher_actions_t launcher_real_actions;

// The program's main: backdrop, jukebox, the passes until the main menu's
// quit, and the teardown. Returns 0.
int32_t launcher_main(void);
// The passes of the loop over the given actions, from a fresh record to quit.
void launcher_loop(menu_handoff_t* handoff, const launcher_actions_t* actions);
// The special-entry dispatch of one pass.
launcher_pass_result launcher_dispatch_special(menu_handoff_t* handoff, bool* guest_mode,
                                               const launcher_actions_t* actions);
// Runs `target` and waits until it ends: as the outside-program table
// `programs` says when it names the target (null: no table), else through the
// host's process seam as written. Prints "Could not start <target>: <reason>"
// when it cannot be started, and one line with the exit code when it ends
// with an error within a second; otherwise one line with how it ended.
void launcher_start_program(const launcher_programs_t* programs, const char* target, const char* command_line);
// Takes the program out of the AUTO folder of the Atari ST disk image
// `image` (full path) into a cache folder of the image's own, and writes the
// program's full path. False with a short reason when it cannot.
bool launcher_take_image_program(const char* image, char* program, size_t program_size, char* reason,
                                 size_t reason_size);
// The outside-program table of this run, read once when the launcher starts
// ("programs.conf" beside the program).
#define LAUNCHER_PROGRAMS_FILE "programs.conf"
// The child's working folder: `target` cut at its last backslash, empty
// when it has none.
void launcher_working_folder(const char* target, char folder[MENU_TEXT_MAX]);

// ---- Screens (host_proc; user = menu_handoff_t*) -----------------------------

int32_t menu_main_proc(host_t* host, void* handoff);
int32_t menu_more_proc(host_t* host, void* handoff);
int32_t menu_more_plain_proc(host_t* host, void* handoff);
int32_t menu_hexfall_proc(host_t* host, void* handoff);
int32_t menu_hexfall_plain_proc(host_t* host, void* handoff);
int32_t menu_plinkur_proc(host_t* host, void* handoff);
int32_t menu_plinkur_plain_proc(host_t* host, void* handoff);
int32_t menu_notdeadyet_proc(host_t* host, void* handoff);
int32_t menu_notdeadyet_plain_proc(host_t* host, void* handoff);
