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
// Returns 1 when the program ran and has ended (its exit code plays no part);
// 0 when it could not be started, with a short reason written into `reason`
// (e.g. "no such program", "not executable", or the system's message), never
// longer than reason_size - 1. `reason` may be null when reason_size is 0.
//
// On Linux the Windows-style record is translated: backslashes in the program,
// the folder and the tail become slashes; a missing "X.exe" runs as "X" when
// that is an executable file; the tail is split at blanks into arguments
// (no quoting). See host/posix/sys_process_plan.h.
int32_t sys_process_run(const char* program, const char* command_line, const char* workdir, char* reason,
                        size_t reason_size);

// The folder of the running program's file, without a trailing separator,
// into `folder` (`size` bytes with the terminating zero). False, with an empty
// text when size > 0, when it is unknown or does not fit.
bool sys_program_folder(char* folder, size_t size);

// Makes `folder` (a path in the system's own form) the working folder.
// False when the system refuses; the working folder then stays as it was.
bool sys_change_folder(const char* folder);

// Whether `path` (the system's own form) names an existing folder.
bool sys_is_folder(const char* path);
