// The anthology's launcher program: a console program whose main is the
// launcher loop.
#include "menu/menu.h"

int main(int, char**)
{
    return launcher_main();
}
