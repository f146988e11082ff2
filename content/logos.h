// The menu's logo pictures: one look per image named in the logo table.
#pragma once
#include "content/cimg.h"

// Renders the image of the logo table path `path` (as named in the table);
// back pictures are named "<name>_back". Returns an empty picture for an
// unknown name.
cimg_t logos_render(const char* path);
