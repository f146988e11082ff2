#pragma once
// Starting a child program and waiting for it, and the few folder operations
// the launcher needs around that. One implementation per platform
// (host/posix/, host/win32/); this header stays the same. Nothing here logs:
// failures come back as results (and a reason text) for the caller to report.
#include <stddef.h>
#include <stdint.h>

// Starts `program` with `command_line` in `workdir` and waits without limit
// until it ends.
// program: a path relative to the working folder, written the Windows way
//   (backslashes).
// command_line: the tail handed over unchanged on Windows; empty or starting
//   with a blank. Null counts as empty.
// workdir: folder for the child; empty text (or null) = the caller's own
//   working folder.
// exit_code: when not null, receives the program's exit code once it has
//   ended (on Linux a program ended by a signal gives 128 + the signal).
// Returns 1 when the program ran and has ended; 0 when it could not be
// started, with a short reason written into `reason` (e.g. "no such
// program", "not executable", or the system's message), never longer than
// reason_size - 1. `reason` may be null when reason_size is 0.
//
// On Linux the Windows-style record is translated: backslashes in the program,
// the folder and the tail become slashes; a missing "X.exe" runs as "X" when
// that is an executable file; the tail is split at blanks into arguments
// (no quoting). See host/posix/sys_process_plan.h.
int32_t sys_process_run(const char* program, const char* command_line, const char* workdir, int32_t* exit_code,
                        char* reason, size_t reason_size);

// Starts a program from a list of words and waits without limit until it
// ends: words[0] is the program file (an absolute path, or one relative to
// the caller's working folder; no search on the PATH), the rest its
// arguments, each handed over as one argument whatever it holds (blanks,
// quotes). `count` >= 1. workdir, exit_code and the result as for
// sys_process_run.
int32_t sys_process_run_words(const char* const* words, int32_t count, const char* workdir, int32_t* exit_code,
                              char* reason, size_t reason_size);

// Looks for a program `name` (no folder in it) the way the system's shell
// would: in the folders of the PATH, as an executable file (on Windows also
// with ".exe" added). True with its full path in `path` (`size` bytes with
// the terminating zero); false when it is not there or does not fit.
bool sys_find_on_path(const char* name, char* path, size_t size);

// Turns the separators of a path written the Windows way (backslashes) into
// the system's own, in place: slashes on Linux, unchanged on Windows.
void sys_path_to_native(char* path);

// The caller's working folder as a full path, without a trailing separator
// (but for a root); false when unknown or longer than size - 1.
bool sys_current_folder(char* folder, size_t size);

// Makes `folder` and any missing folders above it (the system's own form).
// True when it exists as a folder afterwards.
bool sys_make_folders(const char* folder);

// The folder of the running program's file, without a trailing separator,
// into `folder` (`size` bytes with the terminating zero). False, with an empty
// text when size > 0, when it is unknown or does not fit.
bool sys_program_folder(char* folder, size_t size);

// Makes `folder` (a path in the system's own form) the working folder.
// False when the system refuses; the working folder then stays as it was.
bool sys_change_folder(const char* folder);

// Whether `path` (the system's own form) names an existing folder.
bool sys_is_folder(const char* path);
