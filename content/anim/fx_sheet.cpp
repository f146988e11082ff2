#include "content/anim/fx_sheet.h"

#include <stdlib.h>
#include <string.h>

#include "media/anim.h"

// Cells of a preview's size, two pixels apart from each other and the
// edge, on flat dark grey.
static const sheet_style_t fx_sheet_style = {
    FX_SHEET_COLUMNS * (ANIM_PREVIEW_WIDTH + 4), 2, 4, false, 0xFF282828u, 0xFF282828u, 4, CIMG_PNG_LEVEL};

sheet_t* fx_sheet_create(void)
{
    return sheet_create(&fx_sheet_style);
}

void fx_sheet_add(sheet_t* sheet, const anim_bytes_t* bytes, int width, int height, int rows)
{
    int frames = 0;
    size_t cursor = 0;
    while (anim_decode_record(bytes->data, bytes->size, &cursor, NULL, 0) != ANIM_RECORD_END) {
        frames++;
    }
    int cells = rows * FX_SHEET_COLUMNS;
    int scale = width > ANIM_PREVIEW_WIDTH ? 2 : 1;
    uint16_t* frame = (uint16_t*)calloc((size_t)width * height, sizeof(uint16_t));
    cimg_t cell = cimg_create(width / scale, height / scale);
    cursor = 0;
    int shown = 0;
    for (int f = 0; frame && cell.px && f < frames && shown < cells; f++) {
        anim_decode_record(bytes->data, bytes->size, &cursor, frame, width * height);
        if (f != (int)((long)shown * frames / cells)) {
            continue;
        }
        for (int y = 0; y < cell.h; y++) {
            for (int x = 0; x < cell.w; x++) {
                uint32_t pixel = anim_value_to_pixel(frame[(long)y * scale * width + x * scale]);
                memcpy(cimg_at(&cell, x, y), &pixel, 4);
            }
        }
        sheet_add(sheet, "", &cell, cell.w);
        shown++;
    }
    // Missing frames stay as transparent cells, so the next animation starts a row of its own.
    cimg_t blank = cimg_create(ANIM_PREVIEW_WIDTH, ANIM_PREVIEW_HEIGHT);
    for (; shown < cells; shown++) {
        sheet_add(sheet, "", &blank, blank.w);
    }
    cimg_destroy(&blank);
    cimg_destroy(&cell);
    free(frame);
}
