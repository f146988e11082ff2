#pragma once
// The CPU window pass's steps over a group of pixels at once
// (crtsim_cpu_window.cpp), written once for every vector width: V is a
// record of static functions over its float vector V::f and integer vector
// V::i of V::lanes 32-bit lanes (SSE2 in crtsim_cpu_window.cpp, AVX2 in
// crtsim_cpu_window_avx2.cpp, each compiled for its instructions). They
// are crtsim_window_pixel's steps, one value per lane, with the constant
// factors folded together and, with AVX2, products fused into the sums
// after them (V::madd), as the driver's compiler fuses them in the window
// program: the widths may differ in a last rounding, never in the steps.
#include <stddef.h>
#include <stdint.h>

#include "display/crtsim_cpu_window.h"

// The blur with its transparent ring: one texel left and below, two right
// and above, so that a read clamped to the ring's far side still has a
// texel beyond it.
static inline int32_t crtsim_window_blur_width(int32_t picture_width)
{
    return picture_width + 3;
}

// The window program's gamma22 polynomial (x^2.2 within 4.1e-5) with the
// scales around it folded into its coefficients: k * gamma22(x / 255), for
// x in texel bytes.
struct crtsim_window_poly_t {
    float c[6];
};

// k * gamma22(x * m / 255): m is modulate's factor where the tube's light
// takes it, else 1 (which leaves every coefficient as it was).
static inline crtsim_window_poly_t crtsim_window_poly(float k, float m)
{
    static const float gamma22[6] = {-0.005455264f, 0.6106464f, 0.8689316f, -0.9230372f, 0.6270116f, -0.1781382f};
    crtsim_window_poly_t p;
    float scale = k;
    for (int i = 0; i < 6; ++i) {
        scale = scale * m / 255.0f;
        p.c[i] = gamma22[i] * scale;
    }
    return p;
}

// What a frame's pixels share, worked out once a frame from the tube and
// modulate (crtsim_window_frame_setup). The picture's reads in texels of
// the block textures (from their corner, two texels out) are spot * scale
// + the channel's offset: picture_spot, the flip and the channel offsets
// folded into one product and sum. Per channel, the picture's light (light
// * 1.25) and each ghost channel's before its clamp: light times the
// ghost's weight for the channel (0.5 for its own, 0.25 for the others)
// times 3. The ghosts' strength times each one's (1 - luma weight), as the
// program folds them, and the factors of the final colour.
typedef struct crtsim_window_frame_t {
    float read_scale[2];
    float read_x[3], read_y[3];
    crtsim_window_poly_t light[3], ghost_own[3], ghost_other[3];
    float ghost_strength[CRTSIM_CPU_GHOSTS];
    float modulate[3];
} crtsim_window_frame_t;

#if defined(CRTSIM_WINDOW_AVX2)
// Rows first..end - 1 of a frame, eight pixels at a time; only where the
// processor has AVX2 and FMA (window->avx2).
void crtsim_cpu_window_rows_avx2(const crtsim_cpu_window_t* window, const crtsim_cpu_passes_t* passes,
                                 const crtsim_window_frame_t* frame, int32_t first, int32_t end);
#endif

template <typename V>
static inline typename V::f crtsim_window_poly_lanes(typename V::f x, const crtsim_window_poly_t& poly)
{
    typename V::f p = V::madd(x, V::set(poly.c[5]), V::set(poly.c[4]));
    p = V::madd(x, p, V::set(poly.c[3]));
    p = V::madd(x, p, V::set(poly.c[2]));
    p = V::madd(x, p, V::set(poly.c[1]));
    p = V::madd(x, p, V::set(poly.c[0]));
    return V::mul(x, p);
}

template <typename V> static inline typename V::f crtsim_window_clamp_lanes(typename V::f x, float lo, float hi)
{
    // NaN-safe: max gives its second operand for a NaN.
    return V::min(V::max(x, V::set(lo)), V::set(hi));
}

// Byte k of each lane as a float.
template <typename V, int K> static inline typename V::f crtsim_window_byte_lanes(typename V::i v)
{
    return V::to_float(V::template byte<K>(v));
}

template <typename V, int C>
static inline typename V::f crtsim_window_picture_lanes(const uint8_t* blocks, int32_t w, int32_t h,
                                                        const crtsim_window_frame_t* frame, typename V::f x,
                                                        typename V::f y)
{
    typedef typename V::f f;
    // The spot in texels from the block texture's corner, two texels left
    // of and below the picture's: its whole part is the block to read. A
    // spot beyond the ring of black blocks is pulled onto it, where it reads
    // the same black.
    f u = V::madd(x, V::set(frame->read_scale[0]), V::set(frame->read_x[C]));
    f v = V::madd(y, V::set(frame->read_scale[1]), V::set(frame->read_y[C]));
    u = crtsim_window_clamp_lanes<V>(u, 0.0f, (float)w + 2.99f);
    v = crtsim_window_clamp_lanes<V>(v, 0.0f, (float)h + 2.99f);
    const f bx = V::to_float(V::truncate(u)), by = V::to_float(V::truncate(v));
    const f fu = V::sub(u, bx), fv = V::sub(v, by);
    const typename V::i t = V::gather(blocks, V::truncate(V::madd(by, V::set((float)(w + 3)), bx)), 0);
    const f t0 = crtsim_window_byte_lanes<V, 0>(t), t1 = crtsim_window_byte_lanes<V, 1>(t);
    const f t2 = crtsim_window_byte_lanes<V, 2>(t), t3 = crtsim_window_byte_lanes<V, 3>(t);
    const f rx = V::madd(fu, V::sub(t1, t0), t0);
    const f ry = V::madd(fu, V::sub(t3, t2), t2);
    return V::madd(fv, V::sub(ry, rx), rx);
}

// One channel of one ghost: the filtered blur, its light, and what it adds.
template <typename V, int C, int G>
static inline typename V::f crtsim_window_ghost_lanes(typename V::f col, typename V::i p00, typename V::i p10,
                                                      typename V::i p01, typename V::i p11, typename V::f fx,
                                                      typename V::f fy, typename V::f strength,
                                                      const crtsim_window_frame_t* frame)
{
    typedef typename V::f f;
    const f a = crtsim_window_byte_lanes<V, C>(p00), b = crtsim_window_byte_lanes<V, C>(p10);
    const f d = crtsim_window_byte_lanes<V, C>(p01), e = crtsim_window_byte_lanes<V, C>(p11);
    const f r0 = V::madd(fx, V::sub(b, a), a);
    const f r1 = V::madd(fx, V::sub(e, d), d);
    const f s = V::madd(fy, V::sub(r1, r0), r0);
    const f gc = crtsim_window_clamp_lanes<V>(
        crtsim_window_poly_lanes<V>(s, C == G ? frame->ghost_own[C] : frame->ghost_other[C]), 0.0f, 1.0f);
    return V::madd(V::mul(gc, gc), strength, col);
}

// One ghost over the three channels.
template <typename V, int G>
static inline void crtsim_window_ghosts_lanes(const crtsim_cpu_window_t* window, const crtsim_window_frame_t* frame,
                                              size_t at, typename V::f brightness, typename V::f col[3])
{
    typedef typename V::f f;
    typedef typename V::i i;
    const i index = V::load_int(window->ghost_texel[G] + at);
    const i fraction = V::fractions(window->ghost_fraction[G] + at);
    const f fx = V::mul(V::to_float(V::bits_and(fraction, V::set_int(0xFF))), V::set(1.0f / 256.0f));
    const f fy = V::mul(V::to_float(V::template shift_right<8>(fraction)), V::set(1.0f / 256.0f));
    i p00, p10, p01, p11;
    V::gather_pair(window->blur, index, 0, &p00, &p10);
    V::gather_pair(window->blur, index, crtsim_window_blur_width(window->picture_width), &p01, &p11);
    // The ghost's strength where the picture is this bright.
    const f strength = V::mul(V::set(frame->ghost_strength[G]), brightness);
    col[0] = crtsim_window_ghost_lanes<V, 0, G>(col[0], p00, p10, p01, p11, fx, fy, strength, frame);
    col[1] = crtsim_window_ghost_lanes<V, 1, G>(col[1], p00, p10, p01, p11, fx, fy, strength, frame);
    col[2] = crtsim_window_ghost_lanes<V, 2, G>(col[2], p00, p10, p01, p11, fx, fy, strength, frame);
}

// Level curve, gain, tone map, noise and cover of one channel.
template <typename V, int C>
static inline typename V::f crtsim_window_tube_lanes(typename V::f col, typename V::f gain, typename V::i noise,
                                                     typename V::f weight, typename V::f cover)
{
    typedef typename V::f f;
    static const float level[3] = {0.95f, 1.05f, 0.95f};
    f v = V::mul(col, V::set(level[C]));
    const f v2 = V::mul(v, v);
    v = V::add(V::add(V::mul(V::set(1.3f), v), V::mul(V::set(0.75f), v2)),
               V::mul(V::mul(V::mul(V::set(1.25f), v2), v2), v));
    v = crtsim_window_clamp_lanes<V>(v, 0.0f, 10.0f);
    v = V::mul(v, gain);
    const f t = V::max(V::sub(v, V::set(0.004f)), V::set(0.0f));
    const f t62 = V::mul(V::set(6.2f), t);
    v = V::div(V::mul(t, V::add(t62, V::set(0.5f))), V::add(V::mul(t, V::add(t62, V::set(1.7f))), V::set(0.06f)));
    const f n = V::mul(crtsim_window_byte_lanes<V, C>(noise), V::set(0.015f / 255.0f));
    v = V::max(V::sub(v, n), V::set(0.0f));
    return V::add(V::mul(weight, v), cover);
}

template <typename V> static inline typename V::i crtsim_window_bytes_lanes(typename V::f v)
{
    const typename V::f c = crtsim_window_clamp_lanes<V>(v, 0.0f, 1.0f);
    return V::truncate(V::add(V::mul(c, V::set(255.0f)), V::set(0.5f)));
}

// V::lanes window pixels from `at` on.
template <typename V>
static inline void crtsim_window_pixels_lanes(const crtsim_cpu_window_t* window, const crtsim_cpu_passes_t* passes,
                                              const crtsim_window_frame_t* frame, const typename V::f modulate[3],
                                              size_t at)
{
    typedef typename V::f f;
    typedef typename V::i i;
    f cover[4];
    for (int c = 0; c < 4; ++c)
        cover[c] = V::halves(window->cover[c] + at);
    f col[3];
    if (V::any_nonzero(cover[3])) {
        const int32_t w = window->picture_width, h = window->picture_height;
        const f sx = V::load(window->spot_x + at), sy = V::load(window->spot_y + at);
        col[0] = crtsim_window_picture_lanes<V, 0>(passes->picture_blocks[0], w, h, frame, sx, sy);
        col[1] = crtsim_window_picture_lanes<V, 1>(passes->picture_blocks[1], w, h, frame, sx, sy);
        col[2] = crtsim_window_picture_lanes<V, 2>(passes->picture_blocks[2], w, h, frame, sx, sy);
        for (int c = 0; c < 3; ++c)
            col[c] = V::add(crtsim_window_poly_lanes<V>(col[c], frame->light[c]), V::set(0.02f));
        const f luma = V::add(V::add(V::mul(V::set(0.299f), col[0]), V::mul(V::set(0.587f), col[1])),
                              V::mul(V::set(0.114f), col[2]));
        const f l = crtsim_window_clamp_lanes<V>(luma, 0.0f, 1.0f);
        const f brightness = V::add(V::mul(V::mul(V::set(0.85f), l), l), V::set(0.15f));
        crtsim_window_ghosts_lanes<V, 0>(window, frame, at, brightness, col);
        crtsim_window_ghosts_lanes<V, 1>(window, frame, at, brightness, col);
        crtsim_window_ghosts_lanes<V, 2>(window, frame, at, brightness, col);
        const f gain = V::halves(window->gain + at);
        const i noise = V::load_int(window->noise + at * 4);
        col[0] = crtsim_window_tube_lanes<V, 0>(col[0], gain, noise, cover[3], cover[0]);
        col[1] = crtsim_window_tube_lanes<V, 1>(col[1], gain, noise, cover[3], cover[1]);
        col[2] = crtsim_window_tube_lanes<V, 2>(col[2], gain, noise, cover[3], cover[2]);
    } else {
        for (int c = 0; c < 3; ++c)
            col[c] = cover[c];
    }
    const i r = crtsim_window_bytes_lanes<V>(V::mul(col[0], modulate[0]));
    const i g = crtsim_window_bytes_lanes<V>(V::mul(col[1], modulate[1]));
    const i b = crtsim_window_bytes_lanes<V>(V::mul(col[2], modulate[2]));
    V::store_int(window->pixels + at * 4,
                 V::bits_or(V::bits_or(r, V::template shift_left<8>(g)),
                            V::bits_or(V::template shift_left<16>(b), V::set_int((int32_t)0xFF000000u))));
}

// Rows first..end - 1 of the window, V::lanes pixels at a time (the stride
// is a whole number of groups).
template <typename V>
static void crtsim_window_rows_lanes(const crtsim_cpu_window_t* window, const crtsim_cpu_passes_t* passes,
                                     const crtsim_window_frame_t* frame, int32_t first, int32_t end)
{
    const typename V::f m[3] = {V::set(frame->modulate[0]), V::set(frame->modulate[1]), V::set(frame->modulate[2])};
    for (int32_t y = first; y < end; ++y)
        for (int32_t x = 0; x < window->stride; x += V::lanes)
            crtsim_window_pixels_lanes<V>(window, passes, frame, m, (size_t)y * window->stride + x);
}
