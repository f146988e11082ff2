/*
 * Hands the game's picture straight to the host, so opening and closing do nothing.
 */
#include "plinkur/plinkur.h"
#include "plinkur/plinkur_draw.h"

void plinkur_output_open(host_t*) { }
void plinkur_output_close(void) { }

void plinkur_output_present(host_t* host, const uint32_t* screen)
{
    host_present(host, screen, PLINKUR_WIDTH, PLINKUR_HEIGHT, 0xFFFFFF, 0x000000);
}
