#pragma once
// The menu's pseudo-random generator: never seeded, so every process draws
// the same numbers (the logo order, the More screen's flag wave and fires).
#include <stdint.h>

enum { MENU_RAND_MAX = 32767 };

typedef struct menu_rand_t {
    uint32_t state; // 1 at process start
} menu_rand_t;

// state = state * 214013 + 2531011 (mod 2^32); returns (state >> 16) & 0x7FFF.
int32_t menu_rand_next(menu_rand_t* generator);

// The one generator of the process. Main thread only: the screens draw from
// it one after the other, so the numbers follow on across screens.
menu_rand_t* menu_rand_process(void);
static inline int32_t menu_rand(void)
{
    return menu_rand_next(menu_rand_process());
}
