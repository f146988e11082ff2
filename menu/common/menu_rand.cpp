/*
 * Steps a 32-bit linear congruential generator; from state 1 the first number is 41.
 */
#include "menu/common/menu_rand.h"

static menu_rand_t menu_rand_state = {1};

int32_t menu_rand_next(menu_rand_t* generator)
{
    generator->state = generator->state * 214013u + 2531011u;
    return (int32_t)((generator->state >> 16) & 0x7FFF);
}

menu_rand_t* menu_rand_process(void)
{
    return &menu_rand_state;
}
