#pragma once
// The not-dead-yet notice: one still picture at its own size until Escape,
// Space or Return. It neither reads nor writes the hand-over record.
#include <stdint.h>

#include "display/crtsim_fixed.h"
#include "host/frame_pacer.h"
#include "host/host.h"
#include "media/image.h"
#include "menu/common/menu_screen.h"

#define MENU_NOTDEADYET_PICTURE "data/notdeadyet.png"

typedef struct menu_notdeadyet_t {
    image_t picture; // presented as it is, without a screen buffer
    int32_t done;
} menu_notdeadyet_t;

// Loads the picture. A missing or undecodable file logs one line naming it
// and returns false with nothing to free.
bool menu_notdeadyet_load(menu_notdeadyet_t* screen);
void menu_notdeadyet_free(menu_notdeadyet_t* screen);
// The frame's key presses: Escape, Space or Return end the screen; other
// keys and the mouse buttons do nothing. Returns false when this frame is
// the last one; it is still presented.
bool menu_notdeadyet_update(menu_notdeadyet_t* screen, const host_event_t* events, int32_t count);

// The notice as a menu screen (menu/common/menu_screen.h) over the program's one
// record, for the CRT or the plain variant. A missing picture ends it at
// once after its log line.
menu_screen_t menu_notdeadyet_screen(bool with_crt);
