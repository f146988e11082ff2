// The anthology's launcher program: a console program whose main is the
// launcher loop.
#include "menu/menu.h"

// Each screen is its own host_run: a sound device that one of them did not
// get to let go in time must not meet the ordinary exit.
int main(int, char**)
{
    return host_main_result(launcher_main());
}
