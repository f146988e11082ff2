// The sixteen ST productions of the anthology: the seven of the main menu's
// carousel and the nine disk images of the More screen. Titles and credits
// come from the tables the menu shows (catalog/catalog.h), so a production
// names itself exactly as the menu names it.
#pragma once
#include <string>

#include "content/music/mus.h"
#include "productions/st/gen/st_blob.h"

enum { ST_PROD_COUNT = 16 };

typedef struct st_prod_t {
    std::string image;   // disk image inside the anthology tree, "prods/copper.st"
    std::string program; // 8.3 program name, "COPPER.PRG"
    std::string title;   // "COPPER CRUISE (1987)"
    std::string line2, line3;
    bool guest; // a smaller screen of the More screen
} st_prod_t;

// Production i (0-15): carousel entries first, in carousel order.
st_prod_t st_prod(int i);

// The tune of production i.
const mus_piece_t* st_prod_tune(int i);

// Everything the engine needs for production i. False on failure (the
// reason on stderr).
bool st_prod_blob(int i, st_blob_t* blob);

// Register frames of production i as the engine plays them: 14 bytes a
// frame (registers 0-12 and 13, 0xFF for "envelope untouched"), with the
// port direction bits of register 7 set as the ST needs them.
std::vector<uint8_t> st_music_frames(const uint8_t* frames16, uint32_t count);
