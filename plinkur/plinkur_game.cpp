#include "plinkur/plinkur_game.h"

#include <string.h>

// The edges pay best: they are the hardest to reach from the middle.
static const int32_t plinkur_points[PLINKUR_SLOTS] = {100, 20, 50, 10, 10, 50, 20, 100};

static int32_t plinkur_clamp(int32_t v, int32_t lo, int32_t hi)
{
    return v < lo ? lo : v > hi ? hi : v;
}

int32_t plinkur_slot_points(int32_t slot)
{
    return slot >= 0 && slot < PLINKUR_SLOTS ? plinkur_points[slot] : 0;
}

void plinkur_peg_at(int32_t i, int32_t* x, int32_t* y)
{
    // Rows of eight and nine pegs take turns; the rows of eight sit over the
    // middles of the slots, the rows of nine over the dividers and on the
    // walls. Seen from above they overlap by more than a ball: no lane
    // leads past them all.
    int32_t row = 0;
    for (;;) {
        const int32_t in_row = (row & 1) ? PLINKUR_SLOTS + 1 : PLINKUR_SLOTS;
        if (i < in_row || row == PLINKUR_PEG_ROWS - 1)
            break;
        i -= in_row;
        row += 1;
    }
    *y = PLINKUR_PEG_TOP + row * PLINKUR_PEG_SPACING;
    if (!(row & 1))
        *x = PLINKUR_FIELD_LEFT + PLINKUR_SLOT_WIDTH / 2 + i * PLINKUR_SLOT_WIDTH;
    else if (i == 0)
        *x = PLINKUR_FIELD_LEFT + PLINKUR_PEG_WALL_INSET;
    else if (i == PLINKUR_SLOTS)
        *x = PLINKUR_FIELD_RIGHT - PLINKUR_PEG_WALL_INSET;
    else
        *x = PLINKUR_FIELD_LEFT + i * PLINKUR_SLOT_WIDTH;
}

int32_t plinkur_divider_x(int32_t k)
{
    return PLINKUR_FIELD_LEFT + k * PLINKUR_SLOT_WIDTH;
}

uint32_t plinkur_isqrt(uint64_t value)
{
    // Digit by digit, two bits at a time: no floating point, so every
    // machine gets the same root.
    uint64_t root = 0, bit = (uint64_t)1 << 62;
    while (bit > value)
        bit >>= 2;
    while (bit) {
        if (value >= root + bit) {
            value -= root + bit;
            root = (root >> 1) + bit;
        } else {
            root >>= 1;
        }
        bit >>= 2;
    }
    return (uint32_t)root;
}

// Which way a ball goes that meets an edge dead centre: taking turns, left
// first. A rule, not rounding, decides, so replays agree.
static int32_t plinkur_tip_side(plinkur_game_t* game)
{
    return (game->tips++ & 1) ? 1 : -1;
}

int32_t plinkur_bounce_round(plinkur_game_t* game, plinkur_ball_t* ball, int32_t cx, int32_t cy, int32_t radius,
                             int32_t keep)
{
    const int64_t reach = (int64_t)(PLINKUR_BALL_RADIUS + radius) * PLINKUR_ONE;
    int64_t dx = (int64_t)ball->x - (int64_t)cx * PLINKUR_ONE;
    int64_t dy = (int64_t)ball->y - (int64_t)cy * PLINKUR_ONE;
    if (dx >= reach || dx <= -reach || dy >= reach || dy <= -reach)
        return 0;
    if (dx * dx + dy * dy >= reach * reach)
        return 0;
    // Balanced on top (or exactly inside): tipped to one side first.
    if (dy <= 0 && dx > -PLINKUR_TIP && dx < PLINKUR_TIP) {
        dx = plinkur_tip_side(game) * PLINKUR_TIP;
        ball->x = (int32_t)((int64_t)cx * PLINKUR_ONE + dx);
    }
    const int64_t d = plinkur_isqrt((uint64_t)(dx * dx + dy * dy));
    // Out to the surface along the line from the centre...
    ball->x = (int32_t)((int64_t)cx * PLINKUR_ONE + dx * reach / d);
    ball->y = (int32_t)((int64_t)cy * PLINKUR_ONE + dy * reach / d);
    // ...and the speed into the surface turned round, `keep` of 256 kept.
    const int64_t into = ((int64_t)ball->vx * dx + (int64_t)ball->vy * dy) / d;
    if (into < 0) {
        const int64_t push = -into * (256 + keep) / 256;
        ball->vx += (int32_t)(push * dx / d);
        ball->vy += (int32_t)(push * dy / d);
    }
    // On the upper half, gravity pulls the ball round toward the side it
    // leans to; near the top that pull is less than one unit and would be
    // cut to nothing, leaving a ball balanced on a peg for ever. One unit
    // each touch keeps it rolling off.
    if (dy < 0)
        ball->vx += dx > 0 ? 1 : dx < 0 ? -1 : 0;
    return 1;
}

int32_t plinkur_bounce_walls(plinkur_ball_t* ball)
{
    const int32_t lo = (PLINKUR_FIELD_LEFT + PLINKUR_BALL_RADIUS) * PLINKUR_ONE;
    const int32_t hi = (PLINKUR_FIELD_RIGHT - PLINKUR_BALL_RADIUS) * PLINKUR_ONE;
    if (ball->x < lo) {
        ball->x = lo;
        if (ball->vx < 0)
            ball->vx = -ball->vx * PLINKUR_WALL_BOUNCE / 256;
        return 1;
    }
    if (ball->x > hi) {
        ball->x = hi;
        if (ball->vx > 0)
            ball->vx = -ball->vx * PLINKUR_WALL_BOUNCE / 256;
        return 1;
    }
    return 0;
}

int32_t plinkur_bounce_dividers(plinkur_game_t* game, plinkur_ball_t* ball)
{
    if (ball->y < PLINKUR_SLOT_TOP * PLINKUR_ONE)
        return 0;
    const int32_t reach = (PLINKUR_BALL_RADIUS + PLINKUR_DIVIDER_HALF) * PLINKUR_ONE;
    for (int32_t k = 1; k < PLINKUR_SLOTS; ++k) {
        const int32_t px = plinkur_divider_x(k) * PLINKUR_ONE;
        const int32_t dx = ball->x - px;
        if (dx <= -reach || dx >= reach)
            continue;
        const int32_t side = dx > 0 ? 1 : dx < 0 ? -1 : plinkur_tip_side(game);
        ball->x = px + side * reach;
        if (ball->vx * side < 0)
            ball->vx = -ball->vx * PLINKUR_DIVIDER_BOUNCE / 256;
        return 1;
    }
    return 0;
}

int32_t plinkur_swing(int32_t frame)
{
    // A triangle wave: no sine, so no floating point in the rules.
    const int32_t half = PLINKUR_SWING_PERIOD / 2, quarter = PLINKUR_SWING_PERIOD / 4;
    const int32_t p = ((frame % PLINKUR_SWING_PERIOD) + PLINKUR_SWING_PERIOD) % PLINKUR_SWING_PERIOD;
    return (p < half ? p - quarter : half + quarter - p) * PLINKUR_SWING_STEP;
}

int32_t plinkur_hanging_x(const plinkur_game_t* game)
{
    return plinkur_clamp(game->dropper_x + plinkur_swing(game->frame),
                         (PLINKUR_FIELD_LEFT + PLINKUR_BALL_RADIUS + 1) * PLINKUR_ONE,
                         (PLINKUR_FIELD_RIGHT - PLINKUR_BALL_RADIUS - 1) * PLINKUR_ONE);
}

static void plinkur_start_round(plinkur_game_t* game)
{
    game->mode = PLINKUR_MODE_PLAY;
    game->mode_frames = 0;
    game->balls_left = PLINKUR_BALLS;
    game->score = 0;
    game->new_best = 0;
    game->last_slot = -1;
    game->last_points = 0;
    memset(game->landed, 0, sizeof game->landed);
    memset(&game->ball, 0, sizeof game->ball);
    game->events |= PLINKUR_EV_START;
}

static void plinkur_land(plinkur_game_t* game)
{
    plinkur_ball_t* ball = &game->ball;
    const int32_t slot =
        plinkur_clamp((ball->x / PLINKUR_ONE - PLINKUR_FIELD_LEFT) / PLINKUR_SLOT_WIDTH, 0, PLINKUR_SLOTS - 1);
    ball->active = 0;
    game->last_slot = slot;
    game->last_points = plinkur_points[slot];
    game->score += game->last_points;
    game->landed[slot] += 1;
    game->events |= PLINKUR_EV_LAND;
}

static void plinkur_move_ball(plinkur_game_t* game)
{
    plinkur_ball_t* ball = &game->ball;
    for (int32_t step = 0; step < PLINKUR_SUBSTEPS && ball->active; ++step) {
        ball->vy += PLINKUR_GRAVITY;
        ball->vx = plinkur_clamp(ball->vx, -PLINKUR_MAX_SPEED, PLINKUR_MAX_SPEED);
        ball->vy = plinkur_clamp(ball->vy, -PLINKUR_MAX_SPEED, PLINKUR_MAX_SPEED);
        ball->x += ball->vx;
        ball->y += ball->vy;
        if (plinkur_bounce_walls(ball))
            game->events |= PLINKUR_EV_WALL;
        for (int32_t i = 0; i < PLINKUR_PEG_COUNT; ++i) {
            int32_t px, py;
            plinkur_peg_at(i, &px, &py);
            const int32_t speed = ball->vx * ball->vx + ball->vy * ball->vy;
            if (plinkur_bounce_round(game, ball, px, py, PLINKUR_PEG_RADIUS, PLINKUR_PEG_BOUNCE)) {
                game->events |= PLINKUR_EV_PEG;
                game->peg_hit = i;
                game->peg_speed = (int32_t)plinkur_isqrt((uint64_t)speed);
                game->peg_glow[i] = 16;
            }
        }
        if (ball->y < PLINKUR_SLOT_TOP * PLINKUR_ONE) {
            for (int32_t k = 1; k < PLINKUR_SLOTS; ++k)
                if (plinkur_bounce_round(game, ball, plinkur_divider_x(k), PLINKUR_SLOT_TOP, PLINKUR_DIVIDER_HALF,
                                         PLINKUR_DIVIDER_BOUNCE))
                    game->events |= PLINKUR_EV_DIVIDER;
        } else if (plinkur_bounce_dividers(game, ball)) {
            game->events |= PLINKUR_EV_DIVIDER;
        }
        if (ball->y >= (PLINKUR_FLOOR - PLINKUR_BALL_RADIUS) * PLINKUR_ONE)
            plinkur_land(game);
    }
    if (ball->active && ++ball->frames >= PLINKUR_BALL_FRAMES_MAX) {
        ball->active = 0;
        game->events |= PLINKUR_EV_LOST;
    }
}

void plinkur_game_init(plinkur_game_t* game, int32_t best)
{
    memset(game, 0, sizeof *game);
    game->mode = PLINKUR_MODE_TITLE;
    game->dropper_x = (PLINKUR_FIELD_LEFT + PLINKUR_FIELD_RIGHT) / 2 * PLINKUR_ONE;
    game->best = plinkur_clamp(best, 0, PLINKUR_MAX_SCORE);
    game->last_slot = -1;
    game->peg_hit = -1;
}

void plinkur_game_step(plinkur_game_t* game, uint32_t input)
{
    game->events = 0;
    game->peg_hit = -1;
    game->frame += 1;
    game->mode_frames += 1;
    for (int32_t i = 0; i < PLINKUR_PEG_COUNT; ++i)
        if (game->peg_glow[i])
            game->peg_glow[i] -= 1;

    switch (game->mode) {
    case PLINKUR_MODE_TITLE:
        if (input & PLINKUR_IN_DROP)
            plinkur_start_round(game);
        return;
    case PLINKUR_MODE_OVER:
        if ((input & PLINKUR_IN_DROP) && game->mode_frames > PLINKUR_OVER_LOCK)
            plinkur_start_round(game);
        return;
    case PLINKUR_MODE_PLAY:
        break;
    }

    if (input & PLINKUR_IN_LEFT)
        game->dropper_x -= PLINKUR_DROPPER_SPEED;
    if (input & PLINKUR_IN_RIGHT)
        game->dropper_x += PLINKUR_DROPPER_SPEED;
    game->dropper_x = plinkur_clamp(game->dropper_x, (PLINKUR_FIELD_LEFT + PLINKUR_BALL_RADIUS + 1) * PLINKUR_ONE,
                                    (PLINKUR_FIELD_RIGHT - PLINKUR_BALL_RADIUS - 1) * PLINKUR_ONE);

    if ((input & PLINKUR_IN_DROP) && !game->ball.active && game->balls_left > 0) {
        game->ball.active = 1;
        game->ball.x = plinkur_hanging_x(game);
        game->ball.y = PLINKUR_DROP_Y * PLINKUR_ONE;
        game->ball.vx = 0;
        game->ball.vy = 0;
        game->ball.frames = 0;
        game->balls_left -= 1;
        game->events |= PLINKUR_EV_DROP;
    }
    if (game->ball.active)
        plinkur_move_ball(game);

    if (!game->ball.active && game->balls_left == 0) {
        game->mode = PLINKUR_MODE_OVER;
        game->mode_frames = 0;
        game->events |= PLINKUR_EV_OVER;
        if (game->score > game->best) {
            game->best = game->score;
            game->new_best = 1;
            game->events |= PLINKUR_EV_BEST;
        }
    }
}
