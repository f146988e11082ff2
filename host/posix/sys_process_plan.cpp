// The Linux reading of a Windows-style program start: see sys_process_plan.h.
#include <string.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include "host/posix/sys_process_plan.h"

// Copies `text` (null = empty) with backslashes turned into slashes; false
// when it does not fit `size` bytes.
static bool sys_process_plan_copy_path(char* target, size_t size, const char* text)
{
    if (!text)
        text = "";
    const size_t length = strlen(text);
    // A text of exactly `size` characters is refused too, because the closing zero needs a place:
    // a 4096-byte target takes at most 4095.
    if (length >= size)
        return false;
    for (size_t i = 0; i < length; ++i)
        target[i] = text[i] == '\\' ? '/' : text[i];
    target[length] = 0;
    return true;
}

// "X.exe" (any case) gives "X"; a name that is only ".exe" gives nothing.
static void sys_process_plan_strip_exe(char* fallback, const char* program)
{
    fallback[0] = 0;
    const size_t length = strlen(program);
    // The length test comes first, so the index length - 5 stays inside the text. The slash test
    // refuses a bare ".exe" in a folder: "/a/.exe" has 7 characters and a slash at index 2.
    if (length <= 4 || strcasecmp(program + length - 4, ".exe") != 0 || program[length - 5] == '/')
        return;
    memcpy(fallback, program, length - 4);
    fallback[length - 4] = 0;
}

static bool sys_process_plan_is_blank(char c)
{
    return c == ' ' || c == '\t';
}

// Splits in place: argv points into plan->words, and the blanks there become the zeros that end
// the words. " -a  b" gives argv[1] = "-a", argv[2] = "b" and argc 3.
static void sys_process_plan_split_words(sys_process_plan_t* plan)
{
    plan->argc = 1;
    char* cursor = plan->words;
    while (*cursor) {
        while (sys_process_plan_is_blank(*cursor))
            *cursor++ = 0;
        if (!*cursor)
            break;
        // No bound test is needed: 4095 characters hold at most 2048 one-letter words, which fill
        // slots 1 to 2048 and leave slot 2049 for the null.
        plan->argv[plan->argc++] = cursor;
        while (*cursor && !sys_process_plan_is_blank(*cursor))
            ++cursor;
    }
    plan->argv[plan->argc] = nullptr;
}

bool sys_process_plan_translate(sys_process_plan_t* plan, const char* program, const char* command_line,
                                const char* workdir, const char* base_folder)
{
    memset(plan, 0, sizeof *plan);
    char written[SYS_PROCESS_PATH_MAX];
    if (!sys_process_plan_copy_path(written, sizeof written, program) ||
        !sys_process_plan_copy_path(plan->folder, sizeof plan->folder, workdir) ||
        !sys_process_plan_copy_path(plan->words, sizeof plan->words, command_line))
        return false;

    // Tested after the slashes are turned, so a leading backslash counts as absolute too. An empty
    // program stays empty instead of becoming the base folder.
    if (written[0] && written[0] != '/' && base_folder && base_folder[0]) {
        const size_t base_length = strlen(base_folder);
        const char* separator = base_folder[base_length - 1] == '/' ? "" : "/";
        const size_t needed = base_length + strlen(separator) + strlen(written);
        if (needed >= sizeof plan->program)
            return false;
        strcpy(plan->program, base_folder);
        strcat(plan->program, separator);
        strcat(plan->program, written);
    } else {
        strcpy(plan->program, written);
    }
    sys_process_plan_strip_exe(plan->fallback, plan->program);

    // Points at the array itself, so a later strcpy into plan->program changes argv[0] as well.
    plan->argv[0] = plan->program;
    sys_process_plan_split_words(plan);
    return true;
}

void sys_process_plan_choose_program(sys_process_plan_t* plan)
{
    if (!plan->fallback[0] || access(plan->program, F_OK) == 0)
        return;
    struct stat info;
    // The regular-file test is needed because a folder can pass X_OK too.
    if (stat(plan->fallback, &info) != 0 || !S_ISREG(info.st_mode) || access(plan->fallback, X_OK) != 0)
        return;
    strcpy(plan->program, plan->fallback);
}
