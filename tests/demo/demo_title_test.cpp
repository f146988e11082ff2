// Title timing: fade-in, hold until Space or frame 360, fade-out restarts.
#include <gtest/gtest.h>

#include <string.h>

#include <set>

#include "demo/demo.h"

namespace {

std::set<int> space_frames;
int presented = 0;

// Stands in for demo_present: rebuilds the key flags for this frame and
// advances the fade as the real one does.
void fake_present()
{
    presented += 1;
    memset(demo_keys, 0, sizeof demo_keys);
    if (space_frames.count(presented))
        demo_keys[HOST_KEY_SPACE] = 1;
    demo_fade_step(&demo_fade);
}

int title_frames(std::set<int> spaces)
{
    space_frames = spaces;
    presented = 0;
    memset(demo_keys, 0, sizeof demo_keys);
    demo_title_sequence(fake_present);
    EXPECT_EQ(demo_fade.counter, 60);
    EXPECT_EQ(demo_fade.target, 0);
    return presented;
}

TEST(DemoTitle, FrameCountsOfTheTitle)
{
    struct {
        std::set<int> spaces;
        int frames;
    } cases[] = {
        {{}, 420},                       // 360 frames, then a 60-frame fade-out
        {{10}, 70},                      // Space in the fade-in: fade-out from full brightness at once
        {{299}, 359},                    // k < 300: 60 frames of fade-out
        {{300}, 420},                    // 300 <= k < 360: restarted at frame 360, (360 - k) + 60 in all
        {{330}, 420}, {{100, 130}, 190}, // a second press restarts the fade-out
    };
    for (const auto& c : cases)
        EXPECT_EQ(title_frames(c.spaces), c.frames);
}

} // namespace
