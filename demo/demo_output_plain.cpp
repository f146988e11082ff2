/*
 * Passes the demo's screen straight to the host, so opening and closing do nothing.
 */
#include "demo/demo_output.h"

void demo_output_open(host_t*) { }
void demo_output_close(void) { }

void demo_output_present(host_t* host, const uint32_t* screen, uint32_t modulate)
{
    host_present(host, screen, DEMO_WIDTH, DEMO_HEIGHT, modulate, 0x000000);
}
