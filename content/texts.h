// Scroll texts of the menu and the demo, and the character sets they use.
#pragma once
#include <string>

// Glyph order of the menu's big scroller font (63 bytes, ISO 8859-1).
extern const char texts_scroller_charmap[64];
// Cell order of the demo's font sheet (59 bytes, ISO 8859-1).
extern const char texts_demo_charmap[60];

#define TEXTS_DEMO_SCROLL_LENGTH 3395

std::string texts_menu_scroll(void); // only bytes of the scroller charmap
std::string texts_demo_scroll(void); // exactly TEXTS_DEMO_SCROLL_LENGTH bytes of the demo charmap
