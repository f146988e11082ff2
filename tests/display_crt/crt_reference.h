#pragma once
// The CRT programs' arithmetic evaluated on the CPU for one window pixel,
// for a picture that is one flat colour around the sampled spots (so every
// backbuffer and blurbuffer sample returns the same texel). Noise is random
// per pixel, so the answer is a range: lo with the largest noise, hi without.

typedef struct crt_ref_input_t {
    double uv_x, uv_y;     // interpolated across the screen rectangle
    double frag_x, frag_y; // gl_FragCoord (pixel centre)
    double res_x, res_y;   // the resolution uniform
    double time;           // already scaled seconds
    double texel[3];       // backbuffer = blurbuffer value, 0..1
    double modulate[3];
    double use_frame;
    double frame[4]; // frametexture sample, rgba 0..1
} crt_ref_input_t;

typedef struct crt_ref_range_t {
    double lo[3], hi[3];
} crt_ref_range_t;

crt_ref_range_t crt_ref_crtsim(const crt_ref_input_t* in);
crt_ref_range_t crt_ref_fixed(const crt_ref_input_t* in);

// The same with one known noise value (0..0.015; at time 0 all three
// channels of a pixel get the same one).
void crt_ref_eval(const crt_ref_input_t* in, bool fixed, double noise, double out[3]);
