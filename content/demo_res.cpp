// The anniversary demo's pictures: zooming logo, title, bubbles, the sun
// background and the program icon (the photographs live in photos.cpp).
#include <math.h>
#include <stdlib.h>
#include <string.h>

#include "content/content_gen.h"
#include "content/logo_style.h"
#include "content/photos.h"
#include "content/quant.h"
#include "content/text8.h"

static const uint32_t demo_keep_black[] = {0x000000};

// Logo cards are drawn on black, which the demo skips; logo pixels must not be black.
static void demo_flatten_on_black(cimg_t* img)
{
    for (int i = 0; i < img->w * img->h; i++) {
        uint8_t* p = img->px + i * 4;
        int a = p[3];
        // Alpha below 96 becomes pure black, the rest fully opaque in its own colour. Logo pixels
        // that are nearly black are lifted so they are not skipped: 3, 3, 3 at alpha 200 turns
        // into 6, 6, 12.
        if (a < 96)
            p[0] = p[1] = p[2] = 0;
        else if (p[0] < 6 && p[1] < 6 && p[2] < 6) {
            p[0] = 6;
            p[1] = 6;
            p[2] = 12;
        }
        p[3] = 255;
    }
}

static void demo_logo(content_ctx_t* c)
{
    static const ramp_def_t face = {
        6, {0, 0.45f, 0.5f, 0.55f, 0.8f, 1}, {0x3050E0, 0xC0E8FF, 0xFFFFFF, 0x602080, 0xE060C0, 0xFFD0F0}};
    logo_style_t s = logo_chrome("MORVANE", 5.2f, 4.6f, &face, 3, 0x6040C0, 0x180830);
    s.type.spacing = 1.2f;
    s.bevel = 2;
    s.outline = 1.5f;
    s.outline_rgb = 0x0A0A18;
    cimg_t g = logo_render(&s);
    cimg_t out = cimg_create(286, 42);
    // Centres the logo on the card; if it were larger, the negative offset would make cimg_over
    // crop both sides about equally.
    cimg_over(&out, &g, (286 - g.w) / 2, (42 - g.h) / 2);
    demo_flatten_on_black(&out);
    // Reduction comes after flattening, which changes colours, and before writing, since the
    // paletted writer refuses more than 256.
    quant_reduce(&out, 256, demo_keep_black, 1);
    content_emit_paletted(c, c->demo + "/127.png", &out, 286);
    cimg_destroy(&g);
    cimg_destroy(&out);
}

static void demo_title(content_ctx_t* c)
{
    // White lettering on black, as a plain title card.
    cimg_t img = cimg_create(320, 200);
    cimg_fill(&img, 0xFF000000u);
    logo_style_t s;
    // Zeroed first, so each style field not set below is 0.
    memset(&s, 0, sizeof s);
    s.type = typeset_default("MORVANE", 3.4f, 4.2f);
    s.type.display_face = true;
    s.type.roundness = 0.2f;
    s.type.margin = 0;
    s.fill = LOGO_FILL_RAMP;
    static const ramp_def_t face = {2, {0, 1}, {0xFFFFFF, 0xE0E0E0}};
    s.ramp = ramp_make(&face);
    s.bevel = 2;
    s.bevel_light = 0.35f;
    cimg_t g = logo_render(&s);
    cimg_over(&img, &g, (320 - g.w) / 2, 40);
    col_t white = col_hex(0xFFFFFF), grey = col_hex(0xC8C8C8);
    text8_center(&img, 160, 108, "15TH ANNIVERSARY", 1, white, white, false);
    text8_center(&img, 160, 124, "1987 - 2002", 1, grey, grey, false);
    // A one-pixel rule from x = 60 to 259, centred on the same x = 160 as the text.
    for (int x = 60; x < 260; x++)
        cimg_set(&img, x, 100, 255, 255, 255, 255);
    text8_center(&img, 160, 178, "PRESS SPACE", 1, grey, grey, false);
    for (int i = 0; i < 320 * 200; i++)
        img.px[i * 4 + 3] = 255;
    content_emit(c, c->demo + "/141.png", &img, 320);
    cimg_destroy(&g);
    cimg_destroy(&img);
}

static void demo_bubble(content_ctx_t* c, int id, int size, float hue)
{
    // A soap bubble: see-through middle (black is the demo's transparency),
    // an iridescent rim and two window highlights.
    const int ss = 4;
    // Drawn at four times the size and averaged down at the end, which smooths the edge.
    cimg_t big = cimg_create(size * ss, size * ss);
    // The rim stays 0.6 final pixels inside the picture: size 35 is drawn 140 wide with r = 70 -
    // 2.4 = 67.6. From here on d is 0 at the centre and 1 at the rim.
    float r = size * ss * 0.5f - ss * 0.6f, cx = size * ss * 0.5f, cy = size * ss * 0.5f;
    for (int y = 0; y < big.h; y++)
        for (int x = 0; x < big.w; x++) {
            float dx = (x + 0.5f - cx) / r, dy = (y + 0.5f - cy) / r, d = sqrtf(dx * dx + dy * dy);
            if (d > 1)
                continue;
            // The sixth power keeps the middle dark: at d = 0.5 rim is about 0.016 and brightness
            // 0.13, while at d = 1 it is full.
            float rim = powf(d, 6.0f);
            float ang = atan2f(dy, dx);
            // The angle enters as a sine of twice its value, so the hue meets itself where atan2f
            // jumps from pi to -pi. col_hsv wraps hues beyond 1.
            col_t film = col_hsv(hue + 0.25f * sinf(ang * 2 + d * 3) + d * 0.3f, 0.55f, 1.0f);
            col_t col = col_scale(film, 0.12f + 0.88f * rim);
            // Two soft spots: a larger one at the upper left, and a smaller one at half strength
            // at the lower right. The sum can pass 1, and cimg_put clamps it.
            float h1 = expf(-((dx + 0.38f) * (dx + 0.38f) + (dy + 0.42f) * (dy + 0.42f)) * 40);
            float h2 = expf(-((dx - 0.45f) * (dx - 0.45f) + (dy - 0.5f) * (dy - 0.5f)) * 90) * 0.5f;
            col = col_add(col, col_make(h1 + h2, h1 + h2, h1 + h2));
            cimg_put(&big, x, y, col, 255);
        }
    cimg_t img = cimg_downscale(&big, ss);
    for (int i = 0; i < img.w * img.h; i++) {
        uint8_t* p = img.px + i * 4;
        int a = p[3];
        // Multiplying by coverage blends the edge into black, which has to happen before alpha is
        // overwritten with 255 below.
        for (int k = 0; k < 3; k++)
            p[k] = (uint8_t)(p[k] * a / 255);
        // Dim middle pixels vanish (transparent) rather than darken the scene.
        if (p[0] + p[1] + p[2] < 40)
            p[0] = p[1] = p[2] = 0;
        p[3] = 255;
    }
    content_emit(c, c->demo + "/" + std::to_string(id) + ".png", &img, 70);
    cimg_destroy(&big);
    cimg_destroy(&img);
}

static void demo_sun(content_ctx_t* c)
{
    cimg_t img = cimg_create(320, 200);
    const float cx = 160, cy = 100, pi = 3.14159265f;
    for (int y = 0; y < 200; y++)
        for (int x = 0; x < 320; x++) {
            float acc = 0;
            for (int s = 0; s < 4; s++) {
                // The two bits of s pick the quarter points 0.25 and 0.75 across and down, giving
                // four samples per pixel, averaged later by acc / 4.
                float px = x + ((s & 1) + 0.5f) / 2 - cx, py = y + ((s >> 1) + 0.5f) / 2 - cy;
                float d = sqrtf(px * px + py * py), a = atan2f(py, px);
                float v = 0.035f + 0.02f * (1 - clampf(d / 190, 0, 1));
                // Sixteen rays, tapering and fading with distance.
                // Wedges that narrow outward, with soft sides.
                float ray = cosf(a * 16);
                // This is a threshold on the cosine, not a width: it climbs from 0.45 to 0.85 by
                // distance 170, so less of each peak passes and the ray narrows.
                float width = 0.45f + 0.4f * clampf(d / 170, 0, 1);
                if (d > 30)
                    v += 0.12f * smoothstepf(width, width + 0.08f, ray) * (1 - clampf((d - 30) / 220, 0, 1));
                // The disc overrides the value, falling from 0.26 at the centre to 0.21 at radius
                // 30. The next three pixels get at least 0.16 as a halo.
                if (d < 30)
                    v = 0.26f - 0.05f * (d / 30);
                else if (d < 33)
                    v = fmaxf(v, 0.16f);
                acc += v;
            }
            // Grain: a change of 1 in the noise shifts the grey by about 3 of 255 levels.
            float n = noise_value(x / 3.0f, y / 3.0f, 4096, 233) - 0.5f;
            int g = col_byte(acc / 4 + n * 0.012f);
            cimg_set(&img, x, y, g, g, g, 255);
        }
    (void)pi;
    content_emit(c, c->demo + "/233.png", &img, 320);
    cimg_destroy(&img);
}

static void demo_put16(std::string& o, unsigned v)
{
    // Low byte first, as the icon format wants: 0x0140 becomes 40 01.
    o += (char)(v & 255);
    o += (char)((v >> 8) & 255);
}
static void demo_put32(std::string& o, unsigned v)
{
    demo_put16(o, v & 0xFFFF);
    demo_put16(o, v >> 16);
}

// One icon image as a classic DIB: 32-bit BGRA rows bottom-up, then the
// 1-bit AND mask, so every Windows version and resource compiler reads it.
static std::string demo_icon_dib(const cimg_t* img)
{
    std::string o;
    // The image must be square, because the width also serves as the height.
    int n = img->w;
    demo_put32(o, 40);
    demo_put32(o, (unsigned)n);
    // An icon's header counts the colour rows and the mask rows together, hence twice the height.
    demo_put32(o, (unsigned)(2 * n));
    demo_put16(o, 1);
    demo_put16(o, 32);
    demo_put32(o, 0);
    // Mask rows are padded to four bytes: 16 pixels need two but take four, and 32 fill four
    // exactly.
    int mask_stride = ((n + 31) / 32) * 4;
    demo_put32(o, (unsigned)(n * n * 4 + mask_stride * n));
    demo_put32(o, 0);
    demo_put32(o, 0);
    demo_put32(o, 0);
    demo_put32(o, 0);
    for (int y = n - 1; y >= 0; y--)
        for (int x = 0; x < n; x++) {
            const uint8_t* p = cimg_at(img, x, y);
            o += (char)p[2];
            o += (char)p[1];
            o += (char)p[0];
            o += (char)p[3];
        }
    for (int y = n - 1; y >= 0; y--) {
        std::string row((size_t)mask_stride, '\0');
        // A set bit marks a see-through pixel, here alpha below 128. The leftmost pixel is the top
        // bit: x = 10 sets 0x20 in byte 1.
        for (int x = 0; x < n; x++)
            if (cimg_at(img, x, y)[3] < 128)
                row[x / 8] = (char)(row[x / 8] | (0x80 >> (x % 8)));
        o += row;
    }
    return o;
}

static void demo_icon(content_ctx_t* c)
{
    // The program icon: a chrome M on a blue tile, at 32 and 16 pixels.
    const int sizes[2] = {32, 16};
    std::string images[2];
    for (int k = 0; k < 2; k++) {
        int size = sizes[k];
        cimg_t img = cimg_create(size, size);
        float r = size * 0.47f;
        for (int y = 0; y < size; y++)
            for (int x = 0; x < size; x++) {
                // The tile reaches 0.47 of the size each way from the centre, so at 32 pixels it
                // spans 0.96 to 31.04.
                float cov = shape_round_rect(x + 0.5f, y + 0.5f, size * 0.5f - r, size * 0.5f - r, size * 0.5f + r,
                                             size * 0.5f + r, size * 0.2f);
                col_t col = col_lerp(col_hex(0x2040C0), col_hex(0x80D0FF), (float)y / size);
                if (cov > 0)
                    cimg_put(&img, x, y, col, (int)(cov * 255));
            }
        static const ramp_def_t face = {4, {0, 0.5f, 0.55f, 1}, {0xFFFFFF, 0xFFFFFF, 0xC08040, 0xFFE0A0}};
        logo_style_t s = logo_chrome("M", size / 11.0f, size / 11.0f, &face, 0, 0, 0); // flat: no extrusion
        s.outline = 1;
        s.outline_rgb = 0x000020;
        cimg_t m = logo_render(&s);
        cimg_over(&img, &m, (size - m.w) / 2, (size - m.h) / 2);
        images[k] = demo_icon_dib(&img);
        // Only the larger image is shown on the contact sheet.
        if (size == 32)
            sheet_add(c->sheet, "104.ico", &img, 64);
        cimg_destroy(&m);
        cimg_destroy(&img);
    }
    std::string ico;
    // Icon file header: a reserved zero, type 1 for icons, then the number of images.
    demo_put16(ico, 0);
    demo_put16(ico, 1);
    demo_put16(ico, 2);
    // Image data starts after the 6-byte header and two 16-byte entries, at 38. The 32-pixel image
    // takes 40 + 4096 + 128 = 4264 bytes, so the second starts at 4302.
    unsigned offset = 6 + 16 * 2;
    for (int k = 0; k < 2; k++) {
        // Width and height are one byte each, so sizes must stay below 256.
        ico += (char)sizes[k];
        ico += (char)sizes[k];
        ico += (char)0;
        ico += (char)0;
        demo_put16(ico, 1);
        demo_put16(ico, 32);
        demo_put32(ico, (unsigned)images[k].size());
        demo_put32(ico, offset);
        offset += (unsigned)images[k].size();
    }
    // Appended in the order of the entries, or the offsets written above would point at the wrong
    // image.
    for (auto& im : images)
        ico += im;
    content_emit_bytes(c, c->demo + "/104.ico", ico);
}

void content_make_demo(content_ctx_t* c)
{
    demo_logo(c);
    demo_title(c);
    demo_bubble(c, 201, 35, 0.55f);
    demo_bubble(c, 199, 26, 0.75f);
    demo_bubble(c, 198, 18, 0.15f);
    demo_sun(c);
    // Paired by position with the index given to photos_render: photo 0 becomes 220.png, photo 5
    // becomes 229.png. Reordering the list swaps the pictures.
    static const int ids[6] = {220, 225, 226, 227, 228, 229};
    for (int i = 0; i < 6; i++) {
        cimg_t p = photos_render(i);
        content_emit_grey(c, c->demo + "/" + std::to_string(ids[i]) + ".png", &p, 200);
        cimg_destroy(&p);
    }
    demo_icon(c);
}
