#include <string.h>

#include "menu/menu.h"

static bool launcher_target_is(const menu_handoff_t* handoff, const char* entry)
{
    return strcmp(handoff->target, entry) == 0;
}

launcher_pass_result launcher_dispatch_special(menu_handoff_t* handoff, bool* guest_mode,
                                               const launcher_actions_t* actions)
{
    const bool plain = handoff->plain_display != 0;
    if (*guest_mode || launcher_target_is(handoff, MENU_ENTRY_GUEST)) {
        handoff->leave_guest = 0;
        actions->run_screen(plain ? menu_more_plain_proc : menu_more_proc, handoff, actions->user);
        *guest_mode = true;
        // "guest" names this screen, never a program: when the More screen
        // chose nothing, nothing is left to start.
        if (launcher_target_is(handoff, MENU_ENTRY_GUEST))
            handoff->target[0] = 0;
    }
    if (*guest_mode && launcher_target_is(handoff, MENU_ENTRY_HEXFALL)) {
        actions->run_screen(plain ? menu_hexfall_plain_proc : menu_hexfall_proc, handoff, actions->user);
        handoff->target[0] = 0;
        return LAUNCHER_END_PASS;
    }
    if (launcher_target_is(handoff, MENU_ENTRY_PLINKUR)) {
        // The language screen may write the program of the chosen language;
        // it is then started like any other choice.
        handoff->target[0] = 0;
        actions->run_screen(plain ? menu_plinkur_plain_proc : menu_plinkur_proc, handoff, actions->user);
    }
    if (launcher_target_is(handoff, MENU_ENTRY_NOT_DEAD_YET)) {
        handoff->target[0] = 0;
        actions->run_screen(plain ? menu_notdeadyet_plain_proc : menu_notdeadyet_proc, handoff, actions->user);
        return LAUNCHER_END_PASS;
    }
    if (*guest_mode && handoff->leave_guest) {
        *guest_mode = false;
        handoff->target[0] = 0;
        return LAUNCHER_END_PASS;
    }
    return LAUNCHER_CONTINUE;
}
