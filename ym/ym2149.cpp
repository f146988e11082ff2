// YM2149 event-driven emulation with band-limited output steps.
#include "ym/ym2149.h"

#include <math.h>
#include <stdlib.h>
#include <string.h>

namespace {

const int HALF = YM_BLEP_TAPS / 2;

// A step's taps are added in whole groups of four samples that start at a
// multiple of four in the delta buffer, so that one step reads back what the
// step before it wrote in the same groups (stores of another alignment
// cannot be forwarded to the loads, which then wait for the cache). A row
// therefore carries zero taps on each side: a step at sub-group offset o
// uses the row from TABLE_PAD - o on. A zero tap adds a zero, which leaves
// every sum as it was. The rows are padded for groups of eight, which the
// register window of run_stretch works in.
const int BLEP_PAD = 4;
const int TABLE_PAD = 8;
const int BLEP_ROW = YM_BLEP_TAPS + 2 * TABLE_PAD;
const int BLEP_SPAN = YM_BLEP_TAPS + BLEP_PAD; // samples a step touches

// Band-limited impulse (Kaiser-windowed sinc) sampled at YM_BLEP_PHASES + 1
// sub-sample offsets, each phase normalised to sum 1 so steps land exactly;
// `slope` holds the difference to the next phase for linear interpolation.
typedef struct blep_table_t {
    float a[YM_BLEP_PHASES][BLEP_ROW];
    float slope[YM_BLEP_PHASES][BLEP_ROW];
} blep_table_t;

double bessel_i0(double x)
{
    double sum = 1.0, term = 1.0;
    for (int k = 1; k < 40; k++) {
        term *= (x / (2.0 * k)) * (x / (2.0 * k));
        sum += term;
    }
    return sum;
}

blep_table_t* blep_table_make()
{
    static blep_table_t table;
    static float taps[YM_BLEP_PHASES + 1][YM_BLEP_TAPS];
    // Cut-off 0.43 of the output rate (19 kHz at 44.1 kHz) and beta 9 put the
    // stop band just above half the output rate, so nothing folds back below
    // about 20 kHz.
    const double cutoff = 0.43, beta = 9.0;
    const double norm = bessel_i0(beta);
    for (int ph = 0; ph <= YM_BLEP_PHASES; ph++) {
        double frac = (double)ph / YM_BLEP_PHASES, sum = 0.0;
        double h[YM_BLEP_TAPS];
        for (int i = 0; i < YM_BLEP_TAPS; i++) {
            double x = i - HALF + 1 - frac;
            double r = x / HALF;
            double w = fabs(r) >= 1.0 ? 0.0 : bessel_i0(beta * sqrt(1.0 - r * r)) / norm;
            double arg = M_PI * 2.0 * cutoff * x;
            double s = fabs(arg) < 1e-12 ? 1.0 : sin(arg) / arg;
            h[i] = 2.0 * cutoff * s * w;
            sum += h[i];
        }
        for (int i = 0; i < YM_BLEP_TAPS; i++)
            taps[ph][i] = (float)(h[i] / sum);
    }
    for (int ph = 0; ph < YM_BLEP_PHASES; ph++)
        for (int i = 0; i < YM_BLEP_TAPS; i++) {
            table.a[ph][TABLE_PAD + i] = taps[ph][i];
            table.slope[ph][TABLE_PAD + i] = taps[ph + 1][i] - taps[ph][i];
        }
    return &table;
}

// Made by the first ym2149_init, read by every step after it.
const blep_table_t* blep = nullptr;

// MFP-style sine steps for the sinus SID, as fractions of the voice level.
const float SINUS_STEPS[8] = {0.5f, 0.854f, 1.0f, 0.854f, 0.5f, 0.146f, 0.0f, 0.146f};

float fixed_level(const ym2149_t* c, int v)
{
    return c->dac[v ? 2 * v + 1 : 0];
}

void env_set_value(ym2149_t* c)
{
    c->env_value = (uint8_t)(c->env_attack ? c->env_pos : 31 - c->env_pos);
}

// Moves the envelope n steps on; constant time so an unheard envelope can
// be caught up in one go.
void env_advance(ym2149_t* c, uint64_t n)
{
    if (c->env_held || n == 0)
        return;
    uint64_t total = c->env_pos + n;
    if (total < 32) {
        c->env_pos = (uint8_t)total;
        env_set_value(c);
        return;
    }
    const uint8_t s = c->env_shape;
    if (!(s & 8)) { // one-shot shapes drop to silence
        c->env_held = 1;
        c->env_value = 0;
    } else if (s & 1) { // hold: the cycle's last value, flipped by "alternate"
        c->env_held = 1;
        c->env_value = (c->env_attack ^ ((s >> 1) & 1)) ? 31 : 0;
    } else {
        if (s & 2)
            c->env_attack ^= (uint8_t)((total / 32) & 1);
        c->env_pos = (uint8_t)(total % 32);
        env_set_value(c);
    }
}

void env_restart(ym2149_t* c, uint8_t shape)
{
    c->env_shape = shape & 15;
    c->env_pos = 0;
    c->env_held = 0;
    c->env_attack = (uint8_t)((shape >> 2) & 1);
    env_set_value(c);
    c->env_next = c->now + c->env_period;
}

// Catches up the generators that were not visited because nobody heard them.
void sync_idle(ym2149_t* c)
{
    const uint64_t now = c->now;
    for (int v = 0; v < 3; v++) {
        if (c->tone_next[v] <= now) {
            uint64_t p = c->tone_period[v];
            uint64_t n = (now - c->tone_next[v]) / p + 1;
            c->tone_out[v] ^= (uint8_t)(n & 1);
            c->tone_next[v] += n * p;
        }
    }
    if (c->noise_next <= now) {
        uint64_t p = 2ull * c->noise_period;
        c->noise_next += ((now - c->noise_next) / p + 1) * p;
    }
    if (c->env_next <= now) {
        uint64_t p = c->env_period;
        uint64_t n = (now - c->env_next) / p + 1;
        env_advance(c, n);
        c->env_next += n * p;
    }
}

const ym_fx_t* fx_on_voice(const ym2149_t* c, int v)
{
    return c->voice_fx[v] >= 0 ? &c->fx[c->voice_fx[v]] : NULL;
}

float voice_amp(const ym2149_t* c, int v)
{
    const ym_fx_t* f = fx_on_voice(c, v);
    if (f) {
        switch (f->kind) {
        case YM_FX_DRUM:
            return f->drum[f->drum_pos];
        case YM_FX_SID:
            return f->step ? fixed_level(c, f->param) : 0.0f;
        case YM_FX_SINUS:
            return fixed_level(c, (int)(f->param * SINUS_STEPS[f->step] + 0.5f));
        case YM_FX_SYNC:
            return c->dac[c->env_value];
        default:
            break;
        }
    }
    uint8_t vol = c->regs[8 + v];
    return (vol & 0x10) ? c->dac[c->env_value] : fixed_level(c, vol & 15);
}

// Voices whose tone gate lets their level through right now.
uint8_t tone_open_voices(const ym2149_t* c)
{
    return (uint8_t)(c->tone_open_mask | c->tone_out[0] | (c->tone_out[1] << 1) | (c->tone_out[2] << 2));
}

float chip_output(const ym2149_t* c)
{
    // Levels are never negative, so a shut voice adding nothing and a
    // voice of level 0 adding 0 give the same sum.
    const uint8_t mixer = c->regs[7];
    const uint8_t noise_shut = (c->lfsr & 1) ? 0 : c->noise_gate_mask;
    const uint8_t open = (uint8_t)(tone_open_voices(c) & ~noise_shut);
    float sum = 0.0f;
    for (int v = 0; v < 3; v++) {
        if (!((open >> v) & 1))
            continue;
        const float amp = voice_amp(c, v);
        if (!((mixer >> v) & 1) && c->tone_ultra[v])
            sum += 0.5f * amp;
        else
            sum += amp;
    }
    return sum;
}

void update_liveness(ym2149_t* c)
{
    const uint8_t mixer = c->regs[7];
    for (int v = 0; v < 3; v++) {
        c->voice_fx[v] = -1;
        for (int s = 0; s < 2; s++)
            if (c->fx[s].kind != YM_FX_NONE && c->fx[s].voice == v) {
                c->voice_fx[v] = (int8_t)s;
                break;
            }
    }
    c->noise_live = 0;
    c->env_live = 0;
    c->tone_open_mask = 0;
    c->noise_gate_mask = 0;
    c->noise_voices = 0;
    c->env_voices = 0;
    for (int v = 0; v < 3; v++) {
        const ym_fx_t* f = fx_on_voice(c, v);
        uint8_t vol = c->regs[8 + v];
        bool env_used = f ? f->kind == YM_FX_SYNC : (vol & 0x10) != 0;
        bool audible = f != NULL || env_used || (vol & 15) != 0;
        c->tone_live[v] = (uint8_t)(audible && !((mixer >> v) & 1) && !c->tone_ultra[v]);
        if (((mixer >> v) & 1) || c->tone_ultra[v])
            c->tone_open_mask |= (uint8_t)(1 << v);
        if (!((mixer >> (v + 3)) & 1))
            c->noise_gate_mask |= (uint8_t)(1 << v);
        if (audible && !((mixer >> (v + 3)) & 1)) {
            c->noise_live = 1;
            c->noise_voices |= (uint8_t)(1 << v);
        }
        if (env_used) {
            c->env_live = 1;
            c->env_voices |= (uint8_t)(1 << v);
        }
    }
}

// Noise steps are heard only while a voice with noise has its tone gate
// open; in between they are counted, not visited.
bool noise_heard(const ym2149_t* c)
{
    return c->noise_live && (c->noise_voices & tone_open_voices(c)) != 0;
}

// Envelope steps are heard only while a voice on the envelope has both
// gates open. A voice whose noise gate is in question has its tone gate
// open too, so the noise is heard and its bit is current.
bool env_heard(const ym2149_t* c)
{
    if (!c->env_live)
        return false;
    const uint8_t noise_shut = (c->lfsr & 1) ? 0 : c->noise_gate_mask;
    return (c->env_voices & tone_open_voices(c) & (uint8_t)~noise_shut) != 0;
}

// Takes every noise step due up to chip step t (inclusive) that was not
// visited, shifting the generator as a visit would.
void noise_catch_up(ym2149_t* c, uint64_t t)
{
    if (c->noise_next > t)
        return;
    const uint64_t p = 2ull * c->noise_period;
    const uint64_t n = (t - c->noise_next) / p + 1;
    uint32_t lfsr = c->lfsr;
    uint64_t left = n;
    // 17-bit LFSR, taps at bits 0 and 3. A bit shifted in at the top takes
    // 13 shifts to reach bit 3, so the next 14 new bits come from the bits
    // held now and are made in one go.
    for (; left >= 14; left -= 14) {
        const uint32_t bits = (lfsr ^ (lfsr >> 3)) & 0x3FFF;
        lfsr = (lfsr >> 14) | (bits << 3);
    }
    for (; left > 0; left--) {
        const uint32_t bit = (lfsr ^ (lfsr >> 3)) & 1;
        lfsr = (lfsr >> 1) | (bit << 16);
    }
    c->lfsr = lfsr;
    c->noise_next += n * p;
}

// Takes every envelope step due up to chip step t (inclusive) at once.
void env_catch_up(ym2149_t* c, uint64_t t)
{
    if (c->env_next > t)
        return;
    const uint64_t p = c->env_period;
    const uint64_t n = (t - c->env_next) / p + 1;
    env_advance(c, n);
    c->env_next += n * p;
}

void set_position_base(ym2149_t* c)
{
    const uint64_t num = c->now * c->out8;
    c->pos_step = c->now;
    c->pos_sample = (int64_t)(num / c->clock);
    c->pos_frac = (double)(num % c->clock) * c->inv_clock;
}

// Where a step at chip step t lands: the delta buffer index of its first tap
// and the interpolation between two rows of the table. False when it falls
// outside the buffer, which cannot happen with a sized buffer.
typedef struct blep_place_t {
    int64_t idx;
    int ph;
    float f;
} blep_place_t;

// What blep_place reads of the chip, copied where a loop keeps it at hand.
typedef struct blep_clock_t {
    uint64_t pos_step;
    int64_t pos_sample;
    double pos_frac;
    double steps_to_samples;
    int64_t acc_base;
    int acc_cap;
} blep_clock_t;

blep_clock_t blep_clock(const ym2149_t* c)
{
    blep_clock_t k = {c->pos_step, c->pos_sample, c->pos_frac, c->steps_to_samples, c->acc_base, c->acc_cap};
    return k;
}

inline bool blep_place(const blep_clock_t* k, uint64_t t, blep_place_t* at)
{
    // Offsets from the base stay below a few million steps, where a double
    // keeps the sub-sample position exact to far better than a phase step.
    double p = k->pos_frac + (double)(int64_t)(t - k->pos_step) * k->steps_to_samples;
    // p is never negative (no step lies before the base), where cutting
    // toward zero is the floor.
    double whole = (double)(int64_t)p;
    const int64_t ip = k->pos_sample + (int64_t)whole;
    float frac = (float)(p - whole);
    at->idx = ip + 1 - k->acc_base;
    if (at->idx < 0 || at->idx + YM_BLEP_TAPS > k->acc_cap)
        return false;
    float phase = frac * YM_BLEP_PHASES;
    int ph = (int)phase;
    if (ph >= YM_BLEP_PHASES)
        ph = YM_BLEP_PHASES - 1;
    at->ph = ph;
    at->f = phase - (float)ph;
    return true;
}

void add_step(ym2149_t* c, uint64_t t, float delta)
{
    blep_place_t at;
    const blep_clock_t k = blep_clock(c);
    if (!blep_place(&k, t, &at))
        return;
    const blep_table_t* tb = blep;
    const float f = at.f;
    const int offset = (int)(at.idx & (BLEP_PAD - 1));
    const float* a = tb->a[at.ph] + TABLE_PAD - offset;
    const float* s = tb->slope[at.ph] + TABLE_PAD - offset;
    float* out = c->acc + (at.idx - offset);
    for (int i = 0; i < BLEP_SPAN; i++)
        out[i] += delta * (a[i] + f * s[i]);
}

void update_output(ym2149_t* c)
{
    float v = chip_output(c);
    if (v != c->level) {
        add_step(c, c->now, v - c->level);
        c->level = v;
    }
}

uint64_t retime(uint64_t next, uint32_t old_period, uint32_t new_period, uint64_t now)
{
    // The chip's counter keeps its count; only the compare value changes.
    uint64_t last = next - old_period;
    uint64_t t = last + new_period;
    return t <= now ? now + 1 : t;
}

void fx_schedule(ym2149_t* c, ym_fx_t* f)
{
    f->time += f->interval;
    double n = ceil(f->time);
    f->next = n <= (double)c->now ? c->now + 1 : (uint64_t)n;
}

void fx_tick(ym2149_t* c, ym_fx_t* f)
{
    switch (f->kind) {
    case YM_FX_DRUM:
        if (++f->drum_pos >= f->drum_len) {
            f->kind = YM_FX_NONE;
            sync_idle(c);
            update_liveness(c);
            return;
        }
        break;
    case YM_FX_SID:
        f->step ^= 1;
        break;
    case YM_FX_SINUS:
        f->step = (f->step + 1) & 7;
        break;
    case YM_FX_SYNC:
        env_restart(c, f->param);
        break;
    default:
        return;
    }
    fx_schedule(c, f);
}

// Between two tone edges or effect ticks only the noise and the envelope
// step, and the voices' sum is a function of the noise bit and the envelope
// level alone: voice v adds k + w * level, where k is its fixed level (0 when
// it follows the envelope or its gates are shut) and w is 0, 1/2 or 1. For
// the voices chip_output leaves out this adds an exact zero, and the sum is
// taken in chip_output's order, so the result is the same float.
typedef struct stretch_mix_t {
    float k[2][3]; // [noise bit][voice]
    float w[2][3];
} stretch_mix_t;

void stretch_mix_make(const ym2149_t* c, stretch_mix_t* m)
{
    const uint8_t mixer = c->regs[7];
    const uint8_t open = tone_open_voices(c);
    for (int v = 0; v < 3; v++) {
        const bool half = !((mixer >> v) & 1) && c->tone_ultra[v];
        float k = 0.0f, w = 0.0f;
        if (!((open >> v) & 1)) {
            // Shut for the whole stretch: adds nothing.
        } else if ((c->env_voices >> v) & 1) {
            w = half ? 0.5f : 1.0f;
        } else {
            const float amp = voice_amp(c, v);
            k = half ? 0.5f * amp : amp;
        }
        for (int b = 0; b < 2; b++) {
            const bool heard = ((open >> v) & 1) && (b || !((c->noise_gate_mask >> v) & 1));
            m->k[b][v] = heard ? k : 0.0f;
            m->w[b][v] = heard ? w : 0.0f;
        }
    }
}

// The delta buffer samples [base, base + WINDOW) kept in registers while a
// stretch's steps are added, rather than stored and loaded back by every
// step. Each sample still receives the same products in the same order as
// through add_step; the lanes are plain IEEE single-precision operations,
// whatever vector width the compiler gives them.
typedef float wide_t __attribute__((vector_size(8 * sizeof(float))));
const int WIDE = 8;
// Five groups of eight hold 32 taps at any offset within their first group.
// They are named one by one, not kept in an array, so that the compiler
// keeps them in registers.
static_assert(YM_BLEP_TAPS + WIDE == 5 * WIDE, "the window holds five groups");

typedef struct blep_window_t {
    wide_t g0, g1, g2, g3, g4;
    int64_t base; // -1 while nothing is held
} blep_window_t;

inline void wide_load(wide_t* v, const float* p)
{
    memcpy(v, p, sizeof *v);
}

inline void wide_store(float* p, const wide_t* v)
{
    memcpy(p, v, sizeof *v);
}

// g += delta * (a + f * s), lane by lane: add_step's sum for eight samples.
inline void wide_add_taps(wide_t* g, const float* a, const float* s, float f, float delta)
{
    wide_t av, sv;
    wide_load(&av, a);
    wide_load(&sv, s);
    *g += (av + sv * f) * delta;
}

inline void window_init(blep_window_t* w)
{
    w->base = -1;
    w->g0 = w->g1 = w->g2 = w->g3 = w->g4 = (wide_t) {};
}

inline void window_store(const ym2149_t* c, const blep_window_t* w)
{
    if (w->base < 0)
        return;
    float* p = c->acc + w->base;
    wide_store(p, &w->g0);
    wide_store(p + WIDE, &w->g1);
    wide_store(p + 2 * WIDE, &w->g2);
    wide_store(p + 3 * WIDE, &w->g3);
    wide_store(p + 4 * WIDE, &w->g4);
}

// Moves the window on so that it starts at `base`. Steps come in time
// order, so it never moves back, and mostly by one group at a time.
inline void window_move(const ym2149_t* c, blep_window_t* w, int64_t base)
{
    if (w->base >= 0 && base == w->base + WIDE) {
        wide_store(c->acc + w->base, &w->g0);
        w->g0 = w->g1;
        w->g1 = w->g2;
        w->g2 = w->g3;
        w->g3 = w->g4;
        wide_load(&w->g4, c->acc + base + 4 * WIDE);
    } else {
        window_store(c, w);
        const float* p = c->acc + base;
        wide_load(&w->g0, p);
        wide_load(&w->g1, p + WIDE);
        wide_load(&w->g2, p + 2 * WIDE);
        wide_load(&w->g3, p + 3 * WIDE);
        wide_load(&w->g4, p + 4 * WIDE);
    }
    w->base = base;
}

// Adds one step whose taps start in the group at `base`, with rows a and s
// already moved to its offset within the group.
inline void window_add_taps(const ym2149_t* c, blep_window_t* w, int64_t base, const float* a, const float* s, float f,
                            float delta)
{
    if (base != w->base)
        window_move(c, w, base);
    wide_add_taps(&w->g0, a, s, f, delta);
    wide_add_taps(&w->g1, a + WIDE, s + WIDE, f, delta);
    wide_add_taps(&w->g2, a + 2 * WIDE, s + 2 * WIDE, f, delta);
    wide_add_taps(&w->g3, a + 3 * WIDE, s + 3 * WIDE, f, delta);
    wide_add_taps(&w->g4, a + 4 * WIDE, s + 4 * WIDE, f, delta);
}

inline void window_add_step(const ym2149_t* c, const blep_table_t* tb, blep_window_t* w, const blep_place_t* at,
                            float delta)
{
    const int64_t base = at->idx & ~(int64_t)(WIDE - 1);
    const int offset = (int)(at->idx - base);
    const float* a = tb->a[at->ph] + TABLE_PAD - offset;
    const float* s = tb->slope[at->ph] + TABLE_PAD - offset;
    window_add_taps(c, w, base, a, s, at->f, delta);
}

// The output for each noise bit b and envelope level e, at levels[32 * b + e],
// eight levels at a time.
inline void stretch_levels(const ym2149_t* c, float* levels)
{
    stretch_mix_t m;
    stretch_mix_make(c, &m);
    for (int b = 0; b < 2; b++) {
        const float* k = m.k[b];
        const float* w = m.w[b];
        for (int e = 0; e < 32; e += WIDE) {
            wide_t env, sum;
            wide_load(&env, c->dac + e);
            sum = ((k[0] + w[0] * env) + (k[1] + w[1] * env)) + (k[2] + w[2] * env);
            wide_store(levels + 32 * b + e, &sum);
        }
    }
}

// Output changes found by the stretch loop (times and deltas in lists of
// their own), added in bunches by a loop of their own. The lists have room
// for three more, so that their positions can be worked out four at a time.
const int STRETCH_STEPS = 256;
const int STRETCH_ROOM = STRETCH_STEPS + 3;

typedef double place_d4_t __attribute__((vector_size(4 * sizeof(double))));
typedef float place_f4_t __attribute__((vector_size(4 * sizeof(float))));
typedef int32_t place_i4_t __attribute__((vector_size(4 * sizeof(int32_t))));
typedef int64_t place_l4_t __attribute__((vector_size(4 * sizeof(int64_t))));

// Positions blep_place4 works out stay below 2^30 samples from the base,
// where a conversion through 32 bits gives what blep_place's conversions
// through 64 bits give.
const int PLACE4_REACH = 1 << 30;

// How many chip steps past the base blep_place4 may be used for: 0 when the
// base sample itself lies too far from the delta buffer.

uint64_t place4_reach(const blep_clock_t* k)
{
    const int64_t first = k->pos_sample + 1 - k->acc_base;
    if (first < -PLACE4_REACH || first > PLACE4_REACH)
        return 0;
    // Fewer samples than chip steps is the rule: no division then.
    if (k->steps_to_samples <= 1.0)
        return PLACE4_REACH;
    return (uint64_t)((double)PLACE4_REACH / k->steps_to_samples);
}

// blep_place for four steps at once, lane by lane the same operations on
// the same values, giving each step's first sample in the delta buffer,
// where its group of eight starts and where its taps start in the table.
inline void blep_place4(const blep_clock_t* k, const uint64_t* t, int32_t* idx, int32_t* base, int32_t* row_at,
                        float* f)
{
    place_l4_t tv;
    memcpy(&tv, t, sizeof tv);
    const place_i4_t d = __builtin_convertvector(tv - (int64_t)k->pos_step, place_i4_t);
    const place_d4_t p = k->pos_frac + __builtin_convertvector(d, place_d4_t) * k->steps_to_samples;
    const place_i4_t whole = __builtin_convertvector(p, place_i4_t);
    const place_f4_t frac = __builtin_convertvector(p - __builtin_convertvector(whole, place_d4_t), place_f4_t);
    const place_f4_t phase = frac * (float)YM_BLEP_PHASES;
    place_i4_t ph = __builtin_convertvector(phase, place_i4_t);
    const place_i4_t over = ph > YM_BLEP_PHASES - 1;
    ph = (ph & ~over) | (over & (YM_BLEP_PHASES - 1));
    const place_f4_t rest = phase - __builtin_convertvector(ph, place_f4_t);
    const place_i4_t at = (int32_t)(k->pos_sample + 1 - k->acc_base) + whole;
    const place_i4_t offset = at & (WIDE - 1);
    const place_i4_t row = ph * BLEP_ROW + TABLE_PAD - offset;
    const place_i4_t group = at - offset;
    memcpy(idx, &at, sizeof at);
    memcpy(base, &group, sizeof group);
    memcpy(row_at, &row, sizeof row);
    memcpy(f, &rest, sizeof rest);
}

inline void add_steps(const ym2149_t* c, const blep_table_t* tb, const blep_clock_t* clock, uint64_t reach,
                      blep_window_t* w, uint64_t* step_t, const float* delta, int count)
{
    if (count == 0)
        return;
    if (count < 4 || step_t[count - 1] - clock->pos_step >= reach) {
        // A few steps, or far past the base (never in a player's run):
        // one at a time.
        for (int i = 0; i < count; i++) {
            blep_place_t at;
            if (blep_place(clock, step_t[i], &at))
                window_add_step(c, tb, w, &at, delta[i]);
        }
        return;
    }
    // Positions first, in a loop of their own: each is a long chain of
    // conversions, which here are worked on four at a time.
    for (int i = count; i & 3; i++)
        step_t[i] = step_t[count - 1];
    int32_t idx[STRETCH_ROOM];
    int32_t base[STRETCH_ROOM];
    int32_t row[STRETCH_ROOM];
    float f[STRETCH_ROOM];
    for (int i = 0; i < count; i += 4)
        blep_place4(clock, step_t + i, idx + i, base + i, row + i, f + i);
    // Later steps never land earlier, so when the first and the last are
    // inside the buffer all are. Outside cannot happen with a sized buffer;
    // such a step is left out, as blep_place does.
    const int32_t last = clock->acc_cap - YM_BLEP_TAPS;
    const bool inside = idx[0] >= 0 && idx[count - 1] <= last;
    const float* a = tb->a[0];
    const float* s = tb->slope[0];
    for (int i = 0; i < count; i++)
        if (inside || (idx[i] >= 0 && idx[i] <= last))
            window_add_taps(c, w, base[i], a + row[i], s + row[i], f[i], delta[i]);
}

// The stretch loop is built for the plain instruction set, for AVX and for
// AVX2, the widest the processor has being taken (where the loader can
// choose). None of them has fused multiply-adds, which would round
// differently from add_step.
#if defined(__GNUC__) && defined(__x86_64__) && defined(__ELF__) && !defined(MORVANE_NO_CLONES)
#define YM_CLONED __attribute__((target_clones("avx2", "avx", "default")))
#else
#define YM_CLONED
#endif

// The envelope while a stretch steps it, in locals: a byte store into the
// chip could alias anything and would make the loop reload all it reads.
typedef struct env_run_t {
    uint64_t t; // next step, UINT64_MAX when not stepped
    uint64_t period;
    uint32_t pos, value, attack, flip;
    uint8_t shape;
    bool held;
} env_run_t;

inline env_run_t env_run_make(const ym2149_t* c, uint64_t t)
{
    env_run_t e;
    e.t = t;
    e.period = c->env_period;
    e.pos = c->env_pos;
    e.value = c->env_value;
    e.attack = c->env_attack;
    e.flip = c->env_attack ? 0 : 31;
    e.shape = c->env_shape;
    e.held = false;
    return e;
}

// env_advance(c, 1) on the locals. A held envelope is no longer stepped:
// its next step time stays where it was and is caught up later.
inline void env_run_step(env_run_t* e, ym2149_t* c)
{
    e->t += e->period;
    if (e->pos < 31) {
        e->pos++;
        e->value = e->pos ^ e->flip;
    } else if (!(e->shape & 8) || (e->shape & 1)) {
        // Off the end of the cycle: the one-shot shapes drop to silence,
        // the holding ones keep the cycle's last value, flipped by
        // "alternate".
        e->held = true;
        e->value = !(e->shape & 8) ? 0 : (e->attack ^ ((e->shape >> 1) & 1)) ? 31 : 0;
        c->env_next = e->t;
        e->t = UINT64_MAX;
    } else {
        e->attack ^= (e->shape >> 1) & 1;
        e->flip = e->attack ? 0 : 31;
        e->pos = 0;
        e->value = e->flip;
    }
}

// Takes the envelope's steps up to chip step t (inclusive), when its shape
// cycles and t lies less than 2^16 steps ahead: their count is a multiply
// away, as (since * recip) >> 32 is since / period (rounded down) for since
// below 2^16 with recip = (2^32 - 1) / period + 1, and nothing in it
// branches.
inline void env_run_skip(env_run_t* e, uint64_t t, uint64_t recip)
{
    const uint64_t behind = 0ull - (uint64_t)(e->t <= t);
    const uint64_t since = (t - e->t) & behind;
    const uint32_t n = (uint32_t)((((since * recip) >> 32) + 1) & behind);
    const uint32_t total = e->pos + n;
    e->attack ^= ((e->shape >> 1) & 1) & (total >> 5);
    e->flip = (e->attack - 1) & 31;
    e->pos = total & 31;
    e->value = e->pos ^ e->flip;
    e->t += (uint64_t)n * e->period;
}

inline void env_run_store(const env_run_t* e, ym2149_t* c)
{
    c->env_pos = (uint8_t)e->pos;
    c->env_value = (uint8_t)e->value;
    c->env_attack = (uint8_t)e->attack;
    if (e->held)
        c->env_held = 1;
    if (e->t != UINT64_MAX)
        c->env_next = e->t;
}

// Noise steps from now up to and including the one that changes bit 0 of
// the 17-bit LFSR: the next 16 values of bit 0 are the bits held now, so
// this is the distance to the first that differs. With all 17 bits equal
// the bit changes on the 17th step (or never, for the state 0 that the
// generator does not reach, where the 17 steps change nothing either).
inline int noise_run(uint32_t lfsr)
{
    const uint32_t differ = (lfsr ^ (0u - (lfsr & 1))) & 0x1FFFF;
    return differ ? __builtin_ctz(differ) : 17;
}

// n noise steps at once (at most 17). 17-bit LFSR, taps at bits 0 and 3: a
// bit shifted in at the top takes 13 shifts to reach bit 3, so up to 14 new
// bits come from the bits held now.
inline uint32_t noise_shift(uint32_t lfsr, int n)
{
    if (n > 14) {
        const uint32_t bits = (lfsr ^ (lfsr >> 3)) & 0x3FFF;
        lfsr = (lfsr >> 14) | (bits << 3);
        n -= 14;
    }
    const uint32_t bits = (lfsr ^ (lfsr >> 3)) & ((1u << n) - 1);
    return (lfsr >> n) | (bits << (17 - n));
}

// Takes the noise and envelope steps strictly between the current chip
// step and `end`, where no tone edge or effect tick falls, so the tone gates
// stay as they are. The noise is stepped when it is heard, as in the main
// loop; the envelope when a voice on it has its tone gate open and, if all
// such voices have the noise on, when the noise bit is 1 (steps not heard
// are caught up when it comes back to 1 or later, which gives the same
// state). A held envelope is left behind: its steps change nothing, and
// catching up brings its next step time up to date.
YM_CLONED void run_stretch(ym2149_t* c, uint64_t end, bool noise_on)
{
    const uint8_t open = tone_open_voices(c);
    const bool env_steps = c->env_live && !c->env_held && (c->env_voices & open) != 0;
    if (!noise_on && !env_steps)
        return;
    if (env_steps)
        env_catch_up(c, c->now);
    uint64_t noise_t = noise_on ? c->noise_next : UINT64_MAX;
    env_run_t env = env_run_make(c, env_steps ? c->env_next : UINT64_MAX);
    if (noise_t >= end && env.t >= end)
        return;
    // Whether every voice on the envelope that can be heard also has the
    // noise on: then the envelope is not heard while the noise bit is 0,
    // and its steps wait until the bit comes back to 1.
    const bool env_gated = env_steps && noise_on && (c->env_voices & open & ~c->noise_gate_mask) == 0;
    float levels[64];
    stretch_levels(c, levels);
    const uint64_t noise_p = 2ull * c->noise_period;
    const blep_clock_t clock = blep_clock(c);
    const blep_table_t* tb = blep;
    uint32_t lfsr = c->lfsr;
    float level = c->level;
    blep_window_t window;
    window_init(&window);
    const uint64_t reach = place4_reach(&clock);
    uint64_t step_t[STRETCH_ROOM];
    float step_delta[STRETCH_ROOM];
    int count = 0;
    // One output change at t to level v (none when v is the level already);
    // a full stretch of changes is added at once.
    auto place = [&](uint64_t t, float v) {
        step_t[count] = t;
        step_delta[count] = v - level;
        count += v != level;
        level = v;
        if (count == STRETCH_STEPS) {
            add_steps(c, tb, &clock, reach, &window, step_t, step_delta, count);
            count = 0;
        }
    };
    const bool cycles = env.t != UINT64_MAX && (env.shape & 8) && !(env.shape & 1) && end - c->now < (1 << 16);
    const uint64_t recip = cycles ? (uint64_t)(0xFFFFFFFFu / (uint32_t)env.period) + 1 : 0;
    for (;;) {
        // Noise steps that leave the noise bit as it is change nothing: the
        // loop goes from one change of the bit to the next.
        int run = 0;
        uint64_t flip_t = UINT64_MAX;
        if (noise_t < end) {
            run = noise_run(lfsr);
            flip_t = noise_t + (uint64_t)(run - 1) * noise_p;
        }
        const uint64_t stop = flip_t < end ? flip_t : end;
        if (!env_gated || (lfsr & 1)) {
            const float* lv = levels + ((lfsr & 1) << 5);
            while (env.t < stop) {
                const uint64_t t = env.t;
                env_run_step(&env, c);
                place(t, lv[env.value]);
            }
        }
        if (flip_t >= end)
            break;
        lfsr = noise_shift(lfsr, run);
        noise_t = flip_t + noise_p;
        // The envelope's step at the same time is taken along, and so are
        // the steps it missed while the noise bit held it back. How many
        // follows the noise; for an envelope that cycles they are taken at
        // once, without a loop whose end no branch predicts. When the bit
        // has just gone to 0 and holds the envelope back, every voice on the
        // envelope is shut and the level is the same for any envelope value:
        // the steps wait, and are caught up when the bit comes back to 1.
        if (!env_gated || (lfsr & 1)) {
            if (cycles)
                env_run_skip(&env, flip_t, recip);
            else
                while (env.t <= flip_t)
                    env_run_step(&env, c);
        }
        place(flip_t, levels[((lfsr & 1) << 5) | env.value]);
    }
    // The noise steps left before the end, none of which changes the bit.
    for (; noise_t < end; noise_t += noise_p)
        lfsr = noise_shift(lfsr, 1);
    add_steps(c, tb, &clock, reach, &window, step_t, step_delta, count);
    window_store(c, &window);
    c->level = level;
    if (noise_on) {
        c->lfsr = lfsr;
        c->noise_next = noise_t;
    }
    env_run_store(&env, c);
}

} // namespace

bool ym2149_init(ym2149_t* chip, uint32_t clock, uint32_t out_rate, int max_samples)
{
    memset(chip, 0, sizeof *chip);
    static const blep_table_t* table = blep_table_make();
    blep = table;
    chip->clock = clock;
    chip->out_rate = out_rate;
    chip->out8 = (uint64_t)out_rate * 8u;
    chip->inv_clock = 1.0 / clock;
    chip->steps_to_samples = (double)chip->out8 / clock;
    chip->acc_cap = max_samples + YM_BLEP_TAPS + 8;
    // The last step's group may reach TABLE_PAD - 1 samples past the
    // capacity; those samples only ever receive zeros. The buffer starts on
    // a cache line, so that no group of eight straddles two.
    const size_t line = 64;
    chip->acc_block = calloc(1, ((size_t)chip->acc_cap + TABLE_PAD) * sizeof(float) + line);
    if (!chip->acc_block)
        return false;
    chip->acc = (float*)(((uintptr_t)chip->acc_block + line - 1) & ~(uintptr_t)(line - 1));
    ym2149_reset(chip);
    return true;
}

void ym2149_free(ym2149_t* chip)
{
    free(chip->acc_block);
    chip->acc_block = NULL;
    chip->acc = NULL;
}

void ym2149_reset(ym2149_t* c)
{
    float* acc = c->acc;
    void* acc_block = c->acc_block;
    int cap = c->acc_cap;
    uint32_t clock = c->clock, rate = c->out_rate;
    uint64_t out8 = c->out8;
    double inv = c->inv_clock, ratio = c->steps_to_samples;
    memset(c, 0, sizeof *c);
    for (int i = 0; i < 32; i++)
        c->dac[i] = ym_level(i);
    c->steps_to_samples = ratio;
    c->acc = acc;
    c->acc_block = acc_block;
    c->acc_cap = cap;
    c->clock = clock;
    c->out_rate = rate;
    c->out8 = out8;
    c->inv_clock = inv;
    if (acc)
        memset(acc, 0, sizeof(float) * (size_t)cap);
    for (int v = 0; v < 3; v++) {
        c->tone_period[v] = 1;
        c->tone_next[v] = 1;
        c->tone_ultra[v] = (uint8_t)((uint64_t)8 * rate < clock);
    }
    c->regs[7] = 0xFF;
    c->noise_period = 1;
    c->noise_next = 2;
    c->lfsr = 1;
    c->env_period = 1;
    env_restart(c, 0);
    c->env_held = 1;
    c->env_value = 0;
    update_liveness(c);
}

static void write_reg(ym2149_t* c, int reg, uint8_t value)
{
    static const uint8_t masks[16] = {0xFF, 0x0F, 0xFF, 0x0F, 0xFF, 0x0F, 0x1F, 0xFF,
                                      0x1F, 0x1F, 0x1F, 0xFF, 0xFF, 0x0F, 0xFF, 0xFF};
    reg &= 15;
    value &= masks[reg];
    c->regs[reg] = value;
    if (reg < 6) {
        int v = reg >> 1;
        uint32_t p = c->regs[2 * v] | ((uint32_t)c->regs[2 * v + 1] << 8);
        if (p == 0)
            p = 1;
        if (p != c->tone_period[v]) {
            c->tone_next[v] = retime(c->tone_next[v], c->tone_period[v], p, c->now);
            c->tone_period[v] = p;
            // Above half the output rate every harmonic is out of band: the
            // band-limited tone is its mean level.
            c->tone_ultra[v] = (uint8_t)((uint64_t)p * c->out8 < c->clock);
        }
    } else if (reg == 6) {
        uint32_t p = value ? value : 1;
        if (p != c->noise_period) {
            c->noise_next = retime(c->noise_next, 2 * c->noise_period, 2 * p, c->now);
            c->noise_period = p;
        }
    } else if (reg == 11 || reg == 12) {
        uint32_t p = c->regs[11] | ((uint32_t)c->regs[12] << 8);
        if (p == 0)
            p = 1;
        if (p != c->env_period) {
            c->env_next = retime(c->env_next, c->env_period, p, c->now);
            c->env_period = p;
        }
    } else if (reg == 13) {
        env_restart(c, value);
    }
}

void ym2149_write_frame(ym2149_t* c, const uint8_t* regs, bool write_shape)
{
    sync_idle(c);
    for (int r = 0; r < 13; r++)
        write_reg(c, r, regs[r]);
    if (write_shape)
        write_reg(c, 13, regs[13]);
    update_liveness(c);
    update_output(c);
}

void ym2149_write(ym2149_t* c, int reg, uint8_t value)
{
    sync_idle(c);
    write_reg(c, reg, value);
    update_liveness(c);
    update_output(c);
}

void ym2149_set_fx(ym2149_t* c, int slot, ym_fx_kind_t kind, int voice, double timer_hz, uint8_t param,
                   const float* drum, uint32_t drum_len)
{
    ym_fx_t* f = &c->fx[slot & 1];
    sync_idle(c);
    if (kind == YM_FX_NONE || timer_hz <= 0.0 || (kind == YM_FX_DRUM && (!drum || !drum_len))) {
        if (f->kind != YM_FX_DRUM)
            f->kind = YM_FX_NONE;
    } else {
        double steps_per_second = c->clock / 8.0;
        double interval = steps_per_second / timer_hz;
        if (interval < 1.0)
            interval = 1.0;
        bool fresh = kind == YM_FX_DRUM || f->kind != kind || f->voice != voice;
        f->kind = kind;
        f->voice = voice;
        f->param = param;
        f->interval = interval;
        if (fresh) {
            f->step = 1;
            f->drum = drum;
            f->drum_len = drum_len;
            f->drum_pos = 0;
            f->time = (double)c->now;
            if (kind == YM_FX_SINUS)
                f->step = 0;
            if (kind == YM_FX_SYNC)
                env_restart(c, param);
            fx_schedule(c, f);
        }
    }
    update_liveness(c);
    update_output(c);
}

void ym2149_run(ym2149_t* c, uint64_t until)
{
    set_position_base(c);
    // Noise and envelope steps nobody hears are skipped and caught up when
    // a gate opens, before an effect acts and at the end of the run, so the
    // chip passes through the same states as when every step is visited.
    bool noise_on = noise_heard(c);
    bool env_on = env_heard(c);
    while (c->now < until) {
        uint64_t t = until;
        for (int v = 0; v < 3; v++)
            if (c->tone_live[v] && c->tone_next[v] < t)
                t = c->tone_next[v];
        for (int s = 0; s < 2; s++)
            if (c->fx[s].kind != YM_FX_NONE && c->fx[s].next < t)
                t = c->fx[s].next;
        run_stretch(c, t, noise_on);
        env_on = env_heard(c);
        c->now = t;
        if (t >= until)
            break;
        for (int v = 0; v < 3; v++)
            if (c->tone_live[v] && c->tone_next[v] == t) {
                c->tone_out[v] ^= 1;
                c->tone_next[v] += c->tone_period[v];
            }
        if (noise_on && c->noise_next == t) {
            // 17-bit LFSR, taps at bits 0 and 3.
            uint32_t bit = (c->lfsr ^ (c->lfsr >> 3)) & 1;
            c->lfsr = (c->lfsr >> 1) | (bit << 16);
            c->noise_next += 2ull * c->noise_period;
        }
        if (env_on && c->env_next == t) {
            env_advance(c, 1);
            c->env_next += c->env_period;
        }
        const bool noise_now = noise_heard(c);
        if (noise_now && !noise_on)
            noise_catch_up(c, t);
        noise_on = noise_now;
        const bool env_now = env_heard(c);
        if (env_now && !env_on)
            env_catch_up(c, t);
        env_on = env_now;
        for (int s = 0; s < 2; s++)
            if (c->fx[s].kind != YM_FX_NONE && c->fx[s].next == t) {
                if (c->noise_live && !noise_on)
                    noise_catch_up(c, t);
                if (c->env_live && !env_on)
                    env_catch_up(c, t);
                fx_tick(c, &c->fx[s]);
                noise_on = noise_heard(c);
                env_on = env_heard(c);
            }
        update_output(c);
    }
    // Steps due at `until` itself belong to what comes next.
    if (until > 0) {
        if (c->noise_live && !noise_on)
            noise_catch_up(c, until - 1);
        if (c->env_live && !env_on)
            env_catch_up(c, until - 1);
    }
}

int ym2149_take(ym2149_t* c, float* dst, int max)
{
    const uint64_t num = c->now * c->out8;
    const int64_t final_end = (int64_t)(num / c->clock) + 1;
    int64_t n = final_end - c->acc_base;
    if (n > max)
        n = max;
    if (n > c->acc_cap)
        n = c->acc_cap;
    if (n <= 0)
        return 0;
    memcpy(dst, c->acc, sizeof(float) * (size_t)n);
    memmove(c->acc, c->acc + n, sizeof(float) * (size_t)(c->acc_cap - n));
    memset(c->acc + (c->acc_cap - n), 0, sizeof(float) * (size_t)n);
    c->acc_base += n;
    return (int)n;
}

namespace {

typedef struct level_table_t {
    float v[32];
} level_table_t;

level_table_t level_table_make()
{
    level_table_t t;
    t.v[0] = 0.0f;
    for (int i = 1; i < 32; i++)
        t.v[i] = (float)pow(10.0, (i - 31) * 1.5 / 20.0);
    return t;
}

} // namespace

float ym_level(int dac_input)
{
    static const level_table_t table = level_table_make();
    return table.v[dac_input & 31];
}
