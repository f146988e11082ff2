#pragma once
// The outside-program table: how this machine runs the programs that the
// anthology's tables name the Windows way ("dosbox\dosbox-crt.exe",
// "steem\SteemCRT.exe", ...). A plain text file beside `menu`, read once at
// start-up; the user may edit it. One line per program:
//
//     <program as the tables write it> = <command> <options and placeholders>
//
// "#" starts a comment line; blank lines are skipped. The command's first word
// is a program name found on the PATH, or a path relative to the anthology's
// folder (or absolute) when it holds a "/". Words are split at blanks; a word
// in double quotes may hold blanks. Placeholders:
//   {args}           the entry's own argument words, each one word (alone)
//   {folder}         the entry's working folder (the program's folder), full path
//   {anthology}      the anthology's folder, full path
//   {image}          the disk image the arguments name (the word ending ".st"),
//                    full path
//   {image-program}  the program in that image's AUTO folder, taken out into a
//                    cache folder, full path
// The child always runs in the entry's working folder, as on Windows.
// A program the table does not name is started as before (sys_process_run).
#include <stddef.h>
#include <stdint.h>

enum {
    LAUNCHER_PROGRAMS_MAX = 64,      // lines kept; later ones are logged and skipped
    LAUNCHER_PROGRAM_WORDS_MAX = 48, // words of one command
    LAUNCHER_PROGRAM_TEXT_MAX = 1024 // characters of one line
};

typedef struct launcher_program_t {
    char name[LAUNCHER_PROGRAM_TEXT_MAX];  // as the tables write it; compared ignoring case
    char words[LAUNCHER_PROGRAM_TEXT_MAX]; // the command's words, each ended by a zero
    const char* word[LAUNCHER_PROGRAM_WORDS_MAX];
    int32_t word_count;
} launcher_program_t;

typedef struct launcher_programs_t {
    launcher_program_t program[LAUNCHER_PROGRAMS_MAX];
    int32_t count;
} launcher_programs_t;

// Reads the table from `text` (a whole file; `size` bytes, no zero needed).
// `file` names it in the log lines: one line per bad line, naming the file and
// the line number, and that line is skipped. Returns the number of programs
// kept. `table` is cleared first.
int32_t launcher_programs_parse(launcher_programs_t* table, const char* text, size_t size, const char* file);

// Reads the file at `path` into `table`. False, with an empty table and no
// log line, when there is no such file (the programs then start as before);
// a file that cannot be read is logged.
bool launcher_programs_load(launcher_programs_t* table, const char* path);

// The line for `target` (compared ignoring case and the kind of slash), or
// null when the table does not name it.
const launcher_program_t* launcher_programs_find(const launcher_programs_t* table, const char* target);

// Whether the line's command uses a placeholder, e.g. "{image-program}".
bool launcher_program_uses(const launcher_program_t* program, const char* placeholder);

// What the placeholders stand for in one start. Null or empty texts for what
// the start does not have; a command that needs one of them cannot start.
typedef struct launcher_program_values_t {
    const char* arguments;     // the entry's argument tail (" NONOTIFYINIT ..\prods\x.st")
    const char* folder;        // full path of the working folder
    const char* anthology;     // full path of the anthology
    const char* image;         // full path of the disk image
    const char* image_program; // full path of the program taken out of it
} launcher_program_values_t;

// One start's words, expanded. word[] points into `text`.
typedef struct launcher_program_command_t {
    char text[4 * LAUNCHER_PROGRAM_TEXT_MAX];
    const char* word[2 * LAUNCHER_PROGRAM_WORDS_MAX];
    int32_t word_count;
} launcher_program_command_t;

// Puts the values in for the placeholders. False, with a short reason, when a
// needed value is missing or the result does not fit.
bool launcher_program_expand(const launcher_program_t* program, const launcher_program_values_t* values,
                             launcher_program_command_t* command, char* reason, size_t reason_size);

// The disk image named by an argument tail: the first word ending ".st"
// (any case), copied into `image` (backslashes kept). False when none.
bool launcher_program_image_word(const char* arguments, char* image, size_t size);

// The Debian package that brings a program name, for the message when it is
// not installed; null for a name we do not know.
const char* launcher_program_package(const char* name);
