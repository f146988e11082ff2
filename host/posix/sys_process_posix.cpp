// POSIX (Linux) child programs and folders: fork + chdir + execv, and a
// close-on-exec pipe through which a child that could not get as far as its
// program reports why before it ends.
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "host/posix/sys_process_plan.h"
#include "host/sys_process.h"

// What the child writes into the pipe when it fails; nothing arrives when
// execv succeeds, because the pipe closes with the exec.
enum { SYS_PROCESS_FAILED_CHDIR = 1, SYS_PROCESS_FAILED_EXEC = 2 };

typedef struct sys_process_failure_t {
    int32_t step;
    int32_t error;
} sys_process_failure_t;

static void sys_process_set_reason(char* reason, size_t reason_size, const char* format, const char* detail)
{
    if (reason && reason_size > 0)
        snprintf(reason, reason_size, format, detail);
}

static void sys_process_explain(const sys_process_failure_t* failure, char* reason, size_t reason_size)
{
    const int error = failure->error;
    if (failure->step == SYS_PROCESS_FAILED_CHDIR) {
        if (error == ENOENT || error == ENOTDIR)
            sys_process_set_reason(reason, reason_size, "%s", "no such working folder");
        else
            sys_process_set_reason(reason, reason_size, "cannot enter the working folder: %s", strerror(error));
    } else if (error == ENOENT || error == ENOTDIR) {
        sys_process_set_reason(reason, reason_size, "%s", "no such program");
    } else if (error == EACCES || error == ENOEXEC || error == EPERM) {
        sys_process_set_reason(reason, reason_size, "%s", "not executable");
    } else {
        sys_process_set_reason(reason, reason_size, "%s", strerror(error));
    }
}

// Runs in the child between fork and exec: async-signal-safe calls only.
[[noreturn]] static void sys_process_child(char* const* argv, const char* folder, int report_fd)
{
    sys_process_failure_t failure = {SYS_PROCESS_FAILED_CHDIR, 0};
    if (folder[0] == 0 || chdir(folder) == 0) {
        execv(argv[0], argv);
        failure.step = SYS_PROCESS_FAILED_EXEC;
    }
    failure.error = errno;
    ssize_t ignored = write(report_fd, &failure, sizeof failure);
    (void)ignored;
    _exit(127);
}

// Reads the child's report: true when it sent one (its start failed), false
// when the pipe closed empty (its program runs).
static bool sys_process_read_failure(int report_fd, sys_process_failure_t* failure)
{
    size_t got = 0;
    while (got < sizeof *failure) {
        const ssize_t n = read(report_fd, (char*)failure + got, sizeof *failure - got);
        if (n > 0)
            got += (size_t)n;
        else if (n == 0 || errno != EINTR)
            break;
    }
    return got == sizeof *failure;
}

static int32_t sys_process_wait(pid_t child)
{
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR)
            return -1;
    }
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
}

// Forks, enters `folder` (empty: stays) and runs argv[0] with argv, then waits
// for the child. Everything the child uses is built by the caller: the child
// may not allocate.
static int32_t sys_process_start(char* const* argv, const char* folder, int32_t* exit_code, char* reason,
                                 size_t reason_size)
{
    // A missing program is named as such even when its folder (the child's
    // working folder) is missing too, which the child would find first.
    if (access(argv[0], F_OK) != 0 && (errno == ENOENT || errno == ENOTDIR)) {
        sys_process_set_reason(reason, reason_size, "%s", "no such program");
        return 0;
    }
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) {
        sys_process_set_reason(reason, reason_size, "%s", strerror(errno));
        return 0;
    }
    const pid_t child = fork();
    if (child == 0)
        sys_process_child(argv, folder, report[1]);
    const int fork_error = errno;
    close(report[1]);
    if (child < 0) {
        close(report[0]);
        sys_process_set_reason(reason, reason_size, "%s", strerror(fork_error));
        return 0;
    }
    sys_process_failure_t failure = {};
    const bool failed = sys_process_read_failure(report[0], &failure);
    close(report[0]);
    const int32_t code = sys_process_wait(child);
    if (failed) {
        sys_process_explain(&failure, reason, reason_size);
        return 0;
    }
    if (exit_code)
        *exit_code = code;
    return 1;
}

int32_t sys_process_run(const char* program, const char* command_line, const char* workdir, int32_t* exit_code,
                        char* reason, size_t reason_size)
{
    sys_process_set_reason(reason, reason_size, "%s", "");
    if (!program || !program[0]) {
        sys_process_set_reason(reason, reason_size, "%s", "no such program");
        return 0;
    }
    char base_folder[SYS_PROCESS_PATH_MAX];
    if (!getcwd(base_folder, sizeof base_folder)) {
        sys_process_set_reason(reason, reason_size, "no working folder: %s", strerror(errno));
        return 0;
    }
    sys_process_plan_t* plan = (sys_process_plan_t*)calloc(1, sizeof *plan);
    if (!plan) {
        sys_process_set_reason(reason, reason_size, "%s", "out of memory");
        return 0;
    }
    int32_t result = 0;
    if (!sys_process_plan_translate(plan, program, command_line, workdir, base_folder)) {
        sys_process_set_reason(reason, reason_size, "%s", "path or command line too long");
    } else {
        sys_process_plan_choose_program(plan);
        result = sys_process_start(plan->argv, plan->folder, exit_code, reason, reason_size);
    }
    free(plan);
    return result;
}

int32_t sys_process_run_words(const char* const* words, int32_t count, const char* workdir, int32_t* exit_code,
                              char* reason, size_t reason_size)
{
    sys_process_set_reason(reason, reason_size, "%s", "");
    if (!words || count < 1 || !words[0] || !words[0][0]) {
        sys_process_set_reason(reason, reason_size, "%s", "no such program");
        return 0;
    }
    // The child changes its folder before the exec: a relative program is
    // made full here, from the caller's folder.
    char program[SYS_PROCESS_PATH_MAX];
    const bool relative = words[0][0] != '/';
    char folder[SYS_PROCESS_PATH_MAX];
    if (relative && (!getcwd(folder, sizeof folder) ||
                     snprintf(program, sizeof program, "%s/%s", folder, words[0]) >= (int)sizeof program)) {
        sys_process_set_reason(reason, reason_size, "%s", "path too long");
        return 0;
    }
    // execv wants writable texts and a null at the end.
    char** argv = (char**)calloc((size_t)count + 1, sizeof *argv);
    bool copied = argv != nullptr;
    for (int32_t i = 0; copied && i < count; ++i) {
        argv[i] = strdup(i == 0 && relative ? program : words[i] ? words[i] : "");
        copied = argv[i] != nullptr;
    }
    int32_t result = 0;
    if (copied)
        result = sys_process_start(argv, workdir ? workdir : "", exit_code, reason, reason_size);
    else
        sys_process_set_reason(reason, reason_size, "%s", "out of memory");
    for (int32_t i = 0; argv && i < count; ++i)
        free(argv[i]);
    free(argv);
    return result;
}

bool sys_find_on_path(const char* name, char* path, size_t size)
{
    const char* search = getenv("PATH");
    if (!name || !name[0] || strchr(name, '/') || !search)
        return false;
    const size_t name_length = strlen(name);
    while (*search) {
        const char* end = strchr(search, ':');
        const size_t folder_length = end ? (size_t)(end - search) : strlen(search);
        // An empty entry of the PATH means the working folder.
        const char* folder = folder_length ? search : ".";
        const size_t used = folder_length ? folder_length : 1;
        if (used + 1 + name_length < size) {
            memcpy(path, folder, used);
            path[used] = '/';
            memcpy(path + used + 1, name, name_length + 1);
            struct stat info;
            if (stat(path, &info) == 0 && S_ISREG(info.st_mode) && access(path, X_OK) == 0)
                return true;
        }
        if (!end)
            break;
        search = end + 1;
    }
    if (size > 0)
        path[0] = 0;
    return false;
}

void sys_path_to_native(char* path)
{
    for (; path && *path; ++path)
        if (*path == '\\')
            *path = '/';
}

bool sys_current_folder(char* folder, size_t size)
{
    if (size > 0)
        folder[0] = 0;
    return size > 0 && getcwd(folder, size) != nullptr;
}

bool sys_make_folders(const char* folder)
{
    if (!folder || !folder[0])
        return false;
    char path[SYS_PROCESS_PATH_MAX];
    const size_t length = strlen(folder);
    if (length >= sizeof path)
        return false;
    memcpy(path, folder, length + 1);
    // Each folder on the way, then the folder itself.
    for (size_t i = 1; i <= length; ++i) {
        if (path[i] != '/' && path[i] != 0)
            continue;
        const char kept = path[i];
        path[i] = 0;
        if (mkdir(path, 0755) != 0 && errno != EEXIST)
            return false;
        path[i] = kept;
    }
    return sys_is_folder(folder);
}

bool sys_program_folder(char* folder, size_t size)
{
    if (size > 0)
        folder[0] = 0;
    char path[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0)
        return false;
    path[length] = 0;
    char* last_separator = strrchr(path, '/');
    if (!last_separator)
        return false;
    // A program in the root folder keeps the root's own slash.
    last_separator[last_separator == path ? 1 : 0] = 0;
    if (strlen(path) >= size)
        return false;
    strcpy(folder, path);
    return true;
}

bool sys_change_folder(const char* folder)
{
    return folder && chdir(folder) == 0;
}

bool sys_is_folder(const char* path)
{
    struct stat info;
    return path && stat(path, &info) == 0 && S_ISDIR(info.st_mode);
}
