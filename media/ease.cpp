/*
 * Maps progress to eased values with independent, stateless functions. The in-out curves mostly
 * double x into t, use the "in" shape while t is below 1 and a shifted "out" shape after that, and
 * both halves give 0.5 where they meet. Curves whose formula misses an endpoint slightly return
 * the exact 0 or 1 by a special case.
 */
#include "media/ease.h"

#include <math.h>

// Transcendentals run in double on the float argument and come back as float,
// so every curve gives the same numbers on every compiler and FPU setting.
static float ease_sqrt(float v)
{
    return (float)sqrt((double)v);
}
static float ease_sin(float v)
{
    return (float)sin((double)v);
}
static float ease_cos(float v)
{
    return (float)cos((double)v);
}
static float ease_exp2(float v)
{
    return (float)pow(2.0, (double)v);
}
// acos(0) is pi / 2 and acos(-1) is pi, so no pi macro is needed.
static float ease_half_pi(void)
{
    return (float)acos(0.0);
}
static float ease_pi(void)
{
    return (float)acos(-1.0);
}

float ease_linear(float x)
{
    return x;
}
float ease_smoothstep(float x)
{
    return x * x * (3.0f - 2.0f * x);
}
float ease_smootherstep(float x)
{
    // Both the slope and its rate of change are zero at 0 and 1, whereas smoothstep flattens only
    // the slope.
    return x * x * x * (x * (6.0f * x - 15.0f) + 10.0f);
}

float ease_quad_in(float x)
{
    return x * x;
}
float ease_quad_out(float x)
{
    // Equals 1 - (1 - x)^2, so 0.25 gives 0.4375.
    return -x * (x - 2.0f);
}
float ease_quad_inout(float x)
{
    float t = 2.0f * x;
    if (t < 1.0f) {
        return 0.5f * t * t;
    }
    return -0.5f * ((t - 1.0f) * (t - 3.0f) - 1.0f);
}

float ease_cubic_in(float x)
{
    return x * x * x;
}
float ease_cubic_out(float x)
{
    float u = x - 1.0f;
    return u * u * u + 1.0f;
}
float ease_cubic_inout(float x)
{
    float t = 2.0f * x;
    if (t < 1.0f) {
        return 0.5f * t * t * t;
    }
    // u runs from -1 to 0 over the second half: x = 0.75 gives u = -0.5 and a result of 0.9375.
    float u = t - 2.0f;
    return 0.5f * (u * u * u + 2.0f);
}

float ease_quart_in(float x)
{
    return x * x * x * x;
}
float ease_quart_out(float x)
{
    float u = x - 1.0f;
    // An even power loses the sign of u, so it is subtracted from 1 here, where the cubic and
    // quintic versions add it.
    return -(u * u * u * u - 1.0f);
}
float ease_quart_inout(float x)
{
    float t = 2.0f * x;
    if (t < 1.0f) {
        return 0.5f * t * t * t * t;
    }
    float u = t - 2.0f;
    return -0.5f * (u * u * u * u - 2.0f);
}

float ease_quint_in(float x)
{
    return x * x * x * x * x;
}
float ease_quint_out(float x)
{
    float u = x - 1.0f;
    return u * u * u * u * u + 1.0f;
}
float ease_quint_inout(float x)
{
    float t = 2.0f * x;
    if (t < 1.0f) {
        return 0.5f * t * t * t * t * t;
    }
    float u = t - 2.0f;
    return 0.5f * (u * u * u * u * u + 2.0f);
}

float ease_circ_in(float x)
{
    // x must stay within -1..1, since the root of a negative number is NaN.
    return 1.0f - ease_sqrt(1.0f - x * x);
}
float ease_circ_out(float x)
{
    float u = x - 1.0f;
    return ease_sqrt(1.0f - u * u);
}
float ease_circ_inout(float x)
{
    float t = 2.0f * x;
    if (t < 1.0f) {
        return 0.5f * (1.0f - ease_sqrt(1.0f - t * t));
    }
    float u = t - 2.0f;
    return 0.5f * (ease_sqrt(1.0f - u * u) + 1.0f);
}

float ease_sine_in(float x)
{
    return 1.0f - ease_cos(x * ease_half_pi());
}
float ease_sine_out(float x)
{
    return ease_sin(x * ease_half_pi());
}
float ease_sine_inout(float x)
{
    return -(ease_cos(ease_pi() * x) - 1.0f) / 2.0f;
}

float ease_expo_in(float x)
{
    // The formula would give 2^-10, about 0.001, at the start instead of 0.
    if (x == 0.0f) {
        return 0.0f;
    }
    return ease_exp2(10.0f * (x - 1.0f));
}
float ease_expo_out(float x)
{
    if (x == 1.0f) {
        return 1.0f;
    }
    return 1.0f - ease_exp2(-10.0f * x);
}
float ease_expo_inout(float x)
{
    if (x == 0.0f) {
        return 0.0f;
    }
    if (x == 1.0f) {
        return 1.0f;
    }
    float t = 2.0f * x;
    if (t < 1.0f) {
        return 0.5f * ease_exp2(10.0f * (t - 1.0f));
    }
    return 0.5f * (2.0f - ease_exp2(-10.0f * (t - 1.0f)));
}

float ease_back_in(float x)
{
    // The bracket is negative until x is about 0.63, so the curve first dips below 0: x = 0.5
    // gives about -0.088.
    return x * x * (2.70158f * x - 1.70158f);
}
float ease_back_out(float x)
{
    float u = x - 1.0f;
    return u * u * (2.70158f * u + 1.70158f) + 1.0f;
}
float ease_back_inout(float x)
{
    const float s = 2.5949094f; // 1.70158 * 1.525
    float t = 2.0f * x;
    if (t < 1.0f) {
        // Pairing s + 1 with s makes both halves reach 0.5 at t = 1 whatever s is.
        return 0.5f * t * t * ((s + 1.0f) * t - s);
    }
    float u = t - 2.0f;
    return 0.5f * (u * u * ((s + 1.0f) * u + s) + 2.0f);
}

float ease_bounce_out(float x)
{
    // Four parabolas of equal steepness, split at 4/11, 8/11 and 10/11. Each offset is the low
    // point of its arc, and neighbouring arcs meet at 1: at 4/11, k * x * x is 1, and so is k *
    // (2/11)^2 + 0.75.
    const float k = 7.5625f; // 121 / 16
    if (x < 0.36363637f) {
        return k * x * x;
    }
    if (x < 0.72727275f) {
        float u = x - 0.54545456f;
        return k * u * u + 0.75f;
    }
    if (x < 0.90909094f) {
        float u = x - 0.8181818f;
        return k * u * u + 0.9375f;
    }
    float u = x - 0.95454544f;
    return k * u * u + 0.984375f;
}
float ease_bounce_in(float x)
{
    // The "out" curve turned half round, so the small bounces come first.
    return 1.0f - ease_bounce_out(1.0f - x);
}
float ease_bounce_inout(float x)
{
    if (x < 0.5f) {
        return 0.5f * ease_bounce_in(2.0f * x);
    }
    return 0.5f * ease_bounce_out(2.0f * x - 1.0f) + 0.5f;
}

float ease_elastic_in(float x)
{
    if (x == 0.0f) {
        return 0.0f;
    }
    if (x == 1.0f) {
        return 1.0f;
    }
    // s is a quarter of the period p, which puts the sine at -1 when u is 0, so the curve arrives
    // at 1. At x = 0 a remainder of about -0.001 is left, hence the early return.
    const float p = 0.4f, s = 0.1f;
    float u = x - 1.0f;
    return -(ease_exp2(10.0f * u) * ease_sin((u - s) * (2.0f * ease_pi()) / p));
}
float ease_elastic_out(float x)
{
    if (x == 0.0f) {
        return 0.0f;
    }
    if (x == 1.0f) {
        return 1.0f;
    }
    const float p = 0.4f, s = 0.1f;
    return ease_exp2(-10.0f * x) * ease_sin((x - s) * (2.0f * ease_pi()) / p) + 1.0f;
}
float ease_elastic_inout(float x)
{
    if (x == 0.0f) {
        return 0.0f;
    }
    float t = 2.0f * x;
    if (t == 2.0f) {
        return 1.0f;
    }
    // Again s is p / 4: at t = 1 the wave is -1 and both branches give 0.5.
    const float p = 0.45f, s = 0.1125f;
    float u = t - 1.0f;
    float wave = ease_sin((u - s) * (2.0f * ease_pi()) / p);
    if (t < 1.0f) {
        return -0.5f * ease_exp2(10.0f * u) * wave;
    }
    return 0.5f * ease_exp2(-10.0f * u) * wave + 1.0f;
}
