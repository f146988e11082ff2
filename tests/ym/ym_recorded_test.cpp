// The player's output, sample for sample, against a recording: a hash of
// every 16-bit sample the player gave for these tunes when the recording
// was made. The chip's inner loop is tuned for speed; any change in the
// order or kind of its arithmetic shows here as a different hash, even when
// it would pass every listening test.
#include "tests/ym/ym_test_util.h"
#include "ym/lh5.h"

#include <gtest/gtest.h>
#include <stdio.h>

#include <random>
#include <string>

using namespace ymtest;

namespace {

// FNV-1a over the samples, low byte first.
uint64_t sample_hash(const std::vector<int16_t>& samples)
{
    uint64_t h = 0xcbf29ce484222325ull;
    for (int16_t s : samples) {
        const uint16_t u = (uint16_t)s;
        h = (h ^ (u & 0xFF)) * 0x100000001b3ull;
        h = (h ^ (u >> 8)) * 0x100000001b3ull;
    }
    return h;
}

// Every voice busy at once: short tone periods, noise and a triangle
// envelope at their fastest, all three voices on the envelope and the
// noise: the densest stream of output changes the chip makes.
bytes_t dense_tune()
{
    bytes_t f((size_t)200 * 16);
    for (uint32_t i = 0; i < 200; i++) {
        uint8_t* r = &f[(size_t)i * 16];
        const int a = 60 + (int)(i % 7) * 9, b = 7 + (int)(i % 5), c = 239 + (int)(i % 11) * 20;
        r[0] = (uint8_t)a;
        r[2] = (uint8_t)b;
        r[4] = (uint8_t)c;
        r[5] = (uint8_t)(c >> 8);
        r[6] = (uint8_t)(1 + i % 3);
        r[7] = (uint8_t)(i % 4 == 0 ? 0x00 : 0x18);
        r[8] = r[10] = 0x10;
        r[9] = (uint8_t)(i % 2 ? 0x10 : 13);
        r[11] = (uint8_t)(1 + i % 4);
        r[13] = i % 50 == 0 ? 0x0A : i % 50 == 25 ? 0x0C : 0xFF;
    }
    return ym5(f);
}

// The envelope and the noise at their fastest under slow tones, so that
// long stretches between tone edges hold many envelope steps: the envelope
// on voice C alone, held back while the noise bit is 0, or also on voice A
// without noise; falling, rising, triangle and one-shot shapes.
bytes_t quick_envelope_tune()
{
    static const uint8_t shapes[5] = {0x0A, 0x0C, 0x08, 0x0E, 0x09};
    bytes_t f((size_t)200 * 16);
    for (uint32_t i = 0; i < 200; i++) {
        uint8_t* r = &f[(size_t)i * 16];
        const int a = 478 + (int)(i % 5) * 40, b = 239 + (int)(i % 3) * 30, c = 1900 - (int)(i % 7) * 100;
        r[0] = (uint8_t)a;
        r[1] = (uint8_t)(a >> 8);
        r[2] = (uint8_t)b;
        r[3] = (uint8_t)(b >> 8);
        r[4] = (uint8_t)c;
        r[5] = (uint8_t)(c >> 8);
        r[6] = (uint8_t)(1 + i % 2);
        r[7] = (uint8_t)(i % 20 < 12 ? 0x18 : 0x19);
        r[8] = (uint8_t)(i % 40 < 20 ? 15 - (i % 12) / 3 : 0x10);
        r[9] = 11;
        r[10] = 0x10;
        r[11] = (uint8_t)(1 + i % 3);
        r[13] = i % 25 == 0 ? shapes[(i / 25) % 5] : 0xFF;
    }
    return ym5(f);
}

TEST(YmRecorded, SamplesMatchTheRecording)
{
    const bytes_t tune = read_fixture("tune.ym");
    ASSERT_FALSE(tune.empty());
    const bytes_t packed_tune = read_fixture("jlha_tune.lzh");
    ASSERT_FALSE(packed_tune.empty());
    const bytes_t dense = dense_tune(), effects = random_effects_tune(150), quick = quick_envelope_tune();
    struct {
        const char* what;
        const bytes_t* file;
        bool lowpass;
        uint64_t hash;
    } cases[] = {
        // The fixture tune looped twice over, with and without the low-pass.
        {"tune, low-pass", &tune, true, 0x7bc37aca1914020eull},
        {"tune, no low-pass", &tune, false, 0xe313f66728168e30ull},
        // The same tune packed by another tool: the same samples.
        {"packed tune, low-pass", &packed_tune, true, 0x7bc37aca1914020eull},
        {"dense, low-pass", &dense, true, 0x2a65d826bcb7afc2ull},
        {"effects, low-pass", &effects, true, 0x93b1f1c47b4b26c3ull},
        {"effects, no low-pass", &effects, false, 0x273158991921ac36ull},
        {"quick envelope, low-pass", &quick, true, 0xce80a1d2a160b56full},
    };
    for (const auto& c : cases) {
        render_opts o;
        o.loop = true;
        o.lowpass = c.lowpass;
        const std::vector<int16_t> x = render(*c.file, 44100 * 12, o);
        ASSERT_EQ(x.size(), 44100u * 12) << c.what;
        const uint64_t h = sample_hash(x);
        EXPECT_EQ(h, c.hash) << c.what << ": 0x" << std::hex << h;
    }
}

} // namespace
