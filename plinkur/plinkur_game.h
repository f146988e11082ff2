#pragma once
// Plinkur's rules: a dropper along the top, a field of pegs, eight scoring
// slots, a round of PLINKUR_BALLS balls. Everything is integer arithmetic in
// 1/256 pixel with a fixed number of physics steps per frame, so the same
// inputs give the same balls, bounces and score on every machine; the record
// holds the whole state, and a recorded list of inputs replays a game.
#include <stdint.h>

enum {
    PLINKUR_ONE = 256, // one pixel in the game's units
    PLINKUR_FIELD_LEFT = 64,
    PLINKUR_FIELD_RIGHT = 256,
    PLINKUR_SLOTS = 8,
    PLINKUR_SLOT_WIDTH = 24,
    PLINKUR_DROP_Y = 24,
    PLINKUR_PEG_ROWS = 7,
    PLINKUR_PEG_TOP = 46,
    PLINKUR_PEG_SPACING = 17,
    PLINKUR_SLOT_TOP = 164, // top of the dividers between slots
    PLINKUR_FLOOR = 192,
    PLINKUR_BALL_RADIUS = 4,
    PLINKUR_PEG_RADIUS = 3,
    PLINKUR_DIVIDER_HALF = 1,   // dividers are 2 pixels wide with a round cap
    PLINKUR_PEG_WALL_INSET = 2, // the half-pegs on the walls
    PLINKUR_PEG_COUNT = 4 * 8 + 3 * 9,
    PLINKUR_BALLS = 8,
    PLINKUR_SUBSTEPS = 2,     // physics steps per frame
    PLINKUR_GRAVITY = 5,      // added to the fall speed every physics step
    PLINKUR_MAX_SPEED = 512,  // per physics step: 2 pixels, well under a peg and a ball across
    PLINKUR_PEG_BOUNCE = 140, // rebound kept, of 256
    PLINKUR_WALL_BOUNCE = 160,
    PLINKUR_DIVIDER_BOUNCE = 128,
    PLINKUR_TIP = 64,               // sideways offset given to a dead-centre hit
    PLINKUR_DROPPER_SPEED = 512,    // 2 pixels per frame while Left or Right is held
    PLINKUR_BALL_FRAMES_MAX = 1800, // a ball still falling after 30 s counts as lost
    PLINKUR_OVER_LOCK = 45,         // frames after a round's end before Space starts another
    PLINKUR_SWING_PERIOD = 96,      // frames of one swing of the hanging ball
    PLINKUR_SWING_STEP = 32,        // its offset changes by this much a frame: up to 3 pixels either way
    PLINKUR_MAX_SCORE = PLINKUR_BALLS * 100,
};

// One frame's input: keys held (Left, Right) and pressed (Drop).
enum {
    PLINKUR_IN_LEFT = 1,
    PLINKUR_IN_RIGHT = 2,
    PLINKUR_IN_DROP = 4,
};

// What happened during a step, for sound and the log.
enum {
    PLINKUR_EV_START = 1,
    PLINKUR_EV_DROP = 2,
    PLINKUR_EV_PEG = 4,
    PLINKUR_EV_WALL = 8,
    PLINKUR_EV_DIVIDER = 16,
    PLINKUR_EV_LAND = 32,
    PLINKUR_EV_OVER = 64,
    PLINKUR_EV_BEST = 128,
    PLINKUR_EV_LOST = 256,
};

typedef enum plinkur_mode_t {
    PLINKUR_MODE_TITLE = 0,
    PLINKUR_MODE_PLAY = 1,
    PLINKUR_MODE_OVER = 2,
} plinkur_mode_t;

typedef struct plinkur_ball_t {
    int32_t active;
    int32_t x, y;   // centre, 1/256 pixel
    int32_t vx, vy; // per physics step, 1/256 pixel
    int32_t frames; // since the drop
} plinkur_ball_t;

typedef struct plinkur_game_t {
    plinkur_mode_t mode;
    int32_t frame;       // frames since the game record was made
    int32_t mode_frames; // frames in the current mode
    int32_t dropper_x;   // 1/256 pixel
    plinkur_ball_t ball;
    int32_t balls_left;
    int32_t score;
    int32_t best;
    int32_t new_best;  // this round beat the best score
    int32_t last_slot; // -1 before the first landing
    int32_t last_points;
    int32_t landed[PLINKUR_SLOTS];
    int32_t tips;                        // dead-centre hits so far: even tips left, odd right
    int32_t events;                      // PLINKUR_EV_* of the last step
    int32_t peg_hit;                     // index of the last peg hit in the last step, or -1
    int32_t peg_speed;                   // speed into that peg (1/256 pixel per step)
    uint8_t peg_glow[PLINKUR_PEG_COUNT]; // frames of light left on each peg
} plinkur_game_t;

// A new game on its title screen with a best score from earlier rounds.
void plinkur_game_init(plinkur_game_t* game, int32_t best);
// One frame: reads `input`, moves the dropper and the ball, scores.
void plinkur_game_step(plinkur_game_t* game, uint32_t input);

// Where the hanging ball is, 1/256 pixel: it swings under the dropper, so
// when Space is pressed matters as well as where.
int32_t plinkur_hanging_x(const plinkur_game_t* game);
// Its offset from the dropper on a given frame.
int32_t plinkur_swing(int32_t frame);

// Points of a slot (0..PLINKUR_SLOTS-1); 0 outside.
int32_t plinkur_slot_points(int32_t slot);
// Pixel centre of peg i (0..PLINKUR_PEG_COUNT-1).
void plinkur_peg_at(int32_t i, int32_t* x, int32_t* y);
// Pixel x of divider k (1..PLINKUR_SLOTS-1), between slot k-1 and slot k.
int32_t plinkur_divider_x(int32_t k);

// The collision rules on their own, for the tests. Each moves the ball out of
// the obstacle and turns its speed; returns 1 when it touched.
// A round obstacle (peg, divider cap) of `radius` pixels centred at (cx, cy):
int32_t plinkur_bounce_round(plinkur_game_t* game, plinkur_ball_t* ball, int32_t cx, int32_t cy, int32_t radius,
                             int32_t keep);
// The field's side walls:
int32_t plinkur_bounce_walls(plinkur_ball_t* ball);
// The sides of the dividers (below their caps):
int32_t plinkur_bounce_dividers(plinkur_game_t* game, plinkur_ball_t* ball);

// Integer square root (floor), exact for every 64-bit value.
uint32_t plinkur_isqrt(uint64_t value);
