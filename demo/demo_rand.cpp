/*
 * Steps a wrapping 32-bit state and returns bits 16 to 30; the first value is 41.
 */
#include "demo/demo.h"

static uint32_t demo_rand_state = 1;

int32_t demo_rand(void)
{
    demo_rand_state = demo_rand_state * 214013u + 2531011u;
    return (int32_t)((demo_rand_state >> 16) & 0x7FFF);
}

void demo_rand_reset(void)
{
    demo_rand_state = 1;
}
