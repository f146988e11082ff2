// Win32 child programs and folders: CreateProcessA and an unlimited wait.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "host/sys_process.h"

static void sys_process_set_reason(char* reason, size_t reason_size, const char* text)
{
    if (reason && reason_size > 0)
        snprintf(reason, reason_size, "%s", text);
}

// The system's message for `error`, without the line break and full stop it
// ends with.
static void sys_process_explain(DWORD error, char* reason, size_t reason_size)
{
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) {
        sys_process_set_reason(reason, reason_size, "no such program");
        return;
    }
    char text[256];
    DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0, text,
                                  sizeof text, nullptr);
    while (length > 0 && strchr(" \t\r\n.", text[length - 1]))
        --length;
    if (length == 0)
        snprintf(text, sizeof text, "system error %lu", (unsigned long)error);
    else
        text[length] = 0;
    sys_process_set_reason(reason, reason_size, text);
}

int32_t sys_process_run(const char* program, const char* command_line, const char* workdir, char* reason,
                        size_t reason_size)
{
    sys_process_set_reason(reason, reason_size, "");
    if (!program || !program[0]) {
        sys_process_set_reason(reason, reason_size, "no such program");
        return 0;
    }
    // A missing program is named as such even when its folder (the child's
    // working folder) is missing too, which CreateProcessA reports first.
    if (GetFileAttributesA(program) == INVALID_FILE_ATTRIBUTES) {
        const DWORD missing = GetLastError();
        if (missing == ERROR_FILE_NOT_FOUND || missing == ERROR_PATH_NOT_FOUND) {
            sys_process_set_reason(reason, reason_size, "no such program");
            return 0;
        }
    }
    // CreateProcessA may write into the command line, so it gets a copy.
    char* writable_line = nullptr;
    if (command_line) {
        writable_line = _strdup(command_line);
        if (!writable_line) {
            sys_process_set_reason(reason, reason_size, "out of memory");
            return 0;
        }
    }
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    // An empty directory text makes CreateProcessA fail; null means the
    // caller's own folder, which is what an empty workdir asks for.
    const char* directory = workdir && workdir[0] ? workdir : nullptr;
    const BOOL started =
        CreateProcessA(program, writable_line, nullptr, nullptr, TRUE, 0, nullptr, directory, &startup, &process);
    const DWORD error = GetLastError();
    free(writable_line);
    if (!started) {
        sys_process_explain(error, reason, reason_size);
        return 0;
    }
    WaitForSingleObject(process.hProcess, INFINITE);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    return 1;
}

bool sys_program_folder(char* folder, size_t size)
{
    if (size > 0)
        folder[0] = 0;
    char path[MAX_PATH * 4];
    const DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
    if (length == 0 || length >= sizeof path)
        return false; // failed or cut short
    char* last_separator = strrchr(path, '\\');
    char* last_slash = strrchr(path, '/');
    if (!last_separator || (last_slash && last_slash > last_separator))
        last_separator = last_slash;
    if (!last_separator)
        return false;
    // A program in a drive's root folder keeps the root's own separator.
    const bool drive_root = last_separator == path + 2 && path[1] == ':';
    last_separator[drive_root ? 1 : 0] = 0;
    if (strlen(path) >= size)
        return false;
    strcpy(folder, path);
    return true;
}

bool sys_change_folder(const char* folder)
{
    return folder && SetCurrentDirectoryA(folder) != 0;
}

bool sys_is_folder(const char* path)
{
    if (!path)
        return false;
    const DWORD attributes = GetFileAttributesA(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}
