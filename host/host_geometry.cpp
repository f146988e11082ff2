/*
 * Works out window placement, fills the monitor list and converts points between window and
 * picture coordinates. Both conversions take their scale and offsets from one helper, so they use
 * the same rectangle.
 */
#include <string.h>

#include "host/host_platform.h"

// Leaves out a sixth of each dimension and centres the rest: 1920 x 1080 gives 1600 x 900 at (160,
// 90).
void host_windowed_placement(int32_t W, int32_t H, int32_t* x, int32_t* y, int32_t* width, int32_t* height)
{
    *width = W - W / 6;
    *height = H - H / 6;
    *x = (W - *width) / 2;
    *y = (H - *height) / 2;
}

bool host_add_monitor(host_t* host, const char* name, int32_t left, int32_t top, int32_t width, int32_t height)
{
    if (host->monitor_count >= HOST_MAX_MONITORS)
        return false;
    host_monitor_t* m = &host->monitors[host->monitor_count++];
    memset(m, 0, sizeof *m);
    // A name that does not fit with its terminator is left empty by the memset, not cut short; the
    // monitor is still added.
    if (name && strlen(name) < sizeof m->name)
        strcpy(m->name, name);
    m->left = left;
    m->top = top;
    m->width = width;
    m->height = height;
    return true;
}

// The presenter's own fit rectangle, so pointer positions and the picture
// always agree. Its offsets are symmetric, so they hold for window
// coordinates with the origin at the top left too.
namespace {
struct host_fit_t {
    bool smooth;
    float scale;    // smooth mode
    int32_t iscale; // integer mode
    int32_t ox, oy;
};
} // namespace

static host_fit_t host_fit(int32_t scale_mode, int32_t area_w, int32_t area_h, int32_t bw, int32_t bh)
{
    const quadview_rect_t r = quadview_fit(scale_mode, area_w, area_h, bw, bh);
    host_fit_t f = {scale_mode == QUADVIEW_SCALE_SMOOTH, r.scale, (int32_t)r.scale, (int32_t)r.x0, (int32_t)r.y0};
    // The integer scale is used as a divisor, so a picture larger than the area must not bring it
    // to 0.
    if (f.iscale < 1)
        f.iscale = 1;
    return f;
}

void host_fit_window_to_pixels(int32_t scale_mode, int32_t area_w, int32_t area_h, int32_t bw, int32_t bh, int32_t* x,
                               int32_t* y)
{
    if (bw == 0 || bh == 0)
        return;
    const host_fit_t f = host_fit(scale_mode, area_w, area_h, bw, bh);
    // With offset 10 and scale 3, window position 40 gives pixel 10. Results are not clamped to
    // the picture.
    if (!f.smooth) {
        *x = (*x - f.ox) / f.iscale;
        *y = (*y - f.oy) / f.iscale;
    } else if (f.scale <= 0.0f) {
        *x = *y = 0;
    } else {
        *x = (int32_t)((float)(*x - f.ox) / f.scale);
        *y = (int32_t)((float)(*y - f.oy) / f.scale);
    }
}

void host_fit_pixels_to_window(int32_t scale_mode, int32_t area_w, int32_t area_h, int32_t bw, int32_t bh, int32_t* x,
                               int32_t* y)
{
    if (bw == 0 || bh == 0)
        return;
    const host_fit_t f = host_fit(scale_mode, area_w, area_h, bw, bh);
    // Gives the first window position of the pixel's block: with offset 10 and scale 3, pixel 10
    // gives 40, and 40 to 42 all convert back to 10.
    if (!f.smooth) {
        *x = *x * f.iscale + f.ox;
        *y = *y * f.iscale + f.oy;
    } else if (f.scale <= 0.0f) {
        *x = *y = 0;
    } else {
        *x = (int32_t)((float)*x * f.scale) + f.ox;
        *y = (int32_t)((float)*y * f.scale) + f.oy;
    }
}
