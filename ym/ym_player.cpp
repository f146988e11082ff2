// The player: loads (and depacks) a tune, feeds the chip one register frame
// per song frame, integrates the chip's band-limited steps, removes DC,
// applies the optional low-pass and hands out 16-bit stereo frames.
#include "ym/ym.h"
#include "ym/lh5.h"
#include "ym/ym2149.h"
#include "ym/ym_song.h"

#include <math.h>
#include <stdlib.h>
#include <string.h>

// The song supplies registers, the chip turns them into `deltas`, and output_stage turns those
// into mono `pcm`, which ym_compute_stereo drains before another block is rendered.
struct ym_t {
    uint32_t out_rate;
    // Set last in a successful load; rendering, ym_get_info and ym_is_over depend on it.
    bool ready;
    bool paused;
    bool loop;
    bool lowpass;
    bool ended; // the last frame of a non-looping tune has been rendered
    bool faded; // ...and so has the fade-out frame after it
    const char* error;
    ym_song_t song;
    ym2149_t chip;
    // True once ym2149_init has succeeded; guards the chip's reset and free.
    bool chip_ready;
    uint32_t pos;        // next song frame
    uint64_t frames_run; // frames rendered since the last rewind (timing base)
    float* deltas;
    int16_t* pcm;
    // Capacity of both deltas and pcm, in samples.
    int pcm_cap;
    int pcm_len;
    int pcm_read;
    // Integrator and filter states are carried from block to block, so block borders leave no jump
    // in the output.
    double integral;
    double dc_in, dc_out, dc_pole;
    double lp_out, lp_coef;
};

namespace {

// 2.4 chip units (three loud square voices after DC removal) span the
// 16-bit range with some headroom for transients.
const double OUTPUT_GAIN = 32767.0 / 2.4;
const double DC_CUTOFF_HZ = 10.0;
const double LOWPASS_HZ = 10000.0;
// MFP timer prescalers selected by the 3-bit "TP" fields.
const int MFP_PREDIV[8] = {0, 4, 10, 16, 50, 64, 100, 200};
const double MFP_CLOCK = 2457600.0;

// Goes back to having no tune; the sample rate, error text and the loop, pause and low-pass
// settings survive. It also works on a player that never loaded anything, because calloc left its
// pointers NULL.
void unload(ym_t* ym)
{
    ym->ready = false;
    ym->ended = false;
    if (ym->chip_ready)
        ym2149_free(&ym->chip);
    ym->chip_ready = false;
    ym_song_free(&ym->song);
    free(ym->deltas);
    free(ym->pcm);
    ym->deltas = NULL;
    ym->pcm = NULL;
    ym->pcm_cap = ym->pcm_len = ym->pcm_read = 0;
}

// frames_run and the chip's time must return to zero together: ym2149_run takes an absolute step,
// so a zeroed frame count with a chip still at its old time would aim at the past.
void rewind_song(ym_t* ym)
{
    ym->pos = 0;
    ym->frames_run = 0;
    ym->ended = false;
    ym->faded = false;
    ym->pcm_len = ym->pcm_read = 0;
    ym->integral = ym->dc_in = ym->dc_out = ym->lp_out = 0.0;
    if (ym->chip_ready)
        ym2149_reset(&ym->chip);
}

// The top three bits of tp_reg pick the prescaler, where 0 gives 0 Hz, and a count of 0 stands for
// 256. With tp_reg 0x20 and tc 0 the rate is 2457600 / (4 * 256) = 2400 Hz.
double timer_hz(uint8_t tp_reg, uint8_t tc)
{
    int tp = (tp_reg >> 5) & 7;
    if (!tp)
        return 0.0;
    return MFP_CLOCK / ((double)MFP_PREDIV[tp] * (tc ? tc : 256));
}

void apply_effects(ym_t* ym, const uint8_t* r)
{
    ym2149_t* chip = &ym->chip;
    const ym_song_t* s = &ym->song;
    if (s->effects == YM_EFFECTS_NONE)
        return;
    for (int slot = 0; slot < 2; slot++) {
        uint8_t code = r[slot == 0 ? 1 : 3];
        // Bits 4-5 hold the voice plus one: 0x20 gives voice 1, and 0 gives -1, meaning no effect.
        int voice = ((code >> 4) & 3) - 1;
        ym_fx_kind_t kind = YM_FX_NONE;
        double hz = 0.0;
        if (s->effects == YM_EFFECTS_YM5) {
            // Slot 0 is the SID voice (timer in r6/r14), slot 1 the digidrum
            // (timer in r8/r15).
            kind = slot == 0 ? YM_FX_SID : YM_FX_DRUM;
            hz = slot == 0 ? timer_hz(r[6], r[14]) : timer_hz(r[8], r[15]);
        } else {
            static const ym_fx_kind_t kinds[4] = {YM_FX_SID, YM_FX_DRUM, YM_FX_SINUS, YM_FX_SYNC};
            // In YM6 bits 6-7 choose the type for either slot: 0x40 is a drum, 0xC0 the sync
            // buzzer.
            kind = kinds[(code >> 6) & 3];
            hz = slot == 0 ? timer_hz(r[6], r[14]) : timer_hz(r[8], r[15]);
        }
        if (voice < 0)
            kind = YM_FX_NONE;
        // The voice's volume register doubles as the effect parameter: its low five bits name a
        // drum, its low four are the level or envelope shape.
        uint8_t vol = voice >= 0 ? r[8 + voice] : 0;
        const float* drum = NULL;
        uint32_t drum_len = 0;
        if (kind == YM_FX_DRUM) {
            uint32_t n = vol & 31;
            if (n < s->drum_count) {
                drum = s->drums[n].amp;
                drum_len = s->drums[n].count;
            } else {
                // An unknown drum number starts nothing, but a drum already playing in the slot
                // carries on, since YM_FX_NONE does not stop it.
                kind = YM_FX_NONE;
            }
        }
        ym2149_set_fx(chip, slot, kind, voice, hz, (uint8_t)(vol & 15), drum, drum_len);
    }
}

// Computes each boundary from the total count instead of adding up rounded frame lengths, so the
// error never grows. At 1773400 Hz and 50 frames per second a frame is 4433.5 steps, and the
// boundaries fall on 4433, 8867, 13300.
uint64_t frame_start_step(const ym_t* ym, uint64_t k)
{
    return k * (uint64_t)ym->song.clock / (8ull * ym->song.frame_rate);
}

// Integrates the chip's steps, removes DC, applies the low-pass and
// converts to 16 bits; `fade` ramps the frame down to silence.
void output_stage(ym_t* ym, int n, bool fade)
{
    double integral = ym->integral, dc_in = ym->dc_in, dc_out = ym->dc_out, lp = ym->lp_out;
    const double pole = ym->dc_pole, coef = ym->lowpass ? ym->lp_coef : 1.0;
    for (int i = 0; i < n; i++) {
        integral += ym->deltas[i];
        // One-pole high-pass: a constant integral cancels out of the difference and the remainder
        // decays by `pole` per sample.
        double y = integral - dc_in + pole * dc_out;
        dc_in = integral;
        dc_out = y;
        // With the low-pass off coef is 1 and lp simply equals y, so the filter state stays
        // current and can be switched in mid-tune.
        lp += coef * (y - lp);
        double v = lp * OUTPUT_GAIN;
        // The last sample gets factor 0: for n = 882 the ramp runs from 881/882 down to 0.
        if (fade)
            v *= (double)(n - 1 - i) / (double)n;
        // Clamping must come before the conversion: 32767 becomes 65535.5, is cut to 65535 and
        // ends as 32767 again, while anything larger could overflow int16_t.
        v = v > 32767.0 ? 32767.0 : v < -32768.0 ? -32768.0 : v;
        // Offset to positive so truncation rounds to nearest.
        ym->pcm[i] = (int16_t)((int32_t)(v + 32768.5) - 32768);
    }
    ym->integral = integral;
    ym->dc_in = dc_in;
    ym->dc_out = dc_out;
    ym->lp_out = lp;
    ym->pcm_len = n;
    ym->pcm_read = 0;
}

// Registers and effects are set at the frame's start, then the chip runs to the start of the next
// one. Needs pos below frame_count.
void render_frame(ym_t* ym)
{
    const uint8_t* r = ym->song.regs + (size_t)ym->pos * YM_REGS;
    ym2149_write_frame(&ym->chip, r, r[13] != 0xFF);
    apply_effects(ym, r);
    ym->frames_run++;
    ym2149_run(&ym->chip, frame_start_step(ym, ym->frames_run));
    output_stage(ym, ym2149_take(&ym->chip, ym->deltas, ym->pcm_cap), false);
    // Looping moves only pos; frames_run keeps counting, so the timing runs on evenly across the
    // jump. Without looping pos stays at frame_count.
    if (++ym->pos >= ym->song.frame_count) {
        if (ym->loop)
            ym->pos = ym->song.loop_frame;
        else
            ym->ended = true;
    }
}

// After the last frame of a non-looping tune: one frame that lets the last
// notes' steps settle and fades to zero, so the tune ends without a click.
void render_fade(ym_t* ym)
{
    // No registers are written, so the chip goes on with its last settings for this extra frame.
    ym->frames_run++;
    ym2149_run(&ym->chip, frame_start_step(ym, ym->frames_run));
    output_stage(ym, ym2149_take(&ym->chip, ym->deltas, ym->pcm_cap), true);
    ym->faded = true;
}

} // namespace

ym_t* ym_create(uint32_t sample_rate)
{
    if (sample_rate < 8000 || sample_rate > 192000)
        return NULL;
    ym_t* ym = (ym_t*)calloc(1, sizeof(ym_t));
    if (!ym)
        return NULL;
    ym->out_rate = sample_rate;
    ym->paused = true;
    ym->lowpass = true;
    ym->error = "";
    // At 44100 Hz the pole is about 0.9986 and the low-pass coefficient about 0.759.
    ym->dc_pole = 1.0 - 2.0 * M_PI * DC_CUTOFF_HZ / sample_rate;
    ym->lp_coef = 1.0 - exp(-2.0 * M_PI * LOWPASS_HZ / sample_rate);
    return ym;
}

void ym_destroy(ym_t* ym)
{
    if (!ym)
        return;
    unload(ym);
    free(ym);
}

bool ym_load_memory(ym_t* ym, const void* data, size_t size)
{
    if (!ym)
        return false;
    // The old tune goes first, so a failed load leaves the player without one.
    unload(ym);
    ym->error = "";
    if (!data || size == 0) {
        ym->error = "no music data";
        return false;
    }
    uint8_t* copy = (uint8_t*)malloc(size);
    if (!copy) {
        ym->error = "MALLOC Error";
        return false;
    }
    memcpy(copy, data, size);
    const uint8_t* file = copy;
    size_t file_size = size;
    uint8_t* unpacked = NULL;
    lh5_member_t member;
    const char* err = "";
    lh5_header_result h = lh5_read_header(copy, size, &member, &err);
    if (h == LH5_HEADER_BAD) {
        free(copy);
        ym->error = err;
        return false;
    }
    if (h == LH5_HEADER_OK) {
        unpacked = lh5_extract(copy, size, &member, &err);
        free(copy);
        copy = NULL;
        if (!unpacked) {
            ym->error = err;
            return false;
        }
        file = unpacked;
        file_size = member.size;
    }
    // The song holds its own copies of registers, drums and texts, so both buffers can be freed
    // whether or not decoding succeeds.
    bool ok = ym_song_decode(&ym->song, file, file_size, &err);
    free(copy);
    lh5_free(unpacked);
    if (!ok) {
        ym->error = err;
        return false;
    }
    // Room for one frame rounded up plus the samples the chip holds back until later events cannot
    // touch them: 44100 / 50 gives 882 + 2 + 32 + 8 = 924.
    int per_frame = (int)(ym->out_rate / ym->song.frame_rate) + 2;
    ym->pcm_cap = per_frame + YM_BLEP_TAPS + 8;
    ym->deltas = (float*)malloc(sizeof(float) * (size_t)ym->pcm_cap);
    ym->pcm = (int16_t*)malloc(sizeof(int16_t) * (size_t)ym->pcm_cap);
    if (!ym->deltas || !ym->pcm || !ym2149_init(&ym->chip, ym->song.clock, ym->out_rate, ym->pcm_cap)) {
        unload(ym);
        ym->error = "MALLOC Error";
        return false;
    }
    ym->chip_ready = true;
    rewind_song(ym);
    ym->ready = true;
    ym->paused = false;
    return true;
}

const char* ym_error(const ym_t* ym)
{
    return ym ? ym->error : "no player";
}

void ym_set_lowpass(ym_t* ym, bool on)
{
    if (ym)
        ym->lowpass = on;
}

// Consulted only when render_frame passes the last frame; setting it after that does not revive an
// ended tune.
void ym_set_loop(ym_t* ym, bool on)
{
    if (ym)
        ym->loop = on;
}

void ym_play(ym_t* ym)
{
    if (ym)
        ym->paused = false;
}

void ym_pause(ym_t* ym)
{
    if (ym)
        ym->paused = true;
}

// Rewinding clears `ended` and `faded`, which ym_play does not, so replaying a finished tune takes
// ym_stop and then ym_play.
void ym_stop(ym_t* ym)
{
    if (!ym)
        return;
    ym->paused = true;
    rewind_song(ym);
}

// Fills `count` stereo frames (2 * count values) and returns how many came from the tune; the rest
// is silence. A paused or empty player returns 0 with the whole buffer zeroed.
int ym_compute_stereo(ym_t* ym, int16_t* frames, int count)
{
    if (!frames || count <= 0)
        return 0;
    int done = 0;
    if (ym && ym->ready && !ym->paused) {
        while (done < count) {
            if (ym->pcm_read >= ym->pcm_len) {
                if (ym->faded)
                    break;
                if (ym->ended)
                    render_fade(ym);
                else
                    render_frame(ym);
                // Goes back to test the length again, so a block with no samples merely leads to
                // the next render.
                continue;
            }
            int n = ym->pcm_len - ym->pcm_read;
            if (n > count - done)
                n = count - done;
            const int16_t* src = ym->pcm + ym->pcm_read;
            int16_t* dst = frames + 2 * done;
            for (int i = 0; i < n; i++) {
                dst[2 * i] = src[i];
                dst[2 * i + 1] = src[i];
            }
            ym->pcm_read += n;
            done += n;
        }
    }
    memset(frames + 2 * done, 0, sizeof(int16_t) * 2 * (size_t)(count - done));
    return done;
}

bool ym_is_ready(const ym_t* ym)
{
    return ym && ym->ready;
}

// True only after the faded samples have been handed out too, not when they are rendered.
bool ym_is_over(const ym_t* ym)
{
    return ym && ym->ready && ym->faded && ym->pcm_read >= ym->pcm_len;
}

uint32_t ym_position(const ym_t* ym)
{
    return ym ? ym->pos : 0;
}

bool ym_get_info(const ym_t* ym, ym_info_t* info)
{
    if (!ym || !ym->ready || !info)
        return false;
    const ym_song_t* s = &ym->song;
    info->format = s->format;
    info->frames = s->frame_count;
    info->frame_rate = s->frame_rate;
    info->clock = s->clock;
    info->loop_frame = s->loop_frame;
    info->drums = s->drum_count;
    info->name = s->name;
    info->author = s->author;
    info->comment = s->comment;
    // Length of one pass, without loops or the fade: 9000 frames at 50 per second are 180 seconds.
    info->seconds = (double)s->frame_count / s->frame_rate;
    return true;
}
