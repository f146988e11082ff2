/*
 * Switches the scale mode, converts points between the window and an application's pixel buffer,
 * and confines the pointer to a rectangle. Both conversions take their area from one helper and
 * the mode from the host, so they work from the same fit.
 */
#include "host/host_platform.h"
#include "host/host_queue.h"

void host_set_scale_mode(host_t* host, int32_t mode)
{
    if (mode == host->scale_mode)
        return;
    // Stored before the pointer is queued, so that a conversion made for that event already uses
    // the new mode.
    host->scale_mode = mode;
    // Screens that map the pointer into their buffer need the position again
    // under the new fit rectangle.
    host_queue_pointer(host, host_pointer_x(host), host_pointer_y(host));
    quadview_set_scale_mode(&host->presenter, mode);
}

// Fullscreen uses the stored size, while a window is asked on each call, so a resize counts from
// the next conversion.
static void host_fit_area(host_t* host, int32_t* w, int32_t* h)
{
    if (host->fullscreen) {
        *w = host->fullscreen_width;
        *h = host->fullscreen_height;
    } else {
        host_platform_client_size(host, w, h);
    }
}

void host_window_to_pixels(host_t* host, int32_t bw, int32_t bh, int32_t* x, int32_t* y)
{
    int32_t w, h;
    host_fit_area(host, &w, &h);
    host_fit_window_to_pixels(host->scale_mode, w, h, bw, bh, x, y);
}

void host_pixels_to_window(host_t* host, int32_t bw, int32_t bh, int32_t* x, int32_t* y)
{
    int32_t w, h;
    host_fit_area(host, &w, &h);
    host_fit_pixels_to_window(host->scale_mode, w, h, bw, bh, x, y);
}

void host_confine_pointer(host_t* host, int32_t x, int32_t y, int32_t width, int32_t height)
{
    host->clip_active = 1;
    host->clip_rect[0] = x;
    host->clip_rect[1] = y;
    // The last two entries are edges, not sizes: x 10 with width 100 stores 110.
    host->clip_rect[2] = x + width;
    host->clip_rect[3] = y + height;
    host_platform_apply_confinement(host);
}

void host_release_pointer(host_t* host)
{
    host->clip_active = 0;
    host_platform_release_confinement(host);
}

const host_monitor_t* host_monitors(host_t* host, int32_t* count)
{
    *count = host->monitor_count;
    return host->monitors;
}
