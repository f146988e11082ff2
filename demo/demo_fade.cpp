/*
 * Steps a linear brightness ramp once per call; both starters rewind the counter.
 */
#include "demo/demo.h"

int32_t demo_fade_step(demo_fade_t* fade)
{
    if (fade->counter < fade->length)
        fade->counter += 1;
    if (fade->length <= 0)
        return fade->target; // an empty fade is already at its end
    // Truncates: frame 1 of a fade-in is 255 / 60 = 4.25, so 4.
    return fade->start + (int32_t)((float)fade->counter / (float)fade->length * (float)(fade->target - fade->start));
}

void demo_fade_in(demo_fade_t* fade)
{
    fade->start = 0;
    fade->target = 255;
    fade->counter = 0;
    fade->length = 60;
}

void demo_fade_out(demo_fade_t* fade)
{
    fade->start = 255;
    fade->target = 0;
    fade->counter = 0;
    fade->length = 60;
}
