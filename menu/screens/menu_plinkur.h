#pragma once
// Plinkur's language selection: Left picks Swedish, Right English, Space or
// Return confirms and writes the path of the matching build (CRT or plain,
// as the record's plain_display says) into the record's target. Escape or a
// closed window leaves without writing anything. Every change of language
// shows the choice picture briefly before the new language's picture.
#include <stdint.h>

#include "display/crtsim_fixed.h"
#include "host/frame_pacer.h"
#include "host/host.h"
#include "media/image.h"
#include "menu/menu.h"
#include "menu/common/menu_screen.h"

enum {
    MENU_PLINKUR_SWEDISH = 0,
    MENU_PLINKUR_ENGLISH = 1,
    MENU_PLINKUR_CHOICE = 2, // the choice picture, after the two languages
    MENU_PLINKUR_PICTURES = 3,
    MENU_PLINKUR_START_FRAMES = 30, // the choice picture's countdown at the start
    MENU_PLINKUR_FLASH_FRAMES = 15, // and after a change of language
};

// A language: its picture and its two builds, relative to the menu's working
// folder.
typedef struct menu_plinkur_language_t {
    const char* picture;
    const char* program_crt;
    const char* program_plain;
} menu_plinkur_language_t;

// By MENU_PLINKUR_SWEDISH / MENU_PLINKUR_ENGLISH.
extern const menu_plinkur_language_t menu_plinkur_languages[2];
#define MENU_PLINKUR_CHOICE_PICTURE "data/plinkur/plinkur_lang.png"

typedef struct menu_plinkur_t {
    uint32_t screen[MENU_WIDTH * MENU_HEIGHT]; // the picture shown, copied in whole
    image_t pictures[MENU_PLINKUR_PICTURES];   // by MENU_PLINKUR_SWEDISH, _ENGLISH, _CHOICE
    int32_t language;                          // MENU_PLINKUR_SWEDISH or MENU_PLINKUR_ENGLISH
    int32_t countdown;                         // frames until the language's picture; arrows wait for 0
    int32_t done;
} menu_plinkur_t;

// Loads the three pictures and shows the choice picture: English, countdown
// 30. A picture that is missing, undecodable or smaller than 420 x 300 logs
// one line naming it and returns false with nothing left to free.
bool menu_plinkur_load(menu_plinkur_t* screen);
void menu_plinkur_free(menu_plinkur_t* screen);
// The frame's key presses, all of them in queue order: Escape ends the
// screen, an arrow changes the language once no countdown runs, Space or
// Return (at any time) copies the language's program path into the record's
// target and ends the screen. Returns false once the screen has ended.
bool menu_plinkur_update(menu_plinkur_t* screen, menu_handoff_t* handoff, const host_event_t* events, int32_t count);
// After pacing: the countdown.
void menu_plinkur_tick(menu_plinkur_t* screen);
// Shows the choice picture while a countdown runs, else the language's.
void menu_plinkur_draw(menu_plinkur_t* screen);

// The screen as a menu screen (menu/common/menu_screen.h) over the program's one
// record. Writes `target` of the record only on a confirmation; a missing
// picture ends it at once after its log line.
menu_screen_t menu_plinkur_screen(menu_handoff_t* handoff);
