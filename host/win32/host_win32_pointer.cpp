// Win32 backend: the pointer image (read from the system arrow at start),
// pointer position and confinement.
#include <stdlib.h>
#include <string.h>

#include "host/host_arrow.h"
#include "host/win32/host_win32.h"

// Applies to the bitmap's full height, so a monochrome arrow, which stacks two masks, can show at
// most 128 rows. It also bounds the buffer at 256 * 256 * 4 bytes.
enum { HOST_WIN32_MAX_ARROW_SIDE = 256 };

// Pixel-buffer words are 0xAABBGGRR, DIB words 0xAARRGGBB: swap red and blue.
static uint32_t host_win32_swap_red_blue(uint32_t pixel)
{
    // 0xFF112233 becomes 0xFF332211; alpha and green stay put. Applying it twice restores the
    // pixel, so the same function serves for reading the arrow and for building a pointer.
    return (pixel & 0xFF00FF00u) | ((pixel & 0xFFu) << 16) | ((pixel >> 16) & 0xFFu);
}

// Reads the system arrow into pixel-buffer order; false when any step fails.
static bool host_win32_read_arrow(uint32_t** pixels, int32_t* width, int32_t* height, int32_t* hot_x, int32_t* hot_y)
{
    HCURSOR arrow = LoadCursorA(nullptr, (LPCSTR)IDC_ARROW);
    ICONINFO info;
    memset(&info, 0, sizeof info);
    // GetIconInfo creates copies of the bitmaps, which this function must delete on every path
    // after this point. The arrow itself is shared by the system and is not destroyed.
    if (!arrow || !GetIconInfo(arrow, &info))
        return false;
    bool ok = false;
    const bool monochrome = info.hbmColor == nullptr;
    HBITMAP source = monochrome ? info.hbmMask : info.hbmColor;
    BITMAP bm;
    uint32_t* rows = nullptr;
    if (source && GetObjectA(source, sizeof bm, &bm) == sizeof bm && bm.bmWidth > 0 && bm.bmHeight > 0 &&
        bm.bmWidth <= HOST_WIN32_MAX_ARROW_SIDE && bm.bmHeight <= HOST_WIN32_MAX_ARROW_SIDE &&
        (!monochrome || bm.bmHeight >= 2)) {
        const int32_t w = bm.bmWidth, full_h = bm.bmHeight;
        // Without a colour bitmap the mask holds two pictures, the AND mask above the XOR mask. A
        // 32 by 64 mask therefore yields a 32 by 32 image.
        const int32_t h = monochrome ? full_h / 2 : full_h;
        rows = (uint32_t*)calloc((size_t)w * (size_t)full_h, 4);
        BITMAPINFO bi;
        memset(&bi, 0, sizeof bi);
        bi.bmiHeader.biSize = sizeof bi.bmiHeader;
        bi.bmiHeader.biWidth = w;
        bi.bmiHeader.biHeight = -full_h; // top-down
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = 32;
        bi.bmiHeader.biCompression = BI_RGB;
        HDC screen = GetDC(nullptr);
        const int got = rows ? GetDIBits(screen, source, 0, (UINT)full_h, rows, &bi, DIB_RGB_COLORS) : 0;
        ReleaseDC(nullptr, screen);
        // GetDIBits returns the number of rows it copied; a partial copy is refused, and so is the
        // 0 that stands for a failed allocation.
        uint32_t* image = got >= full_h ? (uint32_t*)calloc((size_t)w * (size_t)h, 4) : nullptr;
        if (image) {
            for (int32_t y = 0; y < h; ++y)
                for (int32_t x = 0; x < w; ++x) {
                    const uint32_t pixel = rows[y * w + x];
                    if (monochrome) {
                        const uint32_t grey = rows[(y + h) * w + x] & 0xFFu;
                        // A black AND pixel marks the arrow's own area and becomes opaque, with
                        // its shade taken from the XOR mask h rows further down. Black over white
                        // gives 0xFFFFFFFF, black over black 0xFF000000, and a white AND pixel
                        // gets alpha 0.
                        const uint32_t alpha = (pixel & 0xFFFFFFu) == 0 ? 0xFF000000u : 0;
                        image[y * w + x] = alpha | grey << 16 | grey << 8 | grey;
                    } else {
                        image[y * w + x] = host_win32_swap_red_blue(pixel);
                    }
                }
            *pixels = image;
            *width = w;
            *height = h;
            *hot_x = (int32_t)info.xHotspot;
            *hot_y = (int32_t)info.yHotspot;
            // The outputs are written only on success; the caller then owns the image and has to
            // free it.
            ok = true;
        }
    }
    free(rows);
    if (info.hbmColor)
        DeleteObject(info.hbmColor);
    if (info.hbmMask)
        DeleteObject(info.hbmMask);
    return ok;
}

// Runs before the window is opened, so that the window class can take p->pointer_image as its
// cursor. If the system arrow cannot be read, the built-in one is used with its hot spot at 0, 0.
// Either pixel array may go afterwards, because the pointer is built from a copy.
void host_win32_load_system_arrow(host_t* host)
{
    uint32_t* pixels = nullptr;
    int32_t w = 0, h = 0, hx = 0, hy = 0;
    if (host_win32_read_arrow(&pixels, &w, &h, &hx, &hy)) {
        host_set_pointer_image(host, w, h, pixels, hx, hy);
        free(pixels);
        return;
    }
    uint32_t arrow[HOST_ARROW_WIDTH * HOST_ARROW_HEIGHT];
    host_arrow_pixels(arrow);
    host_set_pointer_image(host, HOST_ARROW_WIDTH, HOST_ARROW_HEIGHT, arrow, 0, 0);
}

// A square pointer with the image in its top-left corner. The mask is made
// transparent wherever alpha is low, so that a system that draws the pointer
// through its mask (an image with no alpha at all) shows nothing there too.
static HCURSOR host_win32_make_pointer(int32_t w, int32_t h, const uint32_t* pixels, int32_t hot_x, int32_t hot_y)
{
    // A 12 by 19 image gets a 19 by 19 pointer, and the 7 extra columns stay transparent.
    const int32_t side = w > h ? w : h;
    BITMAPV5HEADER header;
    memset(&header, 0, sizeof header);
    header.bV5Size = sizeof header;
    header.bV5Width = side;
    header.bV5Height = -side; // top-down
    header.bV5Planes = 1;
    header.bV5BitCount = 32;
    header.bV5Compression = BI_BITFIELDS;
    header.bV5RedMask = 0x00FF0000u;
    header.bV5GreenMask = 0x0000FF00u;
    header.bV5BlueMask = 0x000000FFu;
    header.bV5AlphaMask = 0xFF000000u;
    void* bits = nullptr;
    HDC screen = GetDC(nullptr);
    HBITMAP colour = CreateDIBSection(screen, (BITMAPINFO*)&header, DIB_RGB_COLORS, &bits, nullptr, 0);
    ReleaseDC(nullptr, screen);
    if (!colour || !bits) {
        if (colour)
            DeleteObject(colour);
        return nullptr;
    }
    uint32_t* out = (uint32_t*)bits;
    memset(out, 0, (size_t)side * (size_t)side * 4);
    // The width is rounded up to whole 16-bit words: side 19 gives 34 / 16 = 2 words or 4 bytes,
    // and side 33 gives 3 words or 6 bytes.
    const int32_t mask_stride = (side + 15) / 16 * 2; // monochrome rows are WORD-aligned
    uint8_t* mask_bits = (uint8_t*)calloc((size_t)mask_stride * (size_t)side, 1);
    if (!mask_bits) {
        DeleteObject(colour);
        return nullptr;
    }
    for (int32_t y = 0; y < side; ++y)
        for (int32_t x = 0; x < side; ++x) {
            // Positions outside the image count as pixel 0, so their alpha is low and the test
            // below sets their mask bit too.
            const uint32_t pixel = (x < w && y < h) ? pixels[y * w + x] : 0;
            out[y * side + x] = host_win32_swap_red_blue(pixel);
            // The leftmost pixel is the highest bit of its byte. For x = 10 that is byte 1 and bit
            // 0x80 >> 2 = 0x20.
            if ((pixel >> 24) < 0x80u)
                mask_bits[y * mask_stride + x / 8] |= (uint8_t)(0x80u >> (x % 8));
        }
    HBITMAP mask = CreateBitmap(side, side, 1, 1, mask_bits);
    free(mask_bits);
    HCURSOR pointer = nullptr;
    if (mask) {
        ICONINFO info;
        memset(&info, 0, sizeof info);
        info.fIcon = FALSE;
        info.xHotspot = (DWORD)hot_x;
        info.yHotspot = (DWORD)hot_y;
        info.hbmMask = mask;
        info.hbmColor = colour;
        // CreateIconIndirect copies both bitmaps, so they are deleted here whether or not it
        // succeeds.
        pointer = (HCURSOR)CreateIconIndirect(&info);
        DeleteObject(mask);
    }
    DeleteObject(colour);
    return pointer;
}

// Null pixels or an empty size leave no pointer image, which hides the pointer over the client
// area, as WM_SETCURSOR then sets null as well. The hot spot is given in image pixels.
void host_set_pointer_image(host_t* host, int32_t width, int32_t height, const uint32_t* pixels, int32_t hot_x,
                            int32_t hot_y)
{
    host_platform_t* p = host->platform;
    HCURSOR old = p->pointer_image;
    p->pointer_image = nullptr;
    if (pixels && width > 0 && height > 0)
        p->pointer_image = host_win32_make_pointer(width, height, pixels, hot_x, hot_y);
    ShowCursor(FALSE);
    SetCursor(p->pointer_image);
    ShowCursor(TRUE);
    // Destroyed only once it is no longer the current pointer.
    if (old)
        DestroyCursor(old);
}

// ---- Position and confinement --------------------------------------------------

void host_set_pointer_pos(host_t* host, int32_t x, int32_t y)
{
    POINT point = {x, y};
    // Windows moves the pointer in screen coordinates, so without a window to convert from, the
    // request is dropped.
    if (host->platform->window && ClientToScreen(host->platform->window, &point))
        SetCursorPos(point.x, point.y);
}

// Without a window the position stays in screen coordinates.
static POINT host_win32_pointer_client(host_t* host)
{
    POINT point = {0, 0};
    if (GetCursorPos(&point) && host->platform->window)
        ScreenToClient(host->platform->window, &point);
    return point;
}

// This and host_pointer_y each ask the system anew, so a pair of calls can straddle a movement.
int32_t host_pointer_x(host_t* host)
{
    return host_win32_pointer_client(host).x;
}
int32_t host_pointer_y(host_t* host)
{
    return host_win32_pointer_client(host).y;
}

// clip_rect holds left, top, right and bottom in client pixels, while ClipCursor works in screen
// pixels. The result is therefore tied to the window's present place and has to be applied again
// after a move. Returning early leaves an existing clip area as it is.
void host_platform_apply_confinement(host_t* host)
{
    HWND window = host->platform->window;
    if (!host->clip_active || !window)
        return;
    POINT corners[2] = {{host->clip_rect[0], host->clip_rect[1]}, {host->clip_rect[2], host->clip_rect[3]}};
    ClientToScreen(window, &corners[0]);
    ClientToScreen(window, &corners[1]);
    RECT r = {corners[0].x, corners[0].y, corners[1].x, corners[1].y};
    ClipCursor(&r);
}

// Leaves clip_active and clip_rect alone, so that host_platform_apply_confinement can restore the
// same area when the program becomes active again.
void host_platform_release_confinement(host_t*)
{
    ClipCursor(nullptr);
}
