#pragma once
// Helpers for the YM tests: register-frame builders, rendering and the
// spectra of rendered tones.

#include "tests/common/test_fft.h"
#include "tests/common/test_file.h"
#include "ym/ym.h"
#include "ym/ym5_write.h"

#include <math.h>
#include <stdint.h>
#include <string.h>

#include <random>
#include <string>
#include <vector>

namespace ymtest {

typedef std::vector<uint8_t> bytes_t;

// The bytes of a file in tests/ym/fixtures; empty when it cannot be read.
inline bytes_t read_fixture(const std::string& name)
{
    const std::string bytes = test_file_read(std::string(YM_FIXTURES) + "/" + name);
    return bytes_t(bytes.begin(), bytes.end());
}

// `count` frames of random register bytes with YM6 effects (SID, digidrums,
// sinus SID and sync buzzer on every voice) and three short drums; the same
// bytes for the same count on every run.
inline bytes_t random_effects_tune(uint32_t count)
{
    std::mt19937 rng(2024);
    bytes_t file = {'Y', 'M', '6', '!', 'L',  'e',  'O',  'n', 'A', 'r', 'D', '!', 0,  0, 0, (uint8_t)count, 0, 0, 0,
                    1,   0,   3,   0,   0x1E, 0x84, 0x80, 0,   50,  0,   0,   0,   10, 0, 0};
    for (uint32_t len : {1u, 7u, 300u}) {
        file.insert(file.end(), {0, 0, (uint8_t)(len >> 8), (uint8_t)len});
        for (uint32_t i = 0; i < len; i++)
            file.push_back((uint8_t)rng());
    }
    file.insert(file.end(), {0, 0, 0});
    for (uint32_t i = 0; i < count * 16; i++)
        file.push_back((uint8_t)rng());
    file.insert(file.end(), {'E', 'n', 'd', '!'});
    return file;
}

// `count` frames all holding `regs` (register 13 = 0xFF unless set).
inline bytes_t steady_frames(uint32_t count, const uint8_t regs[16])
{
    bytes_t f((size_t)count * 16);
    for (uint32_t i = 0; i < count; i++)
        memcpy(&f[(size_t)i * 16], regs, 16);
    return f;
}

// Register frame for one tone on voice A: period, fixed volume, mixer.
inline void tone_regs(uint8_t r[16], int period, int volume, uint8_t mixer = 0x3E)
{
    memset(r, 0, 16);
    r[0] = (uint8_t)(period & 0xFF);
    r[1] = (uint8_t)((period >> 8) & 15);
    r[7] = mixer;
    r[8] = (uint8_t)volume;
    r[13] = 0xFF;
}

inline bytes_t ym5(const bytes_t& frames, uint32_t rate = 50, uint32_t clock = 2000000, uint32_t loop = 0)
{
    size_t n = 0;
    uint8_t* p =
        ym5_write(frames.data(), (uint32_t)(frames.size() / 16), rate, clock, loop, "name", "author", "comment", &n);
    bytes_t out(p, p + n);
    ym_free(p);
    return out;
}

struct render_opts {
    bool loop = false;
    bool lowpass = false;
    uint32_t rate = 44100;
};

// Mono samples (the left channel) of `count` frames.
inline std::vector<int16_t> render(const bytes_t& file, size_t count, render_opts o = render_opts())
{
    std::vector<int16_t> mono;
    ym_t* ym = ym_create(o.rate);
    if (!ym)
        return mono;
    if (ym_load_memory(ym, file.data(), file.size())) {
        ym_set_loop(ym, o.loop);
        ym_set_lowpass(ym, o.lowpass);
        ym_play(ym);
        std::vector<int16_t> st(count * 2);
        size_t done = 0;
        while (done < count) {
            int n = (int)(count - done > 2920 ? 2920 : count - done);
            ym_compute_stereo(ym, &st[done * 2], n);
            done += (size_t)n;
        }
        mono.resize(count);
        for (size_t i = 0; i < count; i++)
            mono[i] = st[i * 2];
    }
    ym_destroy(ym);
    return mono;
}

// Power spectrum (linear) of n samples from `start`, Blackman-Harris window.
inline std::vector<double> power_spectrum(const std::vector<int16_t>& x, size_t start, size_t n)
{
    return test_power_spectrum(&x[start], 1, n, TEST_WINDOW_BLACKMAN_HARRIS);
}

inline double rms(const std::vector<int16_t>& x, size_t start, size_t n)
{
    double s = 0;
    for (size_t i = start; i < start + n; i++)
        s += (double)x[i] * x[i];
    return sqrt(s / (double)n);
}

inline double mean(const std::vector<int16_t>& x, size_t start, size_t n)
{
    double s = 0;
    for (size_t i = start; i < start + n; i++)
        s += x[i];
    return s / (double)n;
}

} // namespace ymtest
