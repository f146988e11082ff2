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

// CreateProcessA with `command_line` (copied: the call may write into it),
// then an unlimited wait for the child.
static int32_t sys_process_create(const char* program, const char* command_line, const char* workdir,
                                  int32_t* exit_code, char* reason, size_t reason_size)
{
    // A missing program is named as such even when its folder (the child's
    // working folder) is missing too, which CreateProcessA reports first.
    if (GetFileAttributesA(program) == INVALID_FILE_ATTRIBUTES) {
        const DWORD missing = GetLastError();
        if (missing == ERROR_FILE_NOT_FOUND || missing == ERROR_PATH_NOT_FOUND) {
            sys_process_set_reason(reason, reason_size, "no such program");
            return 0;
        }
    }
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
    DWORD code = 0;
    if (exit_code && GetExitCodeProcess(process.hProcess, &code))
        *exit_code = (int32_t)code;
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    return 1;
}

int32_t sys_process_run(const char* program, const char* command_line, const char* workdir, int32_t* exit_code,
                        char* reason, size_t reason_size)
{
    sys_process_set_reason(reason, reason_size, "");
    if (!program || !program[0]) {
        sys_process_set_reason(reason, reason_size, "no such program");
        return 0;
    }
    return sys_process_create(program, command_line, workdir, exit_code, reason, reason_size);
}

// Appends one word the way the C runtime's argument splitter reads it back:
// bare when it has no blank or quote, else in quotes, with the backslashes
// before a quote (and at the end) doubled and the quote escaped.
static void sys_process_append_word(char* line, size_t* used, size_t size, const char* word, bool* fits)
{
    auto put = [&](char c) {
        if (*used + 1 < size)
            line[(*used)++] = c;
        else
            *fits = false;
    };
    if (*used > 0)
        put(' ');
    if (word[0] && !strpbrk(word, " \t\"")) {
        for (const char* c = word; *c; ++c)
            put(*c);
        line[*used] = 0;
        return;
    }
    put('"');
    size_t backslashes = 0;
    for (const char* c = word;; ++c) {
        if (*c == '\\') {
            ++backslashes;
            continue;
        }
        const size_t repeat = *c == '"' || *c == 0 ? 2 * backslashes : backslashes;
        for (size_t i = 0; i < repeat; ++i)
            put('\\');
        backslashes = 0;
        if (*c == 0)
            break;
        if (*c == '"')
            put('\\');
        put(*c);
    }
    put('"');
    line[*used] = 0;
}

int32_t sys_process_run_words(const char* const* words, int32_t count, const char* workdir, int32_t* exit_code,
                              char* reason, size_t reason_size)
{
    sys_process_set_reason(reason, reason_size, "");
    if (!words || count < 1 || !words[0] || !words[0][0]) {
        sys_process_set_reason(reason, reason_size, "no such program");
        return 0;
    }
    // The system's own limit for a command line.
    enum { LINE_MAX = 32768 };
    char* line = (char*)malloc(LINE_MAX);
    if (!line) {
        sys_process_set_reason(reason, reason_size, "out of memory");
        return 0;
    }
    size_t used = 0;
    bool fits = true;
    line[0] = 0;
    for (int32_t i = 0; i < count; ++i)
        sys_process_append_word(line, &used, LINE_MAX, words[i] ? words[i] : "", &fits);
    int32_t result = 0;
    if (fits)
        result = sys_process_create(words[0], line, workdir, exit_code, reason, reason_size);
    else
        sys_process_set_reason(reason, reason_size, "command line too long");
    free(line);
    return result;
}

bool sys_find_on_path(const char* name, char* path, size_t size)
{
    if (size > 0)
        path[0] = 0;
    if (!name || !name[0] || strpbrk(name, "\\/:") || size > 0x7fffffff)
        return false;
    char* file_part = nullptr;
    const DWORD length = SearchPathA(nullptr, name, ".exe", (DWORD)size, path, &file_part);
    if (length == 0 || length >= size) {
        if (size > 0)
            path[0] = 0;
        return false;
    }
    return true;
}

void sys_path_to_native(char*) { }

bool sys_current_folder(char* folder, size_t size)
{
    if (size > 0)
        folder[0] = 0;
    if (size == 0 || size > 0x7fffffff)
        return false;
    const DWORD length = GetCurrentDirectoryA((DWORD)size, folder);
    if (length == 0 || length >= size) {
        folder[0] = 0;
        return false;
    }
    return true;
}

bool sys_make_folders(const char* folder)
{
    if (!folder || !folder[0])
        return false;
    char path[MAX_PATH * 4];
    const size_t length = strlen(folder);
    if (length >= sizeof path)
        return false;
    memcpy(path, folder, length + 1);
    for (size_t i = 1; i <= length; ++i) {
        if (path[i] != '\\' && path[i] != '/' && path[i] != 0)
            continue;
        if (path[i - 1] == ':')
            continue; // "C:\" is no folder to make
        const char kept = path[i];
        path[i] = 0;
        if (!CreateDirectoryA(path, nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
            return false;
        path[i] = kept;
    }
    return sys_is_folder(folder);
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
