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
[[noreturn]] static void sys_process_child(const sys_process_plan_t* plan, int report_fd)
{
    sys_process_failure_t failure = {SYS_PROCESS_FAILED_CHDIR, 0};
    if (plan->folder[0] == 0 || chdir(plan->folder) == 0) {
        execv(plan->argv[0], plan->argv);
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

static void sys_process_wait(pid_t child)
{
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
}

int32_t sys_process_run(const char* program, const char* command_line, const char* workdir, char* reason,
                        size_t reason_size)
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
    // Built completely before fork: the child may not allocate.
    sys_process_plan_t* plan = (sys_process_plan_t*)calloc(1, sizeof *plan);
    if (!plan) {
        sys_process_set_reason(reason, reason_size, "%s", "out of memory");
        return 0;
    }
    if (!sys_process_plan_translate(plan, program, command_line, workdir, base_folder)) {
        free(plan);
        sys_process_set_reason(reason, reason_size, "%s", "path or command line too long");
        return 0;
    }
    sys_process_plan_choose_program(plan);
    // A missing program is named as such even when its folder (the child's
    // working folder) is missing too, which the child would find first.
    if (access(plan->argv[0], F_OK) != 0 && (errno == ENOENT || errno == ENOTDIR)) {
        free(plan);
        sys_process_set_reason(reason, reason_size, "%s", "no such program");
        return 0;
    }

    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) {
        sys_process_set_reason(reason, reason_size, "%s", strerror(errno));
        free(plan);
        return 0;
    }
    const pid_t child = fork();
    if (child == 0)
        sys_process_child(plan, report[1]);
    const int fork_error = errno;
    close(report[1]);
    free(plan);
    if (child < 0) {
        close(report[0]);
        sys_process_set_reason(reason, reason_size, "%s", strerror(fork_error));
        return 0;
    }
    sys_process_failure_t failure = {};
    const bool failed = sys_process_read_failure(report[0], &failure);
    close(report[0]);
    sys_process_wait(child);
    if (failed) {
        sys_process_explain(&failure, reason, reason_size);
        return 0;
    }
    return 1;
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
