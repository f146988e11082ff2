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

const char* plinkur_text_at(const plinkur_texts_t* texts, int32_t index)
{
    if (index < 0 || index >= PLINKUR_TEXT_COUNT)
        return nullptr;
    const char* const* all = &texts->window_title;
    return all[index];
}
