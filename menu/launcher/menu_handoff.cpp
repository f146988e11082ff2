/*
 * Sets a hand-over record to its starting values and fills its text fields; a null text is stored
 * as empty, and one without room for its closing zero empties the field.
 */
#include <string.h>

#include "menu/menu.h"

void menu_handoff_init(menu_handoff_t* handoff)
{
    memset(handoff, 0, sizeof *handoff);
    handoff->intro_pending = 1;
    handoff->guest_selection = -1;
    handoff->guest_state = 1;
}

bool menu_handoff_set_text(char field[MENU_TEXT_MAX], const char* text)
{
    const size_t length = text ? strlen(text) : 0;
    if (length >= MENU_TEXT_MAX) {
        field[0] = 0;
        host_logf(HOST_LOG_ERROR, "Text of %zu characters does not fit the hand-over record: %.40s...", length, text);
        return false;
    }
    memcpy(field, text ? text : "", length + 1);
    return true;
}
