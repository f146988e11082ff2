// The game's host procedure: keys in, one game step, sound and log lines for
// what happened, the picture out, sixty times a second.
#include <stdio.h>
#include <string.h>

#include "host/frame_pacer.h"
#include "plinkur/plinkur.h"
#include "plinkur/plinkur_best.h"
#include "plinkur/plinkur_draw.h"
#include "plinkur/plinkur_sound.h"

// What the host loop carries from frame to frame beside the game record: key states, the request
// to leave and where the best score is kept. An empty best_path means there is no score file, and
// then nothing is loaded or saved.
typedef struct plinkur_run_t {
    int32_t left_held, right_held;
    int32_t leave;
    int32_t last_peg_sound; // frame of the last peg sound, so rolling does not buzz
    char best_path[HOST_PATH_MAX + 32];
} plinkur_run_t;

// Large records live here, not on the stack.
static plinkur_view_t plinkur_view;
static uint32_t plinkur_screen[PLINKUR_WIDTH * PLINKUR_HEIGHT];
// Shared by two threads: plinkur_react posts effects into it while the sound callback plays from
// it, so it has to outlive the open stream.
static plinkur_synth_t plinkur_synth;

// This frame's input from the queued events: arrows are held between their
// press and release, Space counts per press.
static uint32_t plinkur_read_input(host_t* host, plinkur_run_t* run)
{
    uint32_t input = 0;
    int32_t count = 0;
    const host_event_t* events = host_take_events(host, &count);
    // Events apply in order, so an arrow pressed and released within one batch ends up as not
    // held, and two presses of Space in one batch give a single drop bit.
    for (int32_t i = 0; i < count; ++i) {
        const int32_t kind = events[i].kind, key = events[i].data.i[0];
        if (kind != HOST_EVENT_PRESS && kind != HOST_EVENT_RELEASE)
            continue;
        const int32_t down = kind == HOST_EVENT_PRESS;
        if (key == HOST_KEY_LEFT)
            run->left_held = down;
        else if (key == HOST_KEY_RIGHT)
            run->right_held = down;
        else if (key == HOST_KEY_SPACE && down)
            input |= PLINKUR_IN_DROP;
        else if (key == HOST_KEY_ESCAPE && down)
            run->leave = 1;
    }
    // A key let go while another window had the keyboard sends no release.
    if (!host->active)
        run->left_held = run->right_held = 0;
    // Taken from the held state and not from this frame's events, so an arrow keeps working
    // through frames that bring no event. Both arrows held set both bits.
    if (run->left_held)
        input |= PLINKUR_IN_LEFT;
    if (run->right_held)
        input |= PLINKUR_IN_RIGHT;
    return input;
}

// Turns the event bits of the last step into log lines, sounds and the saved best score. The bits
// describe one step only, so this has to run once after each plinkur_game_step.
static void plinkur_react(plinkur_run_t* run, const plinkur_game_t* game)
{
    const int32_t ev = game->events;
    if (ev & PLINKUR_EV_START) {
        host_log(HOST_LOG_INFO, "Plinkur: round started");
        plinkur_synth_post(&plinkur_synth, PLINKUR_SOUND_START, 0);
    }
    // The ball's number is counted from those left: with 7 of 8 still to come, this is ball 1.
    if (ev & PLINKUR_EV_DROP) {
        host_logf(HOST_LOG_INFO, "Plinkur: ball %d dropped at %d", (int)(PLINKUR_BALLS - game->balls_left),
                  (int)(game->ball.x / PLINKUR_ONE));
        plinkur_synth_post(&plinkur_synth, PLINKUR_SOUND_DROP, 0);
    }
    // Soft touches at 60/256 of a pixel per step or less stay silent, and two peg sounds are at
    // least three frames apart.
    if ((ev & PLINKUR_EV_PEG) && game->peg_speed > 60 && game->frame - run->last_peg_sound >= 3) {
        int32_t x, y;
        // Only the peg's height matters for the pitch: y 46 gives 12 and y 148 gives 6 * 2 - 102 /
        // 17 * 2 = 0, which the synth adds to its base note as semitones.
        plinkur_peg_at(game->peg_hit, &x, &y);
        // Higher pegs ring higher.
        plinkur_synth_post(&plinkur_synth, PLINKUR_SOUND_PEG,
                           (PLINKUR_PEG_ROWS - 1) * 2 - (y - PLINKUR_PEG_TOP) / PLINKUR_PEG_SPACING * 2);
        run->last_peg_sound = game->frame;
    }
    if (ev & (PLINKUR_EV_WALL | PLINKUR_EV_DIVIDER))
        plinkur_synth_post(&plinkur_synth, PLINKUR_SOUND_WALL, 0);
    if (ev & PLINKUR_EV_LAND) {
        host_logf(HOST_LOG_INFO, "Plinkur: ball %d in slot %d for %d points, score %d",
                  (int)(PLINKUR_BALLS - game->balls_left), (int)game->last_slot + 1, (int)game->last_points,
                  (int)game->score);
        plinkur_synth_post(&plinkur_synth, PLINKUR_SOUND_LAND, game->last_points);
    }
    if (ev & PLINKUR_EV_LOST)
        host_logf(HOST_LOG_INFO, "Plinkur: ball %d lost", (int)(PLINKUR_BALLS - game->balls_left));
    // A round that ends with a new best plays the best-score sound in place of the ordinary
    // ending.
    if (ev & PLINKUR_EV_OVER) {
        host_logf(HOST_LOG_INFO, "Plinkur: round over, score %d, best %d", (int)game->score, (int)game->best);
        plinkur_synth_post(&plinkur_synth, (ev & PLINKUR_EV_BEST) ? PLINKUR_SOUND_BEST : PLINKUR_SOUND_OVER, 0);
    }
    // Written as soon as the event arrives, so leaving the game needs no save of its own.
    if ((ev & PLINKUR_EV_BEST) && run->best_path[0])
        plinkur_best_save(run->best_path, game->best);
}

// Sets up picture, score and sound, then repeats input, step, reaction, drawing and presenting
// until the host stops yielding or Escape is pressed. `user` is a text table; null selects
// English.
int32_t plinkur_proc(host_t* host, void* user)
{
    const plinkur_texts_t* texts = user ? (const plinkur_texts_t*)user : plinkur_texts(PLINKUR_ENGLISH);
    plinkur_run_t run;
    memset(&run, 0, sizeof run);
    host_set_title(host, texts->window_title);
    host_set_scale_mode(host, QUADVIEW_SCALE_INTEGER);
    const uint32_t hidden = 0;
    host_set_pointer_image(host, 1, 1, &hidden, 0, 0);
    plinkur_output_open(host);
    frame_pacer_t* pacer = frame_pacer_create();
    if (pacer)
        frame_pacer_set_rate(pacer, 60);

    if (!plinkur_best_path(host_exe_path(host), run.best_path, sizeof run.best_path))
        run.best_path[0] = 0;
    plinkur_game_t game;
    plinkur_game_init(&game, run.best_path[0] ? plinkur_best_load(run.best_path) : 0);
    // Comparing addresses is enough to tell the language, because plinkur_texts returns the same
    // static table on each call.
    host_logf(HOST_LOG_INFO, "Plinkur (%s), best score %d",
              texts == plinkur_texts(PLINKUR_SWEDISH) ? "Svenska" : "English", (int)game.best);
    plinkur_view_init(&plinkur_view);
    // Must come before the stream opens, since from then on the mixing thread may call
    // plinkur_sound_callback on this synth.
    plinkur_synth_init(&plinkur_synth);
    host_sound_open(host, 2205, plinkur_sound_callback, &plinkur_synth);

    uint64_t drawing = 0;
    int32_t frames = 0;
    const uint64_t begun = host_counter(host);
    while (host_yield(host)) {
        const uint32_t input = plinkur_read_input(host, &run);
        if (run.leave)
            break;
        // The measured span covers the step, its reactions and the drawing, but neither presenting
        // nor the pacer's wait, so the logged time is the game's own work.
        const uint64_t start = host_counter(host);
        plinkur_game_step(&game, input);
        plinkur_react(&run, &game);
        plinkur_draw(&plinkur_view, &game, texts, plinkur_screen);
        drawing += host_counter(host) - start;
        frames += 1;
        plinkur_output_present(host, plinkur_screen);
        if (pacer)
            frame_pacer_wait(pacer);
    }
    // Closing the stream joins the mixing thread before the synth is left.
    host_sound_open(host, 0, nullptr, nullptr);
    // Guards the division when the loop ended before its first frame. As an example, 9,000,000
    // counts at 10,000,000 a second over 600 frames come to 1.5 ms a frame.
    if (frames > 0) {
        const double frequency = (double)host_counter_frequency(host);
        host_logf(HOST_LOG_INFO, "Plinkur: %d frames in %.1f s, %.3f ms a frame for the game and its picture",
                  (int)frames, (double)(host_counter(host) - begun) / frequency,
                  (double)drawing * 1000.0 / frequency / frames);
    }
    if (pacer)
        frame_pacer_destroy(pacer);
    plinkur_output_close();
    return 0;
}
