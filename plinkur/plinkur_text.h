#pragma once
// Every text the game shows, one table per language. The texts are ISO
// 8859-1 bytes in the house font's capitals, Swedish letters included.
#include <stdint.h>

typedef enum plinkur_language_t {
    PLINKUR_ENGLISH = 0,
    PLINKUR_SWEDISH = 1,
} plinkur_language_t;

typedef struct plinkur_texts_t {
    const char* window_title;
    const char* tagline; // under the title
    const char* press_to_play;
    const char* controls;
    const char* leave;
    const char* beat_best;
    const char* score;
    const char* best;
    const char* balls;
    const char* game_over;
    const char* new_best;
    const char* play_again;
    const char* points; // after a slot's points: "+100 POINTS"
} plinkur_texts_t;

enum { PLINKUR_TEXT_COUNT = sizeof(plinkur_texts_t) / sizeof(const char*) };

const plinkur_texts_t* plinkur_texts(plinkur_language_t language);
// The table's texts in order, for checks that visit them all.
const char* plinkur_text_at(const plinkur_texts_t* texts, int32_t index);
