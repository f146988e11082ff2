// Bounces worked out by hand: every figure below follows from the rules in
// plinkur_game.cpp with integer division cutting toward zero. Positions are
// in 1/256 pixel, speeds in 1/256 pixel per physics step; a peg's reach is
// (ball 4 + peg 3) x 256 = 1792, a divider cap's (4 + 1) x 256 = 1280.
#include <gtest/gtest.h>

#include <string.h>

#include "plinkur/plinkur_game.h"

namespace {

struct bounce_case {
    const char* why;
    int32_t cx, cy, radius, keep; // obstacle
    int32_t x, y, vx, vy;         // ball before
    int32_t touched;
    int32_t ex, ey, evx, evy; // ball after
    int32_t tips_after;
};

plinkur_ball_t ball_at(int32_t x, int32_t y, int32_t vx, int32_t vy)
{
    plinkur_ball_t ball;
    memset(&ball, 0, sizeof ball);
    ball.active = 1;
    ball.x = x;
    ball.y = y;
    ball.vx = vx;
    ball.vy = vy;
    return ball;
}

TEST(PlinkurPhysics, BouncesOffRoundObstacles)
{
    const bounce_case cases[] = {
        // Falling dead centre on a peg's top: tipped 64 to the left (first
        // tip), |d| = isqrt(64^2 + 1700^2) = 1701; out to -64 x 1792 / 1701 =
        // -67 and -1700 x 1792 / 1701 = -1790; speed into the peg
        // 300 x -1700 / 1701 = -299, push 299 x 396 / 256 = 462, so vx gains
        // 462 x -64 / 1701 = -17 and vy 462 x -1700 / 1701 = -461; one more
        // unit of roll toward the side it leans to: vx -18.
        {"peg top, dead centre", 160, 63, 3, 140, 160 * 256, 63 * 256 - 1700, 0, 300, 1, 160 * 256 - 67,
         63 * 256 - 1790, -18, -161, 1},
        // Straight into the peg's left side: out to the full reach, the
        // speed turned round with 140 of 256 kept (push 200 x 396 / 256 = 309).
        {"peg side", 100, 80, 3, 140, 100 * 256 - 1700, 80 * 256, 200, 0, 1, 100 * 256 - 1792, 80 * 256, -109, 0, 0},
        // Onto the upper left shoulder at 3-4-5: |d| = 1500, into = -320,
        // push 495: vx -297 - 1 (roll), vy 400 - 396 = 4: it leaves sideways.
        {"peg shoulder", 100, 80, 3, 140, 100 * 256 - 900, 80 * 256 - 1200, 0, 400, 1, 100 * 256 - 1075,
         80 * 256 - 1433, -298, 4, 0},
        // Overlapping below the peg but already moving away: only moved out.
        {"peg underside, moving away", 100, 80, 3, 140, 100 * 256, 80 * 256 + 1000, 0, 300, 1, 100 * 256,
         80 * 256 + 1792, 0, 300, 0},
        // Exactly at the reach: not touching.
        {"just out of reach", 100, 80, 3, 140, 100 * 256 - 1792, 80 * 256, 200, 0, 0, 100 * 256 - 1792, 80 * 256, 200,
         0, 0},
        // A divider's cap at 3-4-5 on its right: |d| = 1000, out to 768 and
        // -1024; into -200, push 200 x 384 / 256 = 300: vx 180 + 1 (roll),
        // vy 10.
        {"divider cap", 136, 164, 1, 128, 136 * 256 + 600, 164 * 256 - 800, 0, 250, 1, 136 * 256 + 768,
         164 * 256 - 1024, 181, 10, 0},
    };
    for (const bounce_case& c : cases) {
        plinkur_game_t game;
        plinkur_game_init(&game, 0);
        plinkur_ball_t ball = ball_at(c.x, c.y, c.vx, c.vy);
        EXPECT_EQ(plinkur_bounce_round(&game, &ball, c.cx, c.cy, c.radius, c.keep), c.touched) << c.why;
        EXPECT_EQ(ball.x, c.ex) << c.why;
        EXPECT_EQ(ball.y, c.ey) << c.why;
        EXPECT_EQ(ball.vx, c.evx) << c.why;
        EXPECT_EQ(ball.vy, c.evy) << c.why;
        EXPECT_EQ(game.tips, c.tips_after) << c.why;
    }
}

TEST(PlinkurPhysics, DeadCentreHitsTakeTurnsLeftAndRight)
{
    plinkur_game_t game;
    plinkur_game_init(&game, 0);
    const int32_t side[4] = {-67, 67, -67, 67};
    for (int32_t i = 0; i < 4; ++i) {
        plinkur_ball_t ball = ball_at(160 * 256, 63 * 256 - 1700, 0, 300);
        plinkur_bounce_round(&game, &ball, 160, 63, 3, 140);
        EXPECT_EQ(ball.x - 160 * 256, side[i]) << "hit " << i;
        EXPECT_EQ(ball.vx, side[i] < 0 ? -18 : 18) << "hit " << i;
    }
}

TEST(PlinkurPhysics, Walls)
{
    struct {
        const char* why;
        int32_t x, vx, touched, ex, evx;
    } cases[] = {
        // Left wall at (64 + 4) x 256 = 17408: 200 x 160 / 256 = 125 back.
        {"into the left wall", 17408 - 100, -200, 1, 17408, 125},
        // Right wall at (256 - 4) x 256 = 64512: -300 x 160 / 256 = -187.
        {"into the right wall", 64512 + 50, 300, 1, 64512, -187},
        {"over the left wall, already leaving it", 17408 - 10, 50, 1, 17408, 50},
        {"inside the field", 30000, -500, 0, 30000, -500},
        {"touching the right wall exactly", 64512, 100, 0, 64512, 100},
    };
    for (const auto& c : cases) {
        plinkur_ball_t ball = ball_at(c.x, 100 * 256, c.vx, 77);
        EXPECT_EQ(plinkur_bounce_walls(&ball), c.touched) << c.why;
        EXPECT_EQ(ball.x, c.ex) << c.why;
        EXPECT_EQ(ball.vx, c.evx) << c.why;
        EXPECT_EQ(ball.vy, 77) << c.why << ": walls leave the fall alone";
    }
}

TEST(PlinkurPhysics, SlotDividers)
{
    // Divider 3 stands at x = 64 + 3 x 24 = 136 (34816); a ball reaches it
    // within (4 + 1) x 256 = 1280.
    struct {
        const char* why;
        int32_t x, y, vx, touched, ex, evx, tips_after;
    } cases[] = {
        {"into its left side: 150 x 128 / 256 = 75 back", 34816 - 700, 170 * 256, 150, 1, 34816 - 1280, -75, 0},
        {"right of it, leaving: moved out, speed kept", 34816 + 300, 170 * 256, 100, 1, 34816 + 1280, 100, 0},
        {"exactly on it: tipped left first", 34816, 170 * 256, 0, 1, 34816 - 1280, 0, 1},
        {"above the dividers' tops: the caps' business", 34816 + 300, 163 * 256, 100, 0, 34816 + 300, 100, 0},
        {"in the middle of a slot", 34816 + 12 * 256, 180 * 256, 90, 0, 34816 + 12 * 256, 90, 0},
    };
    for (const auto& c : cases) {
        plinkur_game_t game;
        plinkur_game_init(&game, 0);
        plinkur_ball_t ball = ball_at(c.x, c.y, c.vx, 0);
        EXPECT_EQ(plinkur_bounce_dividers(&game, &ball), c.touched) << c.why;
        EXPECT_EQ(ball.x, c.ex) << c.why;
        EXPECT_EQ(ball.vx, c.evx) << c.why;
        EXPECT_EQ(game.tips, c.tips_after) << c.why;
    }
}

TEST(PlinkurPhysics, IntegerSquareRoot)
{
    const uint64_t values[] = {0, 1, 2, 3, 4, 2894096, 2250000, 0xFFFFFFFFull, 0xFFFFFFFFFFFFFFFFull};
    const uint32_t roots[] = {0, 1, 1, 1, 2, 1701, 1500, 65535, 0xFFFFFFFFu};
    for (size_t i = 0; i < sizeof values / sizeof values[0]; ++i)
        EXPECT_EQ(plinkur_isqrt(values[i]), roots[i]) << values[i];
}

plinkur_game_t game_in_play()
{
    plinkur_game_t game;
    plinkur_game_init(&game, 0);
    plinkur_game_step(&game, PLINKUR_IN_DROP); // title: Space starts a round
    EXPECT_EQ(game.mode, PLINKUR_MODE_PLAY);
    return game;
}

TEST(PlinkurPhysics, LandingScoresTheSlotUnderTheBall)
{
    for (int32_t slot = 0; slot < PLINKUR_SLOTS; ++slot) {
        plinkur_game_t game = game_in_play();
        game.balls_left = 3;
        game.ball = ball_at((PLINKUR_FIELD_LEFT + slot * PLINKUR_SLOT_WIDTH + 12) * 256,
                            (PLINKUR_FLOOR - PLINKUR_BALL_RADIUS) * 256 - 10, 0, 100);
        plinkur_game_step(&game, 0);
        EXPECT_TRUE(game.events & PLINKUR_EV_LAND) << slot;
        EXPECT_FALSE(game.ball.active) << slot;
        EXPECT_EQ(game.last_slot, slot);
        EXPECT_EQ(game.score, plinkur_slot_points(slot));
        EXPECT_EQ(game.landed[slot], 1);
    }
}

// Every place the dropper can stand, in eighths of a pixel: the ball
// stays inside the field, never goes faster than the limit, and lands in a
// slot well before it would count as lost.
TEST(PlinkurPhysics, EveryDropLandsInsideTheField)
{
    const int32_t lo = (PLINKUR_FIELD_LEFT + PLINKUR_BALL_RADIUS + 1) * 256;
    const int32_t hi = (PLINKUR_FIELD_RIGHT - PLINKUR_BALL_RADIUS - 1) * 256;
    int32_t slots_reached = 0, longest = 0;
    for (int32_t x = lo; x <= hi; x += 32) {
        plinkur_game_t game = game_in_play();
        game.dropper_x = x;
        plinkur_game_step(&game, PLINKUR_IN_DROP);
        ASSERT_TRUE(game.ball.active);
        int32_t frames = 0;
        while (game.ball.active && frames < PLINKUR_BALL_FRAMES_MAX) {
            plinkur_game_step(&game, 0);
            frames += 1;
            ASSERT_GE(game.ball.x, (PLINKUR_FIELD_LEFT + PLINKUR_BALL_RADIUS) * 256) << x;
            ASSERT_LE(game.ball.x, (PLINKUR_FIELD_RIGHT - PLINKUR_BALL_RADIUS) * 256) << x;
            // A bounce may push past the limit for one step, never more than twice it.
            ASSERT_LE(abs(game.ball.vx), 2 * PLINKUR_MAX_SPEED) << x;
            ASSERT_LE(abs(game.ball.vy), 2 * PLINKUR_MAX_SPEED) << x;
        }
        EXPECT_FALSE(game.events & PLINKUR_EV_LOST) << x;
        EXPECT_GE(game.last_slot, 0) << x;
        EXPECT_LT(frames, 900) << "drop at " << x;
        slots_reached |= 1 << game.last_slot;
        longest = frames > longest ? frames : longest;
    }
    EXPECT_EQ(slots_reached, (1 << PLINKUR_SLOTS) - 1) << "every slot can be reached";
}

TEST(PlinkurPhysics, NoStraightLaneThroughThePegs)
{
    // Seen from above the pegs leave no gap a ball could fall through
    // untouched: a drop from anywhere meets at least one peg.
    const int32_t lo = (PLINKUR_FIELD_LEFT + PLINKUR_BALL_RADIUS + 1) * 256;
    const int32_t hi = (PLINKUR_FIELD_RIGHT - PLINKUR_BALL_RADIUS - 1) * 256;
    for (int32_t x = lo; x <= hi; x += 64) {
        plinkur_game_t game = game_in_play();
        game.dropper_x = x;
        plinkur_game_step(&game, PLINKUR_IN_DROP);
        bool pegged = false;
        while (game.ball.active) {
            plinkur_game_step(&game, 0);
            pegged = pegged || (game.events & PLINKUR_EV_PEG);
        }
        EXPECT_TRUE(pegged) << "drop at " << x / 256.0;
    }
}

TEST(PlinkurRules, ARound)
{
    plinkur_game_t game;
    plinkur_game_init(&game, 90);
    plinkur_game_step(&game, PLINKUR_IN_LEFT); // title: arrows do nothing
    EXPECT_EQ(game.mode, PLINKUR_MODE_TITLE);
    EXPECT_EQ(game.dropper_x, 160 * 256);
    plinkur_game_step(&game, PLINKUR_IN_DROP);
    EXPECT_TRUE(game.events & PLINKUR_EV_START);
    EXPECT_EQ(game.balls_left, PLINKUR_BALLS);

    // One ball at a time: a second Space while it falls drops nothing.
    plinkur_game_step(&game, PLINKUR_IN_DROP);
    EXPECT_EQ(game.balls_left, PLINKUR_BALLS - 1);
    plinkur_game_step(&game, PLINKUR_IN_DROP);
    EXPECT_EQ(game.balls_left, PLINKUR_BALLS - 1);

    int32_t landings = 0, frames = 0;
    while (game.mode == PLINKUR_MODE_PLAY && frames < 100000) {
        plinkur_game_step(&game, PLINKUR_IN_DROP);
        landings += (game.events & PLINKUR_EV_LAND) != 0;
        frames += 1;
    }
    EXPECT_EQ(landings, PLINKUR_BALLS);
    EXPECT_EQ(game.mode, PLINKUR_MODE_OVER);
    EXPECT_TRUE(game.events & PLINKUR_EV_OVER);
    int32_t sum = 0;
    for (int32_t s = 0; s < PLINKUR_SLOTS; ++s)
        sum += game.landed[s] * plinkur_slot_points(s);
    EXPECT_EQ(game.score, sum);
    EXPECT_EQ(game.best, game.score > 90 ? game.score : 90);
    EXPECT_EQ(game.new_best, game.score > 90);

    // Space held through the end does not start the next round at once.
    for (int32_t i = 0; i < PLINKUR_OVER_LOCK; ++i)
        plinkur_game_step(&game, PLINKUR_IN_DROP);
    EXPECT_EQ(game.mode, PLINKUR_MODE_OVER);
    plinkur_game_step(&game, PLINKUR_IN_DROP);
    EXPECT_EQ(game.mode, PLINKUR_MODE_PLAY);
    EXPECT_EQ(game.score, 0);
    EXPECT_EQ(game.balls_left, PLINKUR_BALLS);
}

TEST(PlinkurRules, TheHangingBallSwings)
{
    // A triangle over 96 frames, 32 units a frame, from 24 x 32 = 768 left
    // to 768 right and back.
    const int32_t frames[] = {0, 24, 48, 72, 95, 96, -1, 12};
    const int32_t offsets[] = {-768, 0, 768, 0, -736, -768, -736, -384};
    for (size_t i = 0; i < sizeof frames / sizeof frames[0]; ++i)
        EXPECT_EQ(plinkur_swing(frames[i]), offsets[i]) << "frame " << frames[i];

    // The ball leaves from where it hangs, and never from beyond a wall.
    plinkur_game_t game = game_in_play();
    game.frame = 47; // the drop's step is frame 48: 768 to the right
    plinkur_game_step(&game, PLINKUR_IN_DROP);
    EXPECT_EQ(game.ball.x, 160 * 256 + 768);
    game = game_in_play();
    game.dropper_x = (PLINKUR_FIELD_RIGHT - PLINKUR_BALL_RADIUS - 1) * 256;
    game.frame = 47;
    plinkur_game_step(&game, PLINKUR_IN_DROP);
    EXPECT_EQ(game.ball.x, (PLINKUR_FIELD_RIGHT - PLINKUR_BALL_RADIUS - 1) * 256);
}

TEST(PlinkurRules, TheDropperStaysOverTheField)
{
    plinkur_game_t game = game_in_play();
    for (int32_t i = 0; i < 200; ++i)
        plinkur_game_step(&game, PLINKUR_IN_LEFT);
    EXPECT_EQ(game.dropper_x, (PLINKUR_FIELD_LEFT + PLINKUR_BALL_RADIUS + 1) * 256);
    for (int32_t i = 0; i < 200; ++i)
        plinkur_game_step(&game, PLINKUR_IN_RIGHT);
    EXPECT_EQ(game.dropper_x, (PLINKUR_FIELD_RIGHT - PLINKUR_BALL_RADIUS - 1) * 256);
    plinkur_game_step(&game, PLINKUR_IN_LEFT | PLINKUR_IN_RIGHT); // both: stands still
    EXPECT_EQ(game.dropper_x, (PLINKUR_FIELD_RIGHT - PLINKUR_BALL_RADIUS - 1) * 256);
}

TEST(PlinkurRules, ABestFromAFileOutOfRangeIsCut)
{
    plinkur_game_t game;
    plinkur_game_init(&game, -5);
    EXPECT_EQ(game.best, 0);
    plinkur_game_init(&game, 1 << 30);
    EXPECT_EQ(game.best, PLINKUR_MAX_SCORE);
}

} // namespace
