/*
 * Computes the largest centred rectangle that keeps the buffer's aspect ratio, by a fractional
 * scale in smooth mode and otherwise by a whole one.
 */
#include "display/quadview.h"

quadview_rect_t quadview_fit(int32_t scale_mode, int32_t window_width, int32_t window_height, int32_t buffer_width,
                             int32_t buffer_height)
{
    quadview_rect_t r = {0, 0, 0, 0, 0};
    if (buffer_width <= 0 || buffer_height <= 0)
        return r;
    const int32_t W = window_width, H = window_height, w = buffer_width, h = buffer_height;
    if (scale_mode == QUADVIEW_SCALE_SMOOTH) {
        const float sx = (float)W / (float)w;
        const float sy = (float)H / (float)h;
        // The smaller ratio fits both axes.
        const float s = sy < sx ? sy : sx;
        r.scale = s;
        r.x0 = ((float)W - (float)w * s) / 2.0f;
        r.y0 = ((float)H - (float)h * s) / 2.0f;
        r.x1 = (float)w * s + r.x0;
        r.y1 = (float)h * s + r.y0;
    } else {
        int32_t s = W / w < H / h ? W / w : H / h;
        // A window smaller than the buffer crops it evenly: 320 pixels in 300 give x0 = -10 and x1
        // = 310.
        if (s < 1)
            s = 1;
        const int32_t x0 = (W - w * s) / 2, y0 = (H - h * s) / 2;
        r.scale = (float)s;
        r.x0 = (float)x0;
        r.y0 = (float)y0;
        r.x1 = (float)(x0 + w * s);
        r.y1 = (float)(y0 + h * s);
    }
    return r;
}
