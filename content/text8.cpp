/*
 * Paints fixed-width text by enlarging 8 by 8 glyphs into square blocks, or lets the logo renderer
 * build a decorated line and lays that over the picture. Centring of plain text relies on
 * text8_width, which must agree with the pen step of 8 * scale in text8_draw. Nothing is kept
 * between calls.
 */
#include "content/text8.h"

#include <string.h>

#include "content/font8.h"
#include "content/logo_style.h"

int text8_width(const char* text, int scale)
{
    return (int)strlen(text) * 8 * scale;
}

void text8_draw(cimg_t* img, int x, int y, const char* text, int scale, col_t top, col_t bottom, bool shadow)
{
    // The shadow pass finishes the whole string before the face pass starts, so no shadow covers a
    // neighbour's face.
    for (int pass = shadow ? 0 : 1; pass < 2; pass++) {
        int pen = x, off = pass == 0 ? scale : 0;
        for (const char* p = text; *p; p++, pen += 8 * scale) {
            uint8_t rows[8];
            font8_rows((unsigned char)*p, rows);
            for (int gy = 0; gy < 8; gy++)
                for (int gx = 0; gx < 8; gx++) {
                    if (!font8_pixel(rows, gx, gy))
                        continue;
                    for (int j = 0; j < scale; j++)
                        for (int i = 0; i < scale; i++) {
                            int px = pen + gx * scale + i + off, py = y + gy * scale + j + off;
                            if (!cimg_inside(img, px, py))
                                continue;
                            // Dividing by 8 * scale - 1 lets the last row reach bottom exactly: at
                            // scale 2 the rows 0 to 15 give 0/15 to 15/15.
                            col_t c = pass == 0 ? col_make(0, 0, 0)
                                                : col_lerp(top, bottom, (gy * scale + j) / (8.0f * scale - 1));
                            cimg_put(img, px, py, c, 255);
                        }
                }
        }
    }
}

void text8_center(cimg_t* img, int cx, int y, const char* text, int scale, col_t top, col_t bottom, bool shadow)
{
    text8_draw(img, cx - text8_width(text, scale) / 2, y, text, scale, top, bottom, shadow);
}

void text8_fancy(cimg_t* img, int cx, int y, const char* text, float scale, const ramp_def_t* face, int extrude,
                 uint32_t glow_rgb, float glow)
{
    // The settings below must follow this call, since its result replaces the whole style.
    logo_style_t s = logo_chrome(text, scale, scale * 1.1f, face, extrude, 0x3040A0, 0x080818);
    s.type.margin = 1;
    s.bevel = scale * 0.4f;
    s.bevel_light = 0.8f;
    s.outline = scale > 3 ? 2.0f : 1.0f;
    s.outline_rgb = 0x000008;
    s.glow = glow;
    s.glow_rgb = glow_rgb;
    cimg_t g = logo_render(&s);
    cimg_over(img, &g, cx - g.w / 2, y);
    cimg_destroy(&g);
}
