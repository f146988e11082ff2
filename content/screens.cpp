// The menu's still screens: the Plinkur language choice (three pictures),
// the not-dead-yet notice and the instructions page.
#include <math.h>
#include <string.h>

#include "content/content_gen.h"
#include "content/text8.h"

// Covers the whole picture with opaque pixels, so it must come before other drawing. The height
// must be at least 2, because the gradient divides by h - 1. All stars draw from one stream in the
// order x, y, brightness, so an extra draw would move every star after it.
static void screens_starfield(cimg_t* img, col_t top, col_t bottom, uint32_t seed, int stars)
{
    for (int y = 0; y < img->h; y++)
        for (int x = 0; x < img->w; x++)
            cimg_put(img, x, y, col_lerp(top, bottom, (float)y / (img->h - 1)), 255);
    rng_t r = rng_make(seed);
    for (int i = 0; i < stars; i++) {
        int x = rng_range(&r, img->w), y = rng_range(&r, img->h);
        // Brightness is 90..255. Blue lies halfway from there to 255, so the faintest star is 90,
        // 90, 172 and looks bluish.
        int b = 90 + rng_range(&r, 166);
        cimg_set(img, x, y, b, b, b + (255 - b) / 2, 255);
        if (b > 230) {
            cimg_blend(img, x - 1, y, b, b, 255, 90);
            cimg_blend(img, x + 1, y, b, b, 255, 90);
            cimg_blend(img, x, y - 1, b, b, 255, 90);
            cimg_blend(img, x, y + 1, b, b, 255, 90);
        }
    }
}

static void screens_copper_bar(cimg_t* img, int y0, int h, col_t c)
{
    for (int y = 0; y < h; y++) {
        // Half a sine wave, sampled at row centres so that the bar is symmetric. With h = 10 the
        // outer rows get k = 0.16 and the middle ones 0.99, going from a quarter of the colour to
        // a paler tint of it.
        float k = sinf((y + 0.5f) / h * 3.14159f);
        col_t cc = col_lerp(col_scale(c, 0.25f), col_lerp(c, col_make(1, 1, 1), 0.4f), k);
        for (int x = 0; x < img->w; x++)
            cimg_put(img, x, y0 + y, cc, 255);
    }
}

static void screens_panel(cimg_t* img, int x0, int y0, int w, int h, bool lit, bool swedish)
{
    // A flag card: blue with a yellow cross, or white with a red cross.
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            float cov = shape_round_rect(x + 0.5f, y + 0.5f, 0, 0, (float)w, (float)h, 10);
            if (cov <= 0)
                continue;
            col_t c;
            if (swedish) {
                // On a 140 by 90 card the upright starts near column 42, left of the middle, and
                // both arms are 18 pixels thick because both widths derive from h.
                bool cross = (x >= w * 0.3f && x < w * 0.3f + h * 0.2f) || (y >= h * 0.4f && y < h * 0.6f);
                c = cross ? col_hex(0xFFD020) : col_hex(0x1050C0);
            } else {
                bool cross = fabsf(x - w * 0.5f) < h * 0.1f || fabsf(y - h * 0.5f) < h * 0.1f;
                c = cross ? col_hex(0xD02028) : col_hex(0xF4F4F4);
            }
            float shade = 1.0f - 0.35f * y / h + 0.15f * sinf(x * 0.08f + y * 0.03f);
            c = col_scale(c, shade);
            // An unlit card is darkened to 0.35 and then moved 30% toward a dark blue, so its flag
            // still shows but recedes beside a lit one.
            if (!lit)
                c = col_lerp(col_scale(c, 0.35f), col_make(0.1f, 0.1f, 0.15f), 0.3f);
            cimg_mix(img, x0 + x, y0 + y, c, cov);
        }
    col_t rim = lit ? col_hex(0xFFFFFF) : col_hex(0x404860);
    // The rim runs only above and below, with one row left free next to the card. For y0 = 130 and
    // h = 90 it lies on rows 128 and 221, and a lit card adds two more rows outward on each side.
    for (int i = 0; i < (lit ? 3 : 1); i++)
        for (int x = 0; x < w; x++) {
            cimg_put(img, x0 + x, y0 - 2 - i, rim, 255);
            cimg_put(img, x0 + x, y0 + h + 1 + i, rim, 255);
        }
}

// One layout serves all three pictures. With which = 0 neither card is lit and the text asks for a
// choice; 1 and 2 light one card and its label and change the prompt to that language.
static void screens_plinkur(content_ctx_t* c, int which) // 0 choice, 1 English, 2 Swedish
{
    cimg_t img = cimg_create(420, 300);
    screens_starfield(&img, col_hex(0x060418), col_hex(0x281040), 4242, 220);
    screens_copper_bar(&img, 8, 10, col_hex(0x40A0FF));
    screens_copper_bar(&img, 282, 10, col_hex(0xFF6020));
    // The close stops at 0.45, 0.5 and 0.55 squeeze a dark line into the middle of the ramp, like
    // the horizon in a chrome reflection.
    static const ramp_def_t face = {5, {0, 0.45f, 0.5f, 0.55f, 1}, {0xFFF0A0, 0xFFA020, 0x802000, 0xFF6040, 0xFFD0A0}};
    text8_fancy(&img, 210, 28, "PLINKUR", 6.0f, &face, 4, 0xFF4020, 6);
    bool eng = which == 1, swe = which == 2;
    screens_panel(&img, 48, 130, 140, 90, swe, true);
    screens_panel(&img, 232, 130, 140, 90, eng, false);
    col_t hi = col_hex(0xFFFFFF), mid = col_hex(0xFFD060), dim = col_hex(0x606880);
    text8_center(&img, 118, 232, "SVENSKA", 2, swe ? hi : dim, swe ? mid : dim, true);
    text8_center(&img, 302, 232, "ENGLISH", 2, eng ? hi : dim, eng ? mid : dim, true);
    if (which == 0) {
        text8_center(&img, 210, 108, "CHOOSE YOUR LANGUAGE", 1, hi, col_hex(0x80C0FF), true);
        text8_center(&img, 210, 262, "LEFT OR RIGHT, THEN SPACE", 1, dim, dim, false);
    } else {
        text8_center(&img, 210, 108, eng ? "ENGLISH VERSION" : "SVENSK VERSION", 1, hi, col_hex(0x80C0FF), true);
        // \xD6 is the Latin-1 byte for an O with two dots. The escape ends at the R because that
        // is no hex digit; a following A to F would be read as part of it.
        text8_center(&img, 210, 262, eng ? "PRESS SPACE TO PLAY" : "TRYCK MELLANSLAG F\xD6R ATT SPELA", 1, mid, mid,
                     false);
    }
    // Indexed by which, so the order must follow its values.
    const char* names[3] = {"plinkur_lang.png", "plinkur_eng.png", "plinkur_swe.png"};
    content_emit(c, c->tree + "/data/plinkur/" + names[which], &img, 210);
    cimg_destroy(&img);
}

static void screens_notdeadyet(content_ctx_t* c)
{
    cimg_t img = cimg_create(420, 300);
    screens_starfield(&img, col_hex(0x000000), col_hex(0x100818), 777, 160);
    // Checkerboard floor fading into the distance.
    for (int y = 190; y < 300; y++)
        for (int x = 0; x < 420; x++) {
            // d grows from 0.08 at row 190 to 0.99 at the bottom, and its inverse z is the
            // distance, from 12 to about 1. A square is 30 / z pixels wide, so 2.5 at the back and
            // nearly 30 in front.
            float d = (y - 180) / 120.0f, z = 1 / d;
            int k = ((int)floorf((x - 210) * z / 30) + (int)floorf(z * 3)) & 1;
            col_t cc = k ? col_hex(0x6020A0) : col_hex(0x180830);
            // The floor starts at an eighth of its strength and is solid from about row 260, so it
            // has no hard far edge. The text lines are drawn later because they overlap it.
            cimg_mix(&img, x, y, cc, clampf(d * 1.5f, 0, 1));
        }
    static const ramp_def_t face = {5, {0, 0.45f, 0.5f, 0.55f, 1}, {0xE0FFE0, 0x40E060, 0x084010, 0x60FF80, 0xD0FFD0}};
    text8_fancy(&img, 210, 40, "NOT DEAD", 5.5f, &face, 4, 0x20FF40, 6);
    text8_fancy(&img, 210, 110, "YET!", 5.5f, &face, 4, 0x20FF40, 6);
    col_t w = col_hex(0xFFFFFF), y2 = col_hex(0xFFC040);
    text8_center(&img, 210, 186, "MORVANE IS STILL ALIVE AND KICKING.", 1, w, y2, true);
    text8_center(&img, 210, 200, "A NEW PRODUCTION IS ON ITS WAY.", 1, w, y2, true);
    text8_center(&img, 210, 214, "STAY TUNED!", 1, w, y2, true);
    text8_center(&img, 210, 272, "PRESS SPACE TO RETURN", 1, col_hex(0xA0A8C0), col_hex(0xA0A8C0), false);
    content_emit(c, c->tree + "/data/notdeadyet.png", &img, 210);
    cimg_destroy(&img);
}

static void screens_instructions(content_ctx_t* c)
{
    cimg_t img = cimg_create(420, 300);
    screens_starfield(&img, col_hex(0x081030), col_hex(0x300818), 99, 120);
    screens_copper_bar(&img, 70, 6, col_hex(0xFF40C0));
    static const ramp_def_t face = {5, {0, 0.45f, 0.5f, 0.55f, 1}, {0xFFFFFF, 0x80C0FF, 0x102060, 0x80A0FF, 0xE0F0FF}};
    text8_fancy(&img, 210, 16, "HOW TO", 5.0f, &face, 3, 0x4080FF, 5);
    struct {
        const char *key, *what;
    } rows[] = {
        {"LEFT / RIGHT", "CHOOSE A PRODUCTION"},
        {"RETURN, SPACE", "START IT"},
        {"TAB", "TELEVISION OR PLAIN"},
        {"PAGE UP / DOWN", "CHANGE THE MUSIC"},
        {"L", "NEXT LOGO"},
        {"ESCAPE", "LEAVE THE ANTHOLOGY"},
    };
    int y = 96;
    // Six rows 20 apart put the last at y = 196. One more would fit at 216; after that they run
    // into the lines at 236.
    for (auto& r : rows) {
        text8_draw(&img, 40, y, r.key, 1, col_hex(0xFFE080), col_hex(0xFF8020), true);
        text8_draw(&img, 200, y, r.what, 1, col_hex(0xFFFFFF), col_hex(0x80D0FF), true);
        y += 20;
    }
    text8_center(&img, 210, 236, "INSIDE A PRODUCTION, THE EMULATOR", 1, col_hex(0xC0C8E0), col_hex(0xC0C8E0), false);
    text8_center(&img, 210, 248, "KEYS APPLY. CLOSE IT TO COME BACK.", 1, col_hex(0xC0C8E0), col_hex(0xC0C8E0), false);
    text8_center(&img, 210, 276, "PRESS RETURN TWICE TO READ THIS AGAIN", 1, col_hex(0x8090B0), col_hex(0x8090B0),
                 false);
    content_emit(c, c->tree + "/data/instructions.png", &img, 210);
    cimg_destroy(&img);
}

// Each screen creates and destroys its own picture and seeds its own stars, so the order of these
// calls does not change the images.
void content_make_screens(content_ctx_t* c)
{
    for (int i = 0; i < 3; i++)
        screens_plinkur(c, i);
    screens_notdeadyet(c);
    screens_instructions(c);
}
