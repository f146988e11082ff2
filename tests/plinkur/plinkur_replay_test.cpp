// A recorded game replays exactly: the same inputs give the same ball paths
// and the same score on every run, in every build (the Windows build runs
// this program under Wine and must reach the same figures).
#include <gtest/gtest.h>

#include <vector>

#include "plinkur/plinkur_game.h"

namespace {

// A game as a player played it: (frames, input held for them). Space is a
// press of one frame; arrows are held.
struct recorded_span {
    int32_t frames;
    uint32_t input;
};

const recorded_span plinkur_recording[] = {
    {40, 0},
    {1, PLINKUR_IN_DROP}, // the title, then Space
    {23, PLINKUR_IN_LEFT},
    {1, PLINKUR_IN_DROP},
    {260, 0}, // ball 1
    {7, PLINKUR_IN_LEFT},
    {1, PLINKUR_IN_DROP},
    {300, 0}, // ball 2
    {50, PLINKUR_IN_RIGHT},
    {1, PLINKUR_IN_DROP},
    {20, PLINKUR_IN_LEFT},
    {300, 0}, // ball 3, moved while falling
    {1, PLINKUR_IN_DROP},
    {1, PLINKUR_IN_DROP},
    {280, 0}, // ball 4, a second Space ignored
    {31, PLINKUR_IN_RIGHT},
    {1, PLINKUR_IN_DROP},
    {290, 0}, // ball 5
    {90, PLINKUR_IN_LEFT},
    {1, PLINKUR_IN_DROP},
    {320, 0}, // ball 6, at the left wall
    {13, PLINKUR_IN_RIGHT},
    {1, PLINKUR_IN_DROP | PLINKUR_IN_RIGHT},
    {310, 0}, // ball 7
    {95, PLINKUR_IN_RIGHT},
    {1, PLINKUR_IN_DROP},
    {400, 0}, // ball 8, at the right wall
};

struct replay_result {
    int32_t score, best, mode, landings;
    uint32_t path; // a hash of the ball's every position
    std::vector<int32_t> slots;
};

replay_result replay(int32_t best)
{
    plinkur_game_t game;
    plinkur_game_init(&game, best);
    replay_result r = {0, 0, 0, 0, 2166136261u, {}};
    for (const recorded_span& span : plinkur_recording)
        for (int32_t i = 0; i < span.frames; ++i) {
            plinkur_game_step(&game, span.input);
            if (game.ball.active)
                r.path = (r.path ^ (uint32_t)game.ball.x ^ ((uint32_t)game.ball.y << 16)) * 16777619u;
            if (game.events & PLINKUR_EV_LAND) {
                r.landings += 1;
                r.slots.push_back(game.last_slot);
            }
        }
    r.score = game.score;
    r.best = game.best;
    r.mode = game.mode;
    return r;
}

TEST(PlinkurReplay, TheRecordedGameEndsTheSameEveryTime)
{
    const replay_result first = replay(0);
    // The figures of this recording, on every machine and both platforms.
    EXPECT_EQ(first.mode, PLINKUR_MODE_OVER);
    EXPECT_EQ(first.landings, PLINKUR_BALLS);
    EXPECT_EQ(first.score, 250); // 50 + 20 + 20 + 10 + 20 + 10 + 20 + 100
    EXPECT_EQ(first.path, 4078399233u);
    EXPECT_EQ(first.slots, (std::vector<int32_t> {2, 1, 6, 4, 6, 3, 1, 7}));
    EXPECT_EQ(first.best, first.score);
    for (int32_t run = 0; run < 3; ++run) {
        const replay_result again = replay(0);
        EXPECT_EQ(again.score, first.score);
        EXPECT_EQ(again.path, first.path);
        EXPECT_EQ(again.slots, first.slots);
    }
}

TEST(PlinkurReplay, TheBestScoreDoesNotChangeThePlay)
{
    const replay_result fresh = replay(0), veteran = replay(PLINKUR_MAX_SCORE);
    EXPECT_EQ(veteran.path, fresh.path);
    EXPECT_EQ(veteran.score, fresh.score);
    EXPECT_EQ(veteran.best, PLINKUR_MAX_SCORE);
}

} // namespace
