// The synthesiser: effects come out once posted, never clipped, and a flood of requests is cut, not overrun.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <vector>

#include "plinkur/plinkur_sound.h"

namespace {

// Each call moves the synth on by that many frames, two samples a frame, so the order of calls
// matters. abs works on int here, so a sample of -32768 counts as 32768.
int32_t peak(plinkur_synth_t* synth, int32_t frames)
{
    std::vector<int16_t> samples(2 * frames);
    plinkur_synth_fill(synth, samples.data(), frames);
    int32_t top = 0;
    for (int16_t s : samples)
        top = abs(s) > top ? abs(s) : top;
    return top;
}

TEST(PlinkurSound, TheTunePlaysAndEffectsAddToIt)
{
    static plinkur_synth_t synth;
    plinkur_synth_init(&synth);
    const int32_t tune = peak(&synth, 4410);
    EXPECT_GT(tune, 1000) << "the tune starts at once";
    plinkur_synth_post(&synth, PLINKUR_SOUND_LAND, 100);
    plinkur_synth_post(&synth, PLINKUR_SOUND_WALL, 0);
    // The tune's peak came from 4410 frames, this one from just the next 441, so the effects must
    // sound promptly to beat it.
    EXPECT_GT(peak(&synth, 441), tune) << "two effects on top of the tune";
}

TEST(PlinkurSound, AFloodOfRequestsIsCut)
{
    static plinkur_synth_t synth;
    plinkur_synth_init(&synth);
    for (int32_t i = 0; i < 10 * PLINKUR_SYNTH_QUEUE; ++i)
        plinkur_synth_post(&synth, (plinkur_sound_t)(1 + i % 7), i);
    // No fill runs between the posts, so the difference counts requests still waiting.
    EXPECT_EQ(synth.queue_write - synth.queue_read, PLINKUR_SYNTH_QUEUE);
    // A sample clipped at either end gives 32767 or 32768 and fails. This fill also empties the
    // queue for the next check.
    EXPECT_LT(peak(&synth, 44100), 32767) << "all voices at once, still not clipped";
    EXPECT_EQ(synth.queue_write, synth.queue_read) << "all taken by the fill";
    plinkur_synth_post(&synth, PLINKUR_SOUND_PEG, 3);
    EXPECT_EQ(synth.queue_write - synth.queue_read, 1) << "room again";
}

} // namespace
