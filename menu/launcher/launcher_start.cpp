/*
 * Starts one program for the launcher and logs how it went. launcher_start_program looks the
 * target up in the table: a named one goes through launcher_run_mapped, which gathers the
 * placeholder values, expands the command, finds the program and checks a TOS image before
 * anything runs; one the table does not name goes straight to sys_process_run. Either way an exit
 * code or a reason comes back, and one log line is made from it. The current folder is taken as
 * the anthology's folder, so it must be that when a mapped program starts.
 */
#include <stdio.h>
#include <string.h>

#include "host/sys.h"
#include "host/sys_process.h"
#include "menu/launcher/launcher_programs.h"
#include "menu/menu.h"

enum {
    LAUNCHER_PATH_MAX = 4096,
    // A child that ends sooner than this with an error never really ran.
    LAUNCHER_QUICK_END_MS = 1000,
};

// The folder is what stands before the last backslash: "steem\SteemCRT.exe" gives "steem". A
// target without a backslash gives an empty text, which launcher_join turns into the base folder
// itself. A longer folder is cut to MENU_TEXT_MAX - 1 characters so that the closing zero fits.
void launcher_working_folder(const char* target, char folder[MENU_TEXT_MAX])
{
    const char* last = strrchr(target, '\\');
    const size_t length = last ? (size_t)(last - target) : 0;
    memcpy(folder, target, length < MENU_TEXT_MAX ? length : MENU_TEXT_MAX - 1);
    folder[length < MENU_TEXT_MAX ? length : MENU_TEXT_MAX - 1] = 0;
}

// Windows forms count as absolute too: a leading backslash, or a drive such as "C:". Testing
// path[0] first keeps path[1] from being read behind an empty text.
static bool launcher_is_absolute(const char* path)
{
    return path[0] == '/' || path[0] == '\\' || (path[0] && path[1] == ':');
}

// `base` + separator + `path` (made native), or `path` alone when absolute.
static bool launcher_join(char* out, size_t size, const char* base, const char* path)
{
    char native[LAUNCHER_PATH_MAX];
    if (snprintf(native, sizeof native, "%s", path) >= (int)sizeof native)
        return false;
    sys_path_to_native(native);
    const int written = launcher_is_absolute(native) || !base[0] ? snprintf(out, size, "%s", native)
                        : native[0]                              ? snprintf(out, size, "%s/%s", base, native)
                                                                 : snprintf(out, size, "%s", base);
    // snprintf returns the length it wanted to write, so a path that was cut shows up as written
    // >= size and counts as a failure.
    return written >= 0 && (size_t)written < size;
}

// Hatari opens a dialog that never ends for a file that is not a TOS image,
// so a ROM named after "--tos" is looked at first: a TOS image is 192, 256,
// 512 or 1024 KB and starts with a branch instruction (0x60).
static bool launcher_check_tos(const launcher_program_command_t* command, const char* folder, char* reason,
                               size_t reason_size)
{
    // Word 0 is the program itself. The bound i + 1 lets the word after "--tos" be read without a
    // further test; a "--tos" that ends the command is passed over.
    for (int32_t i = 1; i + 1 < command->word_count; ++i) {
        if (strcmp(command->word[i], "--tos") != 0 || strcmp(command->word[i + 1], "none") == 0)
            continue;
        char path[LAUNCHER_PATH_MAX];
        if (!launcher_join(path, sizeof path, folder, command->word[i + 1]))
            return false;
        FILE* file = fopen(path, "rb");
        if (!file) {
            snprintf(reason, reason_size, "the TOS image %s is missing", command->word[i + 1]);
            return false;
        }
        unsigned char first = 0;
        const bool read = fread(&first, 1, 1, file) == 1;
        const long size = fseek(file, 0, SEEK_END) == 0 ? ftell(file) : -1;
        fclose(file);
        const bool sized = size == 192 * 1024 || size == 256 * 1024 || size == 512 * 1024 || size == 1024 * 1024;
        if (!read || first != 0x60 || !sized) {
            snprintf(reason, reason_size, "%s is not a TOS image", command->word[i + 1]);
            return false;
        }
    }
    return true;
}

// The command's program as a file to start: a path (relative to the
// anthology) when it holds a separator, else a name found on the PATH.
static bool launcher_resolve_program(const char* word, const char* anthology, char* path, size_t size, char* reason,
                                     size_t reason_size)
{
    if (strchr(word, '/') || strchr(word, '\\'))
        return launcher_join(path, size, anthology, word);
    if (sys_find_on_path(word, path, size))
        return true;
    const char* package = launcher_program_package(word);
    if (package)
        snprintf(reason, reason_size, "%s is not installed (Debian package %s)", word, package);
    else
        snprintf(reason, reason_size, "%s is not installed (not found on the PATH)", word);
    return false;
}

// Runs `target` the way the table's line says. False with a reason when it
// could not be started.
static bool launcher_run_mapped(const launcher_program_t* program, const char* target, const char* command_line,
                                int32_t* exit_code, char* reason, size_t reason_size)
{
    char anthology[LAUNCHER_PATH_MAX], folder[LAUNCHER_PATH_MAX];
    char relative_folder[MENU_TEXT_MAX];
    launcher_working_folder(target, relative_folder);
    if (!sys_current_folder(anthology, sizeof anthology) ||
        !launcher_join(folder, sizeof folder, anthology, relative_folder)) {
        snprintf(reason, reason_size, "%s", "the anthology's folder is unknown");
        return false;
    }
    launcher_program_values_t values = {command_line, folder, anthology, nullptr, nullptr};
    char image_word[MENU_TEXT_MAX], image[LAUNCHER_PATH_MAX], image_program[LAUNCHER_PATH_MAX];
    // For "steem\SteemCRT.exe" with " NONOTIFYINIT ..\prods\void.st" the image word is
    // "..\prods\void.st", joined to the steem folder because the arguments are written as seen
    // from there.
    if (launcher_program_image_word(command_line, image_word, sizeof image_word) &&
        launcher_join(image, sizeof image, folder, image_word))
        values.image = image;
    // The program is taken out only for a command that asks for it; other commands may run without
    // naming any image.
    if (launcher_program_uses(program, "{image-program}")) {
        if (!values.image) {
            snprintf(reason, reason_size, "%s", "its arguments name no disk image");
            return false;
        }
        if (!launcher_take_image_program(image, image_program, sizeof image_program, reason, reason_size))
            return false;
        values.image_program = image_program;
    }
    launcher_program_command_t* command = new launcher_program_command_t;
    char program_path[LAUNCHER_PATH_MAX];
    // The chain stops at the first step that fails. The order matters: the program and the TOS
    // words exist only once the command has been expanded.
    bool ran =
        launcher_program_expand(program, &values, command, reason, reason_size) &&
        launcher_resolve_program(command->word[0], anthology, program_path, sizeof program_path, reason, reason_size) &&
        launcher_check_tos(command, folder, reason, reason_size);
    if (ran) {
        // The name found is replaced by the full path. word[0] now points at program_path instead
        // of into the command's text, so both must live until the run returns.
        command->word[0] = program_path;
        ran = sys_process_run_words(command->word, command->word_count, folder, exit_code, reason, reason_size) != 0;
    }
    delete command;
    return ran;
}

void launcher_start_program(const launcher_programs_t* programs, const char* target, const char* command_line)
{
    const launcher_program_t* program = launcher_programs_find(programs, target);
    char reason[512] = "";
    int32_t exit_code = 0;
    // Taken before the preparation, so the time spent expanding the command or taking a program
    // out of an image counts as elapsed too.
    const uint64_t started = sys_counter();
    bool ran = false;
    if (program) {
        ran = launcher_run_mapped(program, target, command_line, &exit_code, reason, sizeof reason);
    } else {
        char folder[MENU_TEXT_MAX];
        launcher_working_folder(target, folder);
        ran = sys_process_run(target, command_line, folder, &exit_code, reason, sizeof reason) != 0;
    }
    if (!ran) {
        host_logf(HOST_LOG_ERROR, "Could not start %s: %s", target, reason);
        return;
    }
    // Multiplying before dividing keeps the milliseconds: 40,000 ticks at 1,000,000 a second give
    // 40, not 0. Exit code 1 after 40 ms is logged as a failed start, after 5,000 ms as an
    // ordinary end.
    const uint64_t elapsed_ms = (sys_counter() - started) * 1000 / sys_counter_frequency();
    if (exit_code != 0 && elapsed_ms < LAUNCHER_QUICK_END_MS)
        host_logf(HOST_LOG_ERROR, "Could not start %s: %s ended after %u ms with exit code %d", target,
                  program ? program->word[0] : target, (unsigned)elapsed_ms, exit_code);
    else
        host_logf(HOST_LOG_INFO, "%s ended with exit code %d after %u ms", target, exit_code, (unsigned)elapsed_ms);
}
