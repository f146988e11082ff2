/*
 * Keeps one constant table of texts per language and hands out either a whole table or a single
 * text by position. The tables are filled by position, so their strings must follow the field
 * order of plinkur_texts_t; two swapped lines still compile and show the wrong caption.
 */
#include "plinkur/plinkur_text.h"

// \xC4 is A with dots, \xC5 A with a ring, \xD6 O with dots.
static const plinkur_texts_t plinkur_english = {
    "Plinkur",
    "MORVANE 1999",
    "PRESS SPACE TO PLAY",
    "ARROWS MOVE, SPACE DROPS A BALL",
    "ESCAPE LEAVES",
    "BEAT THE BEST SCORE",
    "SCORE",
    "BEST",
    "BALLS",
    "GAME OVER",
    "NEW BEST SCORE!",
    "PRESS SPACE TO PLAY AGAIN",
    "POINTS",
};

// A \x escape swallows all hex digits after it, so a letter A to F directly behind one would need
// a separate string literal.
static const plinkur_texts_t plinkur_swedish = {
    "Plinkur",
    "MORVANE 1999",
    "TRYCK MELLANSLAG F\xD6R ATT SPELA",
    "PILARNA FLYTTAR, MELLANSLAG SL\xC4PPER",
    "ESCAPE AVSLUTAR",
    "SL\xC5 REKORDET",
    "PO\xC4NG",
    "B\xC4ST",
    "KULOR",
    "SPELET \xC4R SLUT",
    "NYTT REKORD!",
    "TRYCK MELLANSLAG F\xD6R ATT SPELA IGEN",
    "PO\xC4NG",
};

const plinkur_texts_t* plinkur_texts(plinkur_language_t language)
{
    return language == PLINKUR_SWEDISH ? &plinkur_swedish : &plinkur_english;
}

static const char* const plinkur_texts_t::*const plinkur_text_fields[] = {
    &plinkur_texts_t::window_title, &plinkur_texts_t::tagline,  &plinkur_texts_t::press_to_play,
    &plinkur_texts_t::controls,     &plinkur_texts_t::leave,    &plinkur_texts_t::beat_best,
    &plinkur_texts_t::score,        &plinkur_texts_t::best,     &plinkur_texts_t::balls,
    &plinkur_texts_t::game_over,    &plinkur_texts_t::new_best, &plinkur_texts_t::play_again,
    &plinkur_texts_t::points,
};
// Catches a field added to the struct but not listed here; a field listed twice in place of
// another would still pass.
static_assert(sizeof plinkur_text_fields / sizeof plinkur_text_fields[0] == PLINKUR_TEXT_COUNT,
              "every text of the table is listed");

// Returns null outside the table.
const char* plinkur_text_at(const plinkur_texts_t* texts, int32_t index)
{
    if (index < 0 || index >= PLINKUR_TEXT_COUNT)
        return nullptr;
    return texts->*plinkur_text_fields[index];
}
