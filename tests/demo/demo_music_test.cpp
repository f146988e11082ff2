// The music glue: the packed tune plays through the callback, and starting
// and stopping without a sound device is harmless.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <vector>

#include "demo/demo_output.h"

namespace {

TEST(DemoMusic, TunePlaysThroughTheCallbackWithoutASoundDevice)
{
    host_t* host = (host_t*)calloc(1, sizeof(host_t)); // no sound device: opening does nothing
    demo_host = host;
    demo_music_start();
    std::vector<int16_t> frames(2205 * 2, 0);
    int64_t energy = 0;
    for (int block = 0; block < 40; ++block) { // about two seconds
        demo_sound_callback(frames.data(), 2205, nullptr);
        for (size_t i = 0; i < frames.size(); i += 2) {
            EXPECT_EQ(frames[i], frames[i + 1]) << "the chip is mono";
            energy += (int64_t)frames[i] * frames[i];
        }
    }
    EXPECT_GT(energy, 0) << "the packed tune loads and plays";
    demo_music_stop();
    demo_host = nullptr;
    free(host);
}

} // namespace
