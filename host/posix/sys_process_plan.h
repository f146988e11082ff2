#pragma once
// How a Linux install reads the launcher's Windows-style program start
// (sys_process_run): the program path, the argument tail and the working
// folder as the child gets them. Pure text work apart from
// sys_process_plan_choose_program, so the rules can be checked without
// starting anything.
#include <stdint.h>

enum {
    SYS_PROCESS_PATH_MAX = 4096,
    SYS_PROCESS_TAIL_MAX = 4096,
    // Every word takes at least one character and one blank.
    SYS_PROCESS_MAX_WORDS = SYS_PROCESS_TAIL_MAX / 2,
};

// One start, translated. argv points into the record itself: fill it in
// place and never copy it. About 33 KB; allocate it rather than putting it on
// a small stack.
typedef struct sys_process_plan_t {
    char program[SYS_PROCESS_PATH_MAX];    // slashes; absolute when a base folder was given
    char fallback[SYS_PROCESS_PATH_MAX];   // `program` without its ".exe" ending; empty when it has none
    char folder[SYS_PROCESS_PATH_MAX];     // the child's working folder, slashes; empty = unchanged
    char words[SYS_PROCESS_TAIL_MAX];      // the tail's words, each ended by a zero
    char* argv[SYS_PROCESS_MAX_WORDS + 2]; // the program, the words, null
    int32_t argc;
} sys_process_plan_t;

// Fills `plan` from the record of sys_process_run (null texts count as
// empty): backslashes become slashes in all three texts; the tail is split
// at runs of blanks (spaces and tabs; no quoting), leading and trailing
// blanks give no word; argv[0] is the program path. A relative program path
// is put behind `base_folder` (the caller's working folder), so the child's
// change of folder does not change which file runs; a null or empty
// base_folder leaves it as written. Returns false when a text does not fit
// the record; the plan is then not to be used.
bool sys_process_plan_translate(sys_process_plan_t* plan, const char* program, const char* command_line,
                                const char* workdir, const char* base_folder);

// Looks at the file system: when `program` does not exist but `fallback` is
// an executable regular file, the fallback becomes the program (and argv[0]).
// Otherwise the plan stays as it is, and starting it reports what is wrong.
void sys_process_plan_choose_program(sys_process_plan_t* plan);
