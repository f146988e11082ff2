// Contact sheet of everything the generator wrote, for reviewers.
#pragma once
#include "content/cimg.h"

typedef struct sheet_t sheet_t;

sheet_t *sheet_create(void);
void sheet_destroy(sheet_t *s);
// Keeps a copy of the picture (shrunk when wider than max_w) under a label.
void sheet_add(sheet_t *s, const char *label, const cimg_t *img, int max_w);
bool sheet_write(const sheet_t *s, const char *path);
