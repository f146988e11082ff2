#pragma once
// What the first main menu and its intro read from files but the first
// frames do not show: the production table's twelve previews, the intro's
// pictures and music, the 61 logos and the menu's pictures. The launcher has
// them read on a worker thread while the window, the emulator and the first
// frames come up; the screens take them over when they start. A screen that
// finds nothing read ahead (a later main menu, a test that runs a screen on
// its own) reads for itself, as it always did.
#include "menu/main/menu_intro.h"
#include "menu/main/menu_main.h"

// Starts reading, the production table first (its previews are opened
// there). Until menu_preload_wait has returned, nothing but the worker may
// use the production table. When no thread can be started, everything is
// read here and now.
void menu_preload_start(void);
// Waits until everything has been read; at once when nothing is being read.
void menu_preload_wait(void);
// After waiting: moves the intro's pictures and music into `intro`, set as
// menu_intro_load sets it, and returns true; false (`intro` untouched) when
// they were not read ahead or were taken already.
bool menu_preload_take_intro(menu_intro_t* intro);
// After waiting: moves the menu's pictures, text and logos into `assets`, as
// menu_logos_load and menu_main_assets_load fill them, and returns true;
// false (`assets` untouched) when they were not read ahead or were taken.
bool menu_preload_take_menu_assets(menu_main_assets_t* assets);
// Waits, then frees what nobody took. The production table stays open.
void menu_preload_finish(void);
