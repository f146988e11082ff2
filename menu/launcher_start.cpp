/*
 * Starts a program in the folder its target names, the part before the last backslash, or an empty
 * folder text when there is none; a failed start is logged with the reason sys_process_run gave.
 */
#include <string.h>

#include "host/sys_process.h"
#include "menu/menu.h"

void launcher_working_folder(const char* target, char folder[MENU_TEXT_MAX])
{
    const char* last = strrchr(target, '\\');
    const size_t length = last ? (size_t)(last - target) : 0;
    memcpy(folder, target, length < MENU_TEXT_MAX ? length : MENU_TEXT_MAX - 1);
    folder[length < MENU_TEXT_MAX ? length : MENU_TEXT_MAX - 1] = 0;
}

void launcher_start_program(const char* target, const char* command_line)
{
    char folder[MENU_TEXT_MAX];
    launcher_working_folder(target, folder);
    char reason[256];
    if (!sys_process_run(target, command_line, folder, reason, sizeof reason))
        host_logf(HOST_LOG_ERROR, "Could not start %s: %s", target, reason);
}
