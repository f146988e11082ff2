// menu_tools: runs one developer tool in the working folder.
#include <stdio.h>
#include <string.h>

#include "menu/tools/menu_tools.h"

// Ties a command word to its tool. A new tool needs a row here and a mention in the usage text,
// which is not built from this table.
static const struct {
    const char* command;
    bool (*tool)(void);
} menu_tools_commands[] = {
    {"ledpal", menu_tool_led_palette},
    {"instruction-frames", menu_tool_instruction_frames},
};

int main(int argc, char** argv)
{
    // Exactly one argument is accepted. The exit code is 0 when the tool succeeded, 1 when it
    // failed and 2 when no command matched.
    if (argc == 2) {
        for (const auto& command : menu_tools_commands) {
            if (strcmp(argv[1], command.command) == 0)
                return command.tool() ? 0 : 1;
        }
    }
    fprintf(stderr, "usage: menu_tools ledpal | menu_tools instruction-frames\n"
                    "Writes ledpal.dat and ledpal.png, or instructions_00000.bmp to instructions_00359.bmp\n"
                    "(from data/instructions.png), into the working folder.\n");
    return 2;
}
