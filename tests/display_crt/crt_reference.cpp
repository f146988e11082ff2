/*
 * Works out one pixel's colour in double precision, step by step, as the expected value the GL
 * tests compare against. Both public range functions and the single-noise one end in the same
 * routine, where a flag picks one of two variants that differ in curvature, constants and where
 * modulate acts. The input is only read and nothing is kept between calls, so time and noise must
 * come from the caller.
 */
#include "tests/display_crt/crt_reference.h"

#include <math.h>

namespace {

struct v3 {
    double x, y, z;
};
v3 operator+(v3 a, v3 b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
v3 operator*(v3 a, v3 b)
{
    return {a.x * b.x, a.y * b.y, a.z * b.z};
}
v3 operator*(v3 a, double s)
{
    return {a.x * s, a.y * s, a.z * s};
}
v3 operator+(v3 a, double s)
{
    return {a.x + s, a.y + s, a.z + s};
}
double clampd(double v, double lo, double hi)
{
    return v < lo ? lo : (v > hi ? hi : v);
}
v3 clamp3(v3 a, double lo, double hi)
{
    return {clampd(a.x, lo, hi), clampd(a.y, lo, hi), clampd(a.z, lo, hi)};
}
// The absolute value keeps a negative base from giving NaN under a fractional exponent.
v3 pow3(v3 a, double e)
{
    return {pow(fabs(a.x), e), pow(fabs(a.y), e), pow(fabs(a.z), e)};
}
v3 max0(v3 a)
{
    return {a.x > 0 ? a.x : 0, a.y > 0 ? a.y : 0, a.z > 0 ? a.z : 0};
}
double filmic1(double v)
{
    // Values up to 0.004 become exactly 0, and the 0.06 below keeps the divisor above zero there.
    double t = v - 0.004 > 0 ? v - 0.004 : 0;
    return t * (6.2 * t + 0.5) / (t * (6.2 * t + 1.7) + 0.06);
}
v3 filmic(v3 a)
{
    return {filmic1(a.x), filmic1(a.y), filmic1(a.z)};
}
v3 mix3(v3 a, v3 b, double t)
{
    return a * (1.0 - t) + b * t;
}

void curve(double px, double py, bool fixed, double* ox, double* oy)
{
    px = (px - 0.5) * 2.0;
    py = (py - 0.5) * 2.0;
    if (fixed) {
        px *= 1.1;
        py *= 1.1;
    } else {
        px *= 1.049;
        py *= 1.042;
        px -= -0.008;
        py -= 0.008;
    }
    // Order matters: x is widened by the unbent y, then y by the already widened x.
    double ay = fabs(py) / 5.0;
    px *= 1.0 + ay * ay;
    double ax = fabs(px) / 4.0;
    py *= 1.0 + ax * ax;
    px = px / 2.0 + 0.5;
    py = py / 2.0 + 0.5;
    // Pulls the overscan back in: the middle of the right edge goes from 1 to 1.05, then to 1.006,
    // just outside the picture.
    if (fixed) {
        px = px * 0.92 + 0.04;
        py = py * 0.92 + 0.04;
    }
    *ox = px;
    *oy = py;
}

void evaluate_noise(const crt_ref_input_t* in, bool fixed, double noise, double out[3])
{
    v3 mod = {in->modulate[0], in->modulate[1], in->modulate[2]};
    v3 texel = {in->texel[0], in->texel[1], in->texel[2]};
    // Every sample lands on the flat colour, so tsample is one value.
    v3 t = fixed ? pow3(texel * mod, 2.2) * 1.25 : pow3(texel, 2.2) * 1.25;

    double cx, cy;
    curve(in->uv_x, in->uv_y, fixed, &cx, &cy);
    double w = fixed ? 0.2 : 0.6;
    cx = w * cx + (1.0 - w) * in->uv_x;
    cy = w * cy + (1.0 - w) * in->uv_y;

    v3 col = t + 0.02;
    double L = clampd(0.299 * col.x + 0.587 * col.y + 0.114 * col.z, 0, 1);
    double i = 0.85 * L * L + 0.15;
    double g = fixed ? 0.05 : 0.15;
    // Each channel gathers some of its neighbours; white gives 1.25 * 0.5 * 3 = 1.875, clamped to
    // 1 before squaring.
    v3 r = clamp3(t * v3 {0.5, 0.25, 0.25} * 3.0, 0, 1);
    v3 gr = clamp3(t * v3 {0.25, 0.5, 0.25} * 3.0, 0, 1);
    v3 b = clamp3(t * v3 {0.25, 0.25, 0.5} * 3.0, 0, 1);
    col = col + r * r * (g * (1 - 0.299) * i) + gr * gr * (g * (1 - 0.587) * i) + b * b * (g * (1 - 0.114) * i);

    col = col * v3 {0.95, 1.05, 0.95};
    v3 c2 = col * col;
    col = clamp3(col * 1.3 + c2 * 0.75 + c2 * c2 * col * 1.25, 0, 10);

    double v = 0.1 + 16.0 * cx * cy * (1 - cx) * (1 - cy);
    col = col * (1.3 * sqrt(v));

    double phase = fixed ? cy * in->res_y * 1.5 : 6.0 * in->time + cy * in->res_y * 1.5;
    double s = clampd(0.35 + 0.18 * sin(phase), 0, 1);
    col = col * pow(s, 0.9);

    // Pixel centres 0.5, 1.5 and 2.5 give factors 0.9425, 0.8275 and 0.77; the last is clamped.
    col = col * (1.0 - 0.23 * clampd(fmod(in->frag_x, 3.0) / 2.0, 0, 1));
    col = filmic(col);

    double flicker = 1.0 - 0.004 * (0.5 * sin(50.0 * in->time + 2.0 * cy) + 0.5);
    bool outside = cx < 0 || cx > 1 || cy < 0 || cy > 1;

    v3 frame = {in->frame[0] * 0.5 + 0.25, in->frame[1] * 0.5 + 0.25, in->frame[2] * 0.5 + 0.25};
    double ux = in->uv_x, uy = in->uv_y;
    double fv = clampd(512.0 * ux * uy * (1 - ux) * (1 - uy), 0.2, fixed ? 0.85 : 0.8);

    {
        v3 c = (col + -noise) * flicker;
        if (outside)
            c = {0, 0, 0};
        v3 result;
        if (fixed) {
            // The edge shading darkens the picture alone, and modulate has already acted on the
            // texel, so a fade leaves the frame bright.
            c = c * fv;
            result = mix3(c, mix3(max0(c), pow3(frame, 1.4), in->frame[3]), in->use_frame);
        } else {
            // Here the shading falls on the frame, whose alpha counts squared, and modulate then
            // scales picture and frame together.
            result = mix3(c, mix3(max0(c), pow3(frame, 1.4) * fv, in->frame[3] * in->frame[3]), in->use_frame);
            result = result * mod;
        }
        out[0] = result.x;
        out[1] = result.y;
        out[2] = result.z;
    }
}

crt_ref_range_t evaluate(const crt_ref_input_t* in, bool fixed)
{
    crt_ref_range_t r;
    // Noise is subtracted, so its largest value gives the lower bound.
    evaluate_noise(in, fixed, 0.015, r.lo);
    evaluate_noise(in, fixed, 0.0, r.hi);
    return r;
}

} // namespace

crt_ref_range_t crt_ref_crtsim(const crt_ref_input_t* in)
{
    return evaluate(in, false);
}

crt_ref_range_t crt_ref_fixed(const crt_ref_input_t* in)
{
    return evaluate(in, true);
}

void crt_ref_eval(const crt_ref_input_t* in, bool fixed, double noise, double out[3])
{
    evaluate_noise(in, fixed, noise, out);
}
