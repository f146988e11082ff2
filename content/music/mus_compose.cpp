// The composer: form, harmony, bass, arpeggios, drums and a lead melody
// built from motifs. Pitches are worked out in scale steps ("degrees": 7 per
// octave, 0 = the tonic of the lead's octave) and only turned into MIDI
// notes at the end, so melodies stay in the key and a motif can be moved
// onto another chord by sequence, as a musician would.
#include "content/music/mus.h"
#include "content/music/mus_tables.h"
#include "content/rng.h"

#include <math.h>
#include <stdlib.h>
#include <string.h>

namespace {

const int SCALES[MUS_MODE_COUNT][7] = {
    {0, 2, 4, 5, 7, 9, 11}, // major
    {0, 2, 3, 5, 7, 8, 10}, // natural minor
    {0, 2, 3, 5, 7, 9, 10}, // dorian
    {0, 2, 4, 5, 7, 9, 10}, // mixolydian
};

// The stream for one part of a piece: the piece's seed mixed with a salt
// naming the part.
rng_t piece_rng(uint32_t seed, uint32_t salt)
{
    rng_t r = rng_from_state(seed * 2654435761u ^ (salt + 0x9E3779B9u) * 40503u);
    // Seeds that differ in a few bits start alike: a few steps spread them.
    for (int i = 0; i < 4; i++)
        rng_next(&r);
    return r;
}

int floor_div(int a, int b)
{
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}
int mod7(int d)
{
    return ((d % 7) + 7) % 7;
}

typedef enum sec_kind_t { SEC_INTRO, SEC_A, SEC_B, SEC_C, SEC_END } sec_kind_t;

typedef struct section_t {
    sec_kind_t kind;
    int bars;
    int variant;   // how many times this kind was heard before
    int transpose; // semitones
    const char* prog;
} section_t;

typedef struct composer_t {
    const mus_piece_t* p;
    mus_score_t* s;
    int lead_base; // MIDI note of degree 0 in the lead
} composer_t;

// Semitones of a degree above the tonic, with the leading tone raised over
// a harmonic V chord.
int degree_semitones(const composer_t* c, int d, int chord)
{
    int idx = mod7(d);
    int semi = 12 * floor_div(d, 7) + SCALES[c->p->mode][idx];
    if (c->p->harmonic_v && c->p->mode == MUS_MINOR && mod7(chord) == 4 && idx == 6)
        semi += 1;
    return semi;
}

bool is_chord_tone(int d, int chord, bool seventh)
{
    int rel = mod7(d - chord);
    return rel == 0 || rel == 2 || rel == 4 || (seventh && rel == 6);
}

// Nearest chord tone, looking first in the preferred direction.
int snap_to_chord(int d, int chord, int prefer)
{
    if (is_chord_tone(d, chord, false))
        return d;
    int dir = prefer >= 0 ? 1 : -1;
    for (int k = 1; k < 4; k++) {
        if (is_chord_tone(d + dir * k, chord, false))
            return d + dir * k;
        if (is_chord_tone(d - dir * k, chord, false))
            return d - dir * k;
    }
    return d;
}

// Nearest chord tone of a given function (0 root, 2 third, 4 fifth).
int nearest_function(int d, int chord, int function)
{
    int best = d, best_dist = 99;
    for (int k = -7; k <= 7; k++) {
        if (mod7(d + k - chord) == function && abs(k) < best_dist) {
            best = d + k;
            best_dist = abs(k);
        }
    }
    return best;
}

int bar_chord(const section_t* sec, int bar)
{
    size_t n = strlen(sec->prog);
    int ch = sec->prog[n ? bar % (int)n : 0] - '1';
    return ch < 0 || ch > 6 ? 0 : ch;
}

mus_cell_t* cell(composer_t* c, int voice, int row)
{
    return &c->s->cells[voice][row];
}

void put_note(composer_t* c, int voice, int row, int note, int inst, int vol)
{
    mus_cell_t* x = cell(c, voice, row);
    x->note = (int8_t)(note < 12 ? 12 : note > 120 ? 120 : note);
    x->inst = (uint8_t)inst;
    x->vol = (uint8_t)vol;
    x->arp_n = 0;
}

void put_off(composer_t* c, int voice, int row)
{
    cell(c, voice, row)->note = MUS_OFF;
}

// ---- Form -------------------------------------------------------------

int build_form(const mus_piece_t* p, section_t* out, int max)
{
    const double bar_seconds = (double)MUS_ROWS_PER_BAR * p->speed / MUS_FRAME_RATE;
    int target = (int)floor(p->seconds / bar_seconds + 0.5);
    int end_bars = p->loop ? 0 : 3;
    static const sec_kind_t cycle[] = {SEC_A, SEC_B, SEC_A, SEC_B, SEC_C, SEC_B, SEC_A, SEC_B, SEC_C, SEC_B};
    const int cycle_n = (int)(sizeof cycle / sizeof cycle[0]);
    // A loop comes round to its intro often, so it keeps the intro short.
    int intro_bars = p->loop ? 2 : 4;
    int body = target - end_bars - intro_bars;
    if (body < 8)
        body = 8;
    int sections = body / 8, rest = body % 8;
    int n = 0, heard[5] = {0, 0, 0, 0, 0};
    section_t intro = {SEC_INTRO, intro_bars + (rest >= 4 ? 0 : rest), 0, 0, p->prog_a};
    out[n++] = intro;
    for (int i = 0; i < sections && n < max - 3; i++) {
        sec_kind_t k = cycle[i % cycle_n];
        // A short breakdown before the last chorus absorbs what the eight-bar
        // grid leaves over.
        if (rest >= 4 && i == sections - 1) {
            section_t b = {SEC_C, rest, heard[SEC_C]++, 0, p->prog_c};
            out[n++] = b;
            k = SEC_B;
        }
        if (i == sections - 1 && !p->loop)
            k = SEC_B;
        const char* prog = k == SEC_A ? p->prog_a : k == SEC_B ? p->prog_b : p->prog_c;
        section_t s = {k, 8, heard[k]++, 0, prog};
        if (i == sections - 1 && p->lift)
            s.transpose = p->lift;
        out[n++] = s;
    }
    if (!p->loop) {
        section_t e = {SEC_END, 3, 0, p->lift, "511"};
        out[n++] = e;
    }
    return n;
}

// ---- Melody -----------------------------------------------------------

typedef struct motif_t {
    const char* rhythm;
    int steps[16];
} motif_t;

int onsets(const char* rhythm)
{
    int n = 0;
    for (int i = 0; i < MUS_ROWS_PER_BAR; i++)
        n += rhythm[i] == 'x';
    return n;
}

motif_t make_motif(rng_t* r, const char* const* pool, int pool_n, int bias)
{
    motif_t m;
    m.rhythm = pool[rng_range(r, pool_n)];
    static const int weights[][2] = {{-1, 6}, {1, 6}, {-2, 3}, {2, 3}, {0, 1}, {-3, 1}, {3, 1}, {4, 1}, {-4, 1}};
    int total = 0;
    for (auto& w : weights)
        total += w[1];
    int prev = 0;
    for (int i = 0; i < 16; i++) {
        int s = 0;
        if (abs(prev) >= 3) {
            // A leap is answered by a step back.
            s = prev > 0 ? -1 : 1;
        } else {
            int pick = rng_range(r, total);
            for (auto& w : weights) {
                if (pick < w[1]) {
                    s = w[0];
                    break;
                }
                pick -= w[1];
            }
            // The contour leans one way in the first half of the bar, the other
            // way in the second: arches and valleys, not random walks.
            int half_bias = i < 3 ? bias : -bias;
            if (s * half_bias < 0 && rng_range(r, 3) == 0)
                s = -s;
        }
        m.steps[i] = s;
        prev = s;
    }
    return m;
}

int lead_inst(const mus_piece_t* p)
{
    switch (p->lead_inst) {
    case MUS_LEAD_PLUCK:
        return MUS_INST_LEAD_PLUCK;
    case MUS_LEAD_SOFT:
        return MUS_INST_LEAD_SOFT;
    default:
        return MUS_INST_LEAD_SQUARE;
    }
}

// Writes one bar of melody from a rhythm and its step list; returns the
// last degree. `cadence` >= 0 makes the bar close on that chord function.
int melody_bar(composer_t* c, const section_t* sec, int bar_row, int chord, const char* rhythm, const int* steps,
               int pos, int lo, int hi, int cadence, int vol, rng_t* orn)
{
    int n = onsets(rhythm);
    int k = 0;
    int target = cadence >= 0 ? nearest_function(pos, chord, cadence) : 0;
    if (cadence >= 0 && target > hi)
        target -= 7;
    if (cadence >= 0 && target < lo)
        target += 7;
    for (int i = 0; i < MUS_ROWS_PER_BAR; i++) {
        char ch = rhythm[i];
        if (ch == '.') {
            put_off(c, 0, bar_row + i);
            continue;
        }
        if (ch != 'x')
            continue;
        int len = 1;
        while (i + len < MUS_ROWS_PER_BAR && rhythm[i + len] == '-')
            len++;
        if (cadence >= 0) {
            // Step down (or up) into the closing note.
            int from_above = pos >= target ? 1 : -1;
            pos = target + from_above * (n - 1 - k);
        } else if (k == 0) {
            pos = snap_to_chord(pos + steps[0], chord, steps[0]);
        } else {
            int prev = pos, step = steps[k % 16];
            pos += step;
            if (pos > hi)
                pos = hi - (pos - hi);
            if (pos < lo)
                pos = lo + (lo - pos);
            if (i % 4 == 0 || len >= 4)
                pos = snap_to_chord(pos, chord, step);
            // A strong beat that would only repeat the last note moves on to the
            // next chord tone the way the motif was heading.
            if (pos == prev && step != 0) {
                int dir = (step > 0) == (pos + 2 <= hi) ? 1 : -1;
                do
                    pos += dir;
                while (!is_chord_tone(pos, chord, false) && (i % 4 == 0 || len >= 4));
            }
        }
        int accent = i % 4 == 0 ? vol : vol - 2;
        int note = c->lead_base + degree_semitones(c, pos, chord) + sec->transpose;
        // Ornament: a long note sometimes starts with its upper neighbour.
        if (orn && len >= 4 && cadence < 0 && rng_range(orn, 4) == 0) {
            int upper = c->lead_base + degree_semitones(c, pos + 1, chord) + sec->transpose;
            put_note(c, 0, bar_row + i, upper, lead_inst(c->p), accent);
            put_note(c, 0, bar_row + i + 1, note, lead_inst(c->p), accent - 1);
        } else {
            put_note(c, 0, bar_row + i, note, lead_inst(c->p), accent);
        }
        k++;
    }
    return pos;
}

void compose_melody(composer_t* c, const section_t* sec, int row0)
{
    const mus_piece_t* p = c->p;
    if (sec->kind == SEC_INTRO)
        return;
    int lo = -3, hi = 9;
    if (sec->kind == SEC_B) {
        lo += 2;
        hi += 2;
    }
    if (sec->kind == SEC_END) {
        // Recall the chorus motif on V, then land on the tonic.
        rng_t r = piece_rng(p->seed, 100 + SEC_B);
        const char* const* pool;
        int pool_n = mus_rhythm_pool(p->speed, &pool);
        motif_t m = make_motif(&r, pool, pool_n, 1);
        int pos = melody_bar(c, sec, row0, 4, m.rhythm, m.steps, 4, lo, hi, -1, 15, NULL);
        melody_bar(c, sec, row0 + 16, 0, "x---------------", m.steps, pos, lo, hi, 0, 15, NULL);
        return;
    }
    const char* const* pool;
    int pool_n = sec->kind == SEC_C ? mus_slow_rhythm_pool(&pool) : mus_rhythm_pool(p->speed, &pool);
    // The same kind of section always brings back the same motifs; repeats
    // change the sixth bar and ornament long notes.
    rng_t r = piece_rng(p->seed, 100 + sec->kind);
    int bias = rng_range(&r, 2) ? 1 : -1;
    motif_t m1 = make_motif(&r, pool, pool_n, bias);
    motif_t m2 = make_motif(&r, pool, pool_n, -bias);
    motif_t m3 = make_motif(&r, pool, pool_n, bias);
    const char* const* cad;
    int cad_n = mus_cadence_pool(&cad);
    const char* half_cad = cad[rng_range(&r, cad_n)];
    const char* full_cad = cad[rng_range(&r, cad_n)];
    rng_t var = piece_rng(p->seed, 200 + sec->kind * 16 + sec->variant);
    if (sec->variant > 0 && rng_range(&var, 2))
        m3 = make_motif(&var, pool, pool_n, -bias);
    rng_t* orn = sec->variant > 0 ? &var : NULL;
    int vol = sec->kind == SEC_C ? 13 : 15;
    int pos = sec->kind == SEC_B ? 4 : 2;
    for (int bar = 0; bar < sec->bars; bar++) {
        int chord = bar_chord(sec, bar);
        int row = row0 + bar * MUS_ROWS_PER_BAR;
        int in_phrase = bar % 4;
        bool last_phrase = bar + 4 >= sec->bars;
        const motif_t* m = in_phrase == 1 ? &m2 : (in_phrase == 2 && last_phrase && sec->bars > 4) ? &m3 : &m1;
        if (in_phrase == 3) {
            // First phrase asks (third or fifth), the second answers (root).
            int function = last_phrase ? 0 : (rng_range(&r, 2) ? 2 : 4);
            pos = melody_bar(c, sec, row, chord, last_phrase ? full_cad : half_cad, m1.steps, pos, lo, hi, function,
                             vol, NULL);
        } else {
            pos = melody_bar(c, sec, row, chord, m->rhythm, m->steps, pos, lo, hi, -1, vol, orn);
        }
    }
}

// ---- Bass, arpeggios, drums --------------------------------------------

int bass_inst(const mus_piece_t* p)
{
    switch (p->bass_inst) {
    case MUS_BASS_SQUARE:
        return MUS_INST_BASS_SQUARE;
    case MUS_BASS_PLUCK:
        return MUS_INST_BASS_PLUCK;
    default:
        return MUS_INST_BASS_BUZZ;
    }
}

// MIDI note of a chord root in the bass: E1 to D#2 for the buzz bass, an
// octave up for the square basses, which need the height to be heard.
int bass_root(const composer_t* c, int chord, int transpose)
{
    int pc = ((c->p->key + degree_semitones(c, chord, chord) + transpose) % 12 + 12) % 12;
    int note = 28 + (pc - 4 + 12) % 12;
    return c->p->bass_inst == MUS_BASS_BUZZ ? note : note + 12;
}

void compose_bass(composer_t* c, const section_t* sec, int row0)
{
    const mus_piece_t* p = c->p;
    int style = sec->kind == SEC_B ? p->bass_style_b : p->bass_style;
    if (sec->kind == SEC_C)
        style = 2;
    const int inst = bass_inst(p);
    for (int bar = 0; bar < sec->bars; bar++) {
        int chord = bar_chord(sec, bar);
        int next_chord = bar + 1 < sec->bars ? bar_chord(sec, bar + 1) : bar_chord(sec, 0);
        int root = bass_root(c, chord, sec->transpose);
        int fifth = root + degree_semitones(c, chord + 4, chord) - degree_semitones(c, chord, chord);
        int third = root + degree_semitones(c, chord + 2, chord) - degree_semitones(c, chord, chord);
        int next_root = bass_root(c, next_chord, sec->transpose);
        if (next_root - root > 6)
            next_root -= 12;
        if (root - next_root > 6)
            next_root += 12;
        const char* pat = mus_bass_pattern(style);
        if (sec->kind == SEC_END && bar > 0)
            pat = bar == 1 ? "r---------------" : "................";
        if (sec->kind == SEC_INTRO && bar < 2 && sec->bars >= 4)
            pat = mus_bass_pattern(2);
        int row = row0 + bar * MUS_ROWS_PER_BAR;
        for (int i = 0; i < MUS_ROWS_PER_BAR; i++) {
            int note;
            switch (pat[i]) {
            case 'r':
                note = root;
                break;
            case 'o':
                note = root + 12;
                break;
            case 'f':
                note = fifth;
                break;
            case 't':
                note = third;
                break;
            case 'a': {
                // The scale step next to the coming root, from the side we come from.
                int d = next_root > root ? -1 : 1;
                note = next_root + degree_semitones(c, next_chord + d, next_chord) -
                       degree_semitones(c, next_chord, next_chord);
                break;
            }
            case '.':
                put_off(c, 2, row + i);
                continue;
            default:
                continue;
            }
            put_note(c, 2, row + i, note, inst, i % 4 == 0 ? 15 : 14);
        }
    }
}

void compose_arps(composer_t* c, const section_t* sec, int row0)
{
    const mus_piece_t* p = c->p;
    int style = sec->kind == SEC_B ? p->arp_style_b : p->arp_style;
    if (sec->kind == SEC_C)
        style = (p->seed & 1) ? MUS_ARP_BROKEN : MUS_ARP_PAD;
    for (int bar = 0; bar < sec->bars; bar++) {
        int chord = bar_chord(sec, bar);
        int row = row0 + bar * MUS_ROWS_PER_BAR;
        // Chord root between E3 and D#4, the tones above it from the scale.
        int root_semi = degree_semitones(c, chord, chord);
        int root = 52 + ((c->p->key + root_semi + sec->transpose - 4) % 12 + 12) % 12;
        int8_t tones[4];
        int n = p->sevenths ? 4 : 3;
        for (int k = 0; k < 4; k++)
            tones[k] = (int8_t)(degree_semitones(c, chord + 2 * k, chord) - root_semi);
        const char* pat = mus_arp_pattern(style);
        int inst = style == MUS_ARP_PAD ? MUS_INST_ARP_PAD : MUS_INST_ARP_FAST;
        if (sec->kind == SEC_END && bar > 0) {
            pat = bar == 1 ? "x---------------" : "................";
            inst = MUS_INST_ARP_PAD;
        }
        if (style == MUS_ARP_BROKEN && !(sec->kind == SEC_END && bar > 0)) {
            static const int order[16] = {0, 1, 2, 4, 2, 1, 0, 1, 2, 4, 2, 1, 3, 2, 1, 2};
            for (int i = 0; i < MUS_ROWS_PER_BAR; i++) {
                int t = order[i];
                int semi = t == 4 ? 12 : tones[t < n ? t : 0];
                put_note(c, 1, row + i, root + semi, MUS_INST_BROKEN, i % 4 == 0 ? 14 : 12);
            }
            continue;
        }
        for (int i = 0; i < MUS_ROWS_PER_BAR; i++) {
            if (pat[i] == '.') {
                put_off(c, 1, row + i);
            } else if (pat[i] == 'x') {
                put_note(c, 1, row + i, root, inst, 15);
                mus_cell_t* x = cell(c, 1, row + i);
                x->arp_n = (uint8_t)n;
                memcpy(x->arp, tones, sizeof tones);
            }
        }
    }
}

void compose_drums(composer_t* c, const section_t* sec, int row0)
{
    const mus_kit_t* kit = mus_drum_kit(c->p->drum_style);
    for (int bar = 0; bar < sec->bars; bar++) {
        const char *kick, *top;
        bool last = bar == sec->bars - 1;
        switch (sec->kind) {
        case SEC_INTRO:
            kick = bar < sec->bars / 2 ? kit->kick[0] : kit->kick[1];
            top = last ? kit->fill : bar < sec->bars / 2 ? kit->top[0] : kit->top[1];
            break;
        case SEC_A:
            kick = kit->kick[1];
            top = last ? kit->fill : kit->top[1];
            break;
        case SEC_B:
            kick = kit->kick[2];
            top = last ? kit->fill : kit->top[2];
            break;
        case SEC_C:
            kick = kit->kick[0];
            top = last ? kit->fill : kit->top[0];
            break;
        default:
            kick = bar == 0 ? kit->kick[2] : bar == 1 ? "x..............." : "................";
            top = bar == 0 ? kit->fill : bar == 1 ? "c..............." : "................";
            break;
        }
        int row = row0 + bar * MUS_ROWS_PER_BAR;
        for (int i = 0; i < MUS_ROWS_PER_BAR; i++) {
            c->s->kick[row + i] = kick[i] == 'x' ? MUS_DRUM_KICK : 0;
            uint8_t t = 0;
            switch (top[i]) {
            case 's':
                t = MUS_DRUM_SNARE;
                break;
            case 'h':
                t = MUS_DRUM_HAT;
                break;
            case 'o':
                t = MUS_DRUM_OPEN_HAT;
                break;
            case 'c':
                t = MUS_DRUM_CRASH;
                break;
            }
            c->s->top[row + i] = t;
        }
        // A crash marks the start of every chorus.
        if (sec->kind == SEC_B && bar == 0)
            c->s->top[row] = MUS_DRUM_CRASH;
    }
}

} // namespace

void mus_scale_pitch_classes(const mus_piece_t* piece, int out[8])
{
    for (int i = 0; i < 7; i++)
        out[i] = (piece->key + SCALES[piece->mode][i]) % 12;
    out[7] = piece->harmonic_v && piece->mode == MUS_MINOR ? (piece->key + 11) % 12 : -1;
}

int mus_tone_period(double midi)
{
    double f = 440.0 * pow(2.0, (midi - 69.0) / 12.0);
    int p = (int)floor(MUS_CLOCK / (16.0 * f) + 0.5);
    return p < 1 ? 1 : p > 4095 ? 4095 : p;
}

uint32_t mus_score_frames(const mus_score_t* s)
{
    uint32_t frames = 0;
    for (int r = 0; r < s->rows; r++)
        frames += (uint32_t)(s->speed + (r % 2 == 0 ? s->swing : -s->swing));
    return frames + (uint32_t)s->last_row_extra;
}

void mus_score_free(mus_score_t* s)
{
    if (!s)
        return;
    for (int v = 0; v < MUS_VOICES; v++)
        free(s->cells[v]);
    free(s->kick);
    free(s->top);
    free(s->bar_chord_root);
    memset(s, 0, sizeof *s);
}

bool mus_compose(const mus_piece_t* p, mus_score_t* s)
{
    memset(s, 0, sizeof *s);
    if (!p || p->speed < 2 || p->swing < 0 || p->swing >= p->speed || p->seconds <= 0 || !p->prog_a || !p->prog_b ||
        !p->prog_c)
        return false;
    section_t form[64];
    int n = build_form(p, form, 64);
    int bars = 0;
    for (int i = 0; i < n; i++)
        bars += form[i].bars;
    s->bars = bars;
    s->rows = bars * MUS_ROWS_PER_BAR;
    s->speed = p->speed;
    s->swing = p->swing;
    for (int v = 0; v < MUS_VOICES; v++)
        s->cells[v] = (mus_cell_t*)calloc((size_t)s->rows, sizeof(mus_cell_t));
    s->kick = (uint8_t*)calloc((size_t)s->rows, 1);
    s->top = (uint8_t*)calloc((size_t)s->rows, 1);
    s->bar_chord_root = (int*)calloc((size_t)bars, sizeof(int));
    if (!s->cells[0] || !s->cells[1] || !s->cells[2] || !s->kick || !s->top || !s->bar_chord_root) {
        mus_score_free(s);
        return false;
    }
    for (int v = 0; v < MUS_VOICES; v++)
        for (int r = 0; r < s->rows; r++)
            s->cells[v][r].note = MUS_HOLD;
    // The melody's tonic sits between E4 and D#5, above the arpeggios'
    // roots (E3 to D#4) and well clear of the bass.
    composer_t c = {p, s, 64 + (p->key + 8) % 12 + 12 * p->lead_octave};
    int row = 0, bar = 0;
    for (int i = 0; i < n; i++) {
        const section_t* sec = &form[i];
        compose_melody(&c, sec, row);
        compose_bass(&c, sec, row);
        compose_arps(&c, sec, row);
        compose_drums(&c, sec, row);
        if (sec->kind == SEC_END) {
            // The final chord dies away instead of stopping; the buzz bass cannot
            // fade, so a square an octave up takes its last note.
            int first = row + MUS_ROWS_PER_BAR, last = row + 2 * MUS_ROWS_PER_BAR;
            for (int r = first; r < last; r++)
                for (int v = 0; v < MUS_VOICES; v++) {
                    mus_cell_t* x = &s->cells[v][r];
                    if (x->note < 0)
                        continue;
                    x->inst = v == 0 ? MUS_INST_FINAL : MUS_INST_FINAL_PLAIN;
                    if (v == 2 && p->bass_inst == MUS_BASS_BUZZ)
                        x->note = (int8_t)(x->note + 12);
                }
        }
        for (int b = 0; b < sec->bars; b++) {
            int ch = bar_chord(sec, b);
            s->bar_chord_root[bar + b] = ((p->key + degree_semitones(&c, ch, ch) + sec->transpose) % 12 + 12) % 12;
        }
        row += sec->bars * MUS_ROWS_PER_BAR;
        bar += sec->bars;
    }
    if (p->loop && p->loop_frames > 0) {
        // A loop whose length is a whole number of the player's callback blocks
        // comes round without a seam; the last row is held a little longer.
        int extra = p->loop_frames - (int)mus_score_frames(s);
        if (extra < 0 || extra > 4 * p->speed) {
            mus_score_free(s);
            return false;
        }
        s->last_row_extra = extra;
    }
    if (!p->loop) {
        // The last bar only carries the final chord's release.
        s->rows -= MUS_ROWS_PER_BAR - 6;
        for (int v = 0; v < MUS_VOICES; v++)
            s->cells[v][s->rows - 6].note = MUS_OFF;
    }
    return true;
}
