/*
 * Chains the stages that turn a piece into file bytes: compose a score, drive it into register
 * frames, then either render and encode them as Ogg, or write them as YM5 and pack them. Both file
 * makers start from mus_make_frames and give up at the first stage that fails.
 */
#include "content/music/mus_make.h"

#include "content/music/mus_ogg.h"
#include "content/music/mus_pieces.h"
#include "content/music/mus_render.h"
#include "ym/lh5.h"
#include "ym/ym.h"
#include "ym/ym5_write.h"

#include <stdlib.h>

uint8_t* mus_make_frames(const mus_piece_t* piece, uint32_t* count)
{
    mus_score_t score;
    if (!mus_compose(piece, &score))
        return NULL;
    uint8_t* frames = mus_drive(&score, count);
    // The frames hold no pointers into the score, so it can go here even when mus_drive returned
    // NULL.
    mus_score_free(&score);
    return frames;
}

uint8_t* mus_make_ogg(const mus_piece_t* piece, size_t* size, float* peak, float* rms)
{
    uint32_t count = 0;
    uint8_t* frames = mus_make_frames(piece, &count);
    if (!frames)
        return NULL;
    mus_audio_t audio;
    bool ok = mus_render(frames, count, piece->loop != 0, &audio);
    free(frames);
    if (!ok)
        return NULL;
    // Set before the encoder runs, so the levels can be filled in even when the result is NULL.
    if (peak)
        *peak = audio.peak;
    if (rms)
        *rms = audio.rms;
    uint8_t* ogg = mus_ogg_encode(audio.samples, audio.frames, MUS_OGG_QUALITY, piece->seed, piece->title, size);
    mus_audio_free(&audio);
    return ogg;
}

uint8_t* mus_make_ym_archive(const mus_piece_t* piece, size_t* size)
{
    uint32_t count = 0;
    uint8_t* frames = mus_make_frames(piece, &count);
    if (!frames)
        return NULL;
    size_t ym_size = 0;
    uint8_t* ym = ym5_write(frames, count, MUS_FRAME_RATE, MUS_CLOCK, 0, piece->title, "Morvane",
                            "Fifteen years of Morvane, 50 Hz", &ym_size);
    free(frames);
    if (!ym)
        return NULL;
    uint8_t* archive = lh5_pack(MUS_DEMO_MEMBER, ym, ym_size, size);
    ym_free(ym);
    return archive;
}
