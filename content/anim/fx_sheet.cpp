#include "content/anim/fx_sheet.h"

#include <stdlib.h>
#include <string.h>

#include <stb_image_write.h>

#include "media/anim.h"

bool fx_sheet_create(fx_sheet_t* sheet, int rows)
{
    sheet->w = FX_SHEET_COLUMNS * FX_SHEET_CELL_W;
    sheet->h = rows * FX_SHEET_CELL_H;
    sheet->row = 0;
    sheet->rgba = (uint8_t*)calloc((size_t)sheet->w * sheet->h, 4);
    if (!sheet->rgba) {
        return false;
    }
    for (long i = 0; i < (long)sheet->w * sheet->h; i++) {
        uint8_t* p = sheet->rgba + i * 4;
        p[0] = p[1] = p[2] = 40;
        p[3] = 255;
    }
    return true;
}

void fx_sheet_add(fx_sheet_t* sheet, const anim_bytes_t* bytes, int width, int height, int rows)
{
    int frames = 0;
    size_t cursor = 0;
    while (anim_decode_record(bytes->data, bytes->size, &cursor, NULL, 0) != ANIM_RECORD_END) {
        frames++;
    }
    int cells = rows * FX_SHEET_COLUMNS;
    int scale = width > FX_SHEET_CELL_W ? 2 : 1;
    uint16_t* frame = (uint16_t*)calloc((size_t)width * height, sizeof(uint16_t));
    if (!frame || frames == 0) {
        free(frame);
        sheet->row += rows;
        return;
    }
    cursor = 0;
    int shown = 0;
    for (int f = 0; f < frames && shown < cells; f++) {
        anim_decode_record(bytes->data, bytes->size, &cursor, frame, width * height);
        if (f != (int)((long)shown * frames / cells)) {
            continue;
        }
        int cx = (shown % FX_SHEET_COLUMNS) * FX_SHEET_CELL_W + 2;
        int cy = (sheet->row + shown / FX_SHEET_COLUMNS) * FX_SHEET_CELL_H + 2;
        for (int y = 0; y < height / scale && cy + y < sheet->h; y++) {
            for (int x = 0; x < width / scale && x < FX_SHEET_CELL_W - 4; x++) {
                uint32_t pixel = anim_value_to_pixel(frame[(long)y * scale * width + x * scale]);
                memcpy(sheet->rgba + ((long)(cy + y) * sheet->w + cx + x) * 4, &pixel, 4);
            }
        }
        shown++;
    }
    free(frame);
    sheet->row += rows;
}

bool fx_sheet_write(const fx_sheet_t* sheet, const char* path)
{
    return stbi_write_png(path, sheet->w, sheet->h, 4, sheet->rgba, sheet->w * 4) != 0;
}

void fx_sheet_destroy(fx_sheet_t* sheet)
{
    free(sheet->rgba);
    sheet->rgba = NULL;
}
