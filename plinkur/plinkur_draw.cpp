/*
 * Paints a whole frame in software: a picture of the still parts is made once, copied over the
 * screen each frame, and the moving parts are laid on top in back-to-front order. Colours are
 * handled as 0xRRGGBB and turned into the screen's byte order at the moment a pixel is written.
 * The view carries what must last from frame to frame, namely the background, the falling ball's
 * trail, the popup and the counting score, while the game record is just read. plinkur_view_init
 * has to run before the first plinkur_draw, which first brings the view up to date from the game's
 * events and then draws from it.
 */
#include "plinkur/plinkur_draw.h"

#include <math.h>
#include <stdio.h>
#include <string.h>

#include "content/font8.h"

// ---- Pixels ---------------------------------------------------------------------

static uint32_t plinkur_rgb(uint32_t rgb)
{
    // Swaps red and blue and sets the top byte to opaque: 0xFF8040 becomes 0xFF4080FF, whose
    // lowest byte is the red.
    return 0xFF000000u | ((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16);
}

// Moves each channel t/range of the way from a to b. The channels are signed so that a falling one
// works too: from 200 to 100 with t 1 of 3 gives 200 - 33 = 167. Keep t within 0..range and range
// above zero; beyond that a channel would spill into its neighbours or the division would fail.
static uint32_t plinkur_mix_rgb(uint32_t a, uint32_t b, int32_t t, int32_t range)
{
    uint32_t out = 0;
    for (int32_t shift = 0; shift < 24; shift += 8) {
        const int32_t ca = (int32_t)((a >> shift) & 0xFF), cb = (int32_t)((b >> shift) & 0xFF);
        out |= (uint32_t)(ca + (cb - ca) * t / range) << shift;
    }
    return out;
}

static void plinkur_put(uint32_t* screen, int32_t x, int32_t y, uint32_t rgb)
{
    // Callers may draw partly off the screen; this test is what keeps such pixels from being
    // written outside the buffer or wrapping onto the next row.
    if (x >= 0 && y >= 0 && x < PLINKUR_WIDTH && y < PLINKUR_HEIGHT)
        screen[y * PLINKUR_WIDTH + x] = plinkur_rgb(rgb);
}

// Lays rgb over the pixel with opacity alpha (0..256).
static void plinkur_blend(uint32_t* screen, int32_t x, int32_t y, uint32_t rgb, int32_t alpha)
{
    if (x < 0 || y < 0 || x >= PLINKUR_WIDTH || y >= PLINKUR_HEIGHT || alpha <= 0)
        return;
    uint32_t* p = &screen[y * PLINKUR_WIDTH + x];
    const uint32_t d = *p;
    // The stored pixel is turned back to 0xRRGGBB before mixing, since rgb comes in that order.
    // The result is opaque again, so blends can be stacked in sequence.
    const uint32_t under = ((d & 0xFF) << 16) | (d & 0xFF00) | ((d >> 16) & 0xFF);
    *p = plinkur_rgb(plinkur_mix_rgb(under, rgb, alpha > 256 ? 256 : alpha, 256));
}

// Clipped pixel by pixel in plinkur_blend, so the rectangle may hang over the screen's edge; a w
// or h of zero or less draws nothing. An alpha of 256 replaces what was there.
static void plinkur_fill(uint32_t* screen, int32_t x0, int32_t y0, int32_t w, int32_t h, uint32_t rgb, int32_t alpha)
{
    for (int32_t y = y0; y < y0 + h; ++y)
        for (int32_t x = x0; x < x0 + w; ++x)
            plinkur_blend(screen, x, y, rgb, alpha);
}

// A shaded sphere of radius r (in pixels) lit from the upper left; glow adds
// a soft halo of `halo` pixels.
static void plinkur_sphere(uint32_t* screen, int32_t cx, int32_t cy, float r, uint32_t dark, uint32_t light, float halo,
                           uint32_t halo_rgb)
{
    // Two spare pixels make up for the cut to a whole number and leave room for the softened rim.
    const int32_t reach = (int32_t)(r + halo) + 2;
    for (int32_t y = -reach; y <= reach; ++y)
        for (int32_t x = -reach; x <= reach; ++x) {
            const float fx = (float)x + 0.5f - 0.5f, fy = (float)y;
            const float d = sqrtf(fx * fx + fy * fy);
            if (d > r + 0.5f) {
                // The halo starts at 110 of 256 by the rim and fades to nothing at r + halo.
                // Testing halo first also keeps the division away from zero.
                if (halo > 0 && d < r + halo)
                    plinkur_blend(screen, cx + x, cy + y, halo_rgb, (int32_t)(110.0f * (1.0f - (d - r) / halo)));
                continue;
            }
            // Light from the upper left, a bright spot near it.
            const float lx = (fx + r * 0.4f) / r, ly = (fy + r * 0.45f) / r;
            // Brightness falls with the distance from a point 0.4 r left of and 0.45 r above the
            // centre. At the centre itself that distance is about 0.602, so l is 0.579 and t is
            // 148 of 256. Far from the light l goes negative, hence the clamp below.
            const float l = 1.0f - sqrtf(lx * lx + ly * ly) * 0.7f;
            int32_t t = (int32_t)(l * 256.0f);
            t = t < 0 ? 0 : t > 256 ? 256 : t;
            uint32_t c = plinkur_mix_rgb(dark, light, t, 256);
            // The white spot covers about a quarter of the radius around the light point, as the
            // square root of 0.06 is 0.245.
            if (lx * lx + ly * ly < 0.06f)
                c = 0xFFFFFF;
            // Softens the rim over one pixel: full cover at r - 0.5 from the centre, half at r,
            // none at r + 0.5.
            const int32_t edge = (int32_t)((r + 0.5f - d) * 256.0f);
            plinkur_blend(screen, cx + x, cy + y, c, edge > 256 ? 256 : edge);
        }
}

// ---- Text ------------------------------------------------------------------------

int32_t plinkur_text_width(const char* text, int32_t scale)
{
    // Counts every byte, even one without a glyph, because plinkur_draw_text moves its pen past
    // those as well. The two must agree or centred text would sit off its middle.
    return (int32_t)strlen(text) * 8 * scale;
}

// Stops at the first byte the font lacks. An empty text passes.
int32_t plinkur_text_drawable(const char* text)
{
    uint8_t rows[8];
    for (const char* p = text; *p; ++p)
        if (!font8_rows((unsigned char)*p, rows))
            return 0;
    return 1;
}

void plinkur_draw_text(uint32_t* screen, int32_t x, int32_t y, const char* text, int32_t scale, uint32_t top,
                       uint32_t bottom, int32_t shadow)
{
    // The shadow of the whole text is laid down before the first letter, so no letter is darkened
    // by a neighbour's shadow. Without a shadow the loop starts at the second pass.
    for (int32_t pass = shadow ? 0 : 1; pass < 2; ++pass) {
        const int32_t off = pass == 0 ? scale : 0;
        int32_t pen = x;
        for (const char* p = text; *p; ++p, pen += 8 * scale) {
            uint8_t rows[8];
            // The cast keeps bytes above 127 from turning negative where char is signed. Skipping
            // still advances the pen, leaving a gap of one glyph.
            if (!font8_rows((unsigned char)*p, rows))
                continue;
            for (int32_t gy = 0; gy < 8; ++gy)
                for (int32_t gx = 0; gx < 8; ++gx) {
                    if (!font8_pixel(rows, gx, gy))
                        continue;
                    for (int32_t j = 0; j < scale; ++j) {
                        // The gradient runs over the scaled rows, not the glyph's eight: at scale
                        // 2 there are 16 rows numbered 0 to 15 over a range of 15, so the first
                        // row is exactly top and the last exactly bottom.
                        const uint32_t c =
                            pass == 0 ? 0x000000 : plinkur_mix_rgb(top, bottom, gy * scale + j, 8 * scale - 1);
                        for (int32_t i = 0; i < scale; ++i)
                            plinkur_put(screen, pen + gx * scale + i + off, y + gy * scale + j + off, c);
                    }
                }
        }
    }
}

// x is the middle of the text and y its top row. The shadow is not counted in the width.
static void plinkur_text_centre(uint32_t* screen, int32_t cx, int32_t y, const char* text, int32_t scale, uint32_t top,
                                uint32_t bottom)
{
    plinkur_draw_text(screen, cx - plinkur_text_width(text, scale) / 2, y, text, scale, top, bottom, 1);
}

// ---- The still parts ---------------------------------------------------------------

static uint32_t plinkur_slot_colour(int32_t points)
{
    // Shared by the slot glow and the popup, so the number that rises has the colour of the slot
    // that paid it.
    return points >= 100 ? 0xFFC030 : points >= 50 ? 0xE040C0 : points >= 20 ? 0x30C8E0 : 0x4060E0;
}

// The order matters, since blending reads what is already there: the sky comes first, then the
// stars, then the pane that dims those behind it, and the glow of the slots before their labels
// and dividers.
static void plinkur_make_background(uint32_t* bg)
{
    for (int32_t y = 0; y < PLINKUR_HEIGHT; ++y)
        for (int32_t x = 0; x < PLINKUR_WIDTH; ++x)
            bg[y * PLINKUR_WIDTH + x] = plinkur_rgb(plinkur_mix_rgb(0x060418, 0x2A1044, y, PLINKUR_HEIGHT - 1));
    // Stars, from a fixed little generator so every start looks the same.
    uint32_t seed = 1999;
    for (int32_t i = 0; i < 140; ++i) {
        // The unsigned product wraps, which is part of the generator. The low bits of such a
        // sequence repeat after few steps, so the lowest eight are dropped before each use.
        seed = seed * 1103515245u + 12345u;
        const int32_t x = (int32_t)((seed >> 8) % PLINKUR_WIDTH);
        seed = seed * 1103515245u + 12345u;
        const int32_t y = (int32_t)((seed >> 8) % PLINKUR_HEIGHT);
        seed = seed * 1103515245u + 12345u;
        // Opacity from 70 to 219 of 256, so the stars differ in brightness.
        const int32_t b = 70 + (int32_t)((seed >> 8) % 150);
        plinkur_blend(bg, x, y, 0xC0C8FF, b);
    }
    // The field: a dark glass pane between two copper-coloured walls.
    const int32_t left = PLINKUR_FIELD_LEFT, right = PLINKUR_FIELD_RIGHT;
    for (int32_t y = 12; y < PLINKUR_FLOOR; ++y)
        for (int32_t x = left; x < right; ++x)
            plinkur_blend(bg, x, y, 0x000008, 150);
    // The two walls mirror each other and lie just outside the field, in columns left - 4 to left
    // - 1 and right to right + 3, leaving the ball's whole range free.
    for (int32_t i = 0; i < 4; ++i) {
        static const uint32_t wall[4] = {0x402010, 0xFFB060, 0xC06020, 0x603018};
        for (int32_t y = 8; y < PLINKUR_FLOOR + 6; ++y) {
            plinkur_put(bg, left - 4 + i, y, wall[i]);
            plinkur_put(bg, right + 3 - i, y, wall[i]);
        }
    }
    // Runs under both walls and is drawn after them, which closes the corners.
    for (int32_t x = left - 4; x < right + 4; ++x)
        for (int32_t i = 0; i < 4; ++i) {
            static const uint32_t floor_rgb[4] = {0xFFB060, 0xC06020, 0x803818, 0x402010};
            plinkur_put(bg, x, PLINKUR_FLOOR + 2 + i, floor_rgb[i]);
        }
    // Slots: a coloured glow at the bottom and their points.
    for (int32_t s = 0; s < PLINKUR_SLOTS; ++s) {
        const int32_t points = plinkur_slot_points(s);
        const uint32_t c = plinkur_slot_colour(points);
        const int32_t x0 = left + s * PLINKUR_SLOT_WIDTH;
        // The opacity climbs from 0 at the top of the slot to just under 90 at the floor. Column
        // x0 is left out: between slots it belongs to the divider.
        for (int32_t y = PLINKUR_SLOT_TOP; y < PLINKUR_FLOOR + 2; ++y)
            for (int32_t x = x0 + 1; x < x0 + PLINKUR_SLOT_WIDTH; ++x)
                plinkur_blend(bg, x, y, c, (y - PLINKUR_SLOT_TOP) * 90 / (PLINKUR_FLOOR + 2 - PLINKUR_SLOT_TOP));
        // Set 7 pixels apart (the glyphs leave their eighth column free),
        // so "100" fits between two dividers.
        char label[8];
        snprintf(label, sizeof label, "%d", (int)points);
        // Three digits take 3 * 7 - 1 = 20 pixels; the last one needs no gap after it.
        const int32_t w = (int32_t)strlen(label) * 7 - 1;
        for (int32_t i = 0; label[i]; ++i) {
            // Digits go out one at a time because plinkur_draw_text would step a full 8 pixels
            // between them.
            const char digit[2] = {label[i], 0};
            plinkur_draw_text(bg, x0 + (PLINKUR_SLOT_WIDTH - w) / 2 + 1 + i * 7, PLINKUR_SLOT_TOP + 6, digit, 1,
                              0xFFFFFF, plinkur_mix_rgb(c, 0xFFFFFF, 1, 3), 1);
        }
    }
    // Dividers, with round caps.
    for (int32_t k = 1; k < PLINKUR_SLOTS; ++k) {
        const int32_t x = plinkur_divider_x(k);
        for (int32_t y = PLINKUR_SLOT_TOP; y < PLINKUR_FLOOR + 2; ++y) {
            plinkur_put(bg, x - 1, y, 0xD0D8F0);
            plinkur_put(bg, x, y, 0x707890);
        }
        // The cap is centred on the very point that the game's rules bounce the ball round, so
        // picture and collision move together if the layout changes.
        plinkur_sphere(bg, x, PLINKUR_SLOT_TOP, 1.5f, 0x707890, 0xFFFFFF, 0, 0);
    }
    // Side panels.
    plinkur_fill(bg, 4, 24, 52, 86, 0x000010, 120);
    // The panels' middles are at x 30 and 290, the centres that plinkur_draw_panels writes to;
    // move them together.
    plinkur_fill(bg, 264, 24, 52, 86, 0x000010, 120);
}

// The zeroes also mean no popup, no trail and a shown score of 0.
void plinkur_view_init(plinkur_view_t* view)
{
    memset(view, 0, sizeof *view);
    plinkur_make_background(view->background);
}

// ---- A frame -------------------------------------------------------------------

static void plinkur_draw_number(uint32_t* screen, int32_t cx, int32_t y, int32_t value, int32_t scale, uint32_t top,
                                uint32_t bottom)
{
    char text[16];
    snprintf(text, sizeof text, "%d", (int)value);
    plinkur_text_centre(screen, cx, y, text, scale, top, bottom);
}

static void plinkur_draw_ball(uint32_t* screen, int32_t x, int32_t y)
{
    plinkur_sphere(screen, x, y, 4.0f, 0x803010, 0xFFE0A0, 2.5f, 0xFF8040);
}

static void plinkur_draw_field(const plinkur_view_t* view, const plinkur_game_t* game, uint32_t* screen)
{
    for (int32_t i = 0; i < PLINKUR_PEG_COUNT; ++i) {
        int32_t x, y;
        plinkur_peg_at(i, &x, &y);
        const int32_t glow = game->peg_glow[i];
        // A struck peg is set to 16 by the game and fades by one each step, so its halo shrinks
        // from 5 pixels to 1.25 and then goes out.
        if (glow)
            plinkur_sphere(screen, x, y, 3.0f, 0xA06000, 0xFFFFC0, 1.0f + glow * 0.25f, 0xFFD040);
        else
            plinkur_sphere(screen, x, y, 3.0f, 0x283070, 0xB0C8FF, 0, 0);
    }
    // Balls resting in the slots, stacked from the floor.
    for (int32_t s = 0; s < PLINKUR_SLOTS; ++s)
        for (int32_t n = 0; n < game->landed[s]; ++n) {
            // Three to a row, 6 pixels apart, with rows 7 pixels high. The fifth ball (n = 4)
            // lands in the middle column of the second row, 12 pixels into the slot and 11 above
            // the floor. The piles are just picture: the rules do not bounce the ball off them.
            const int32_t cx = PLINKUR_FIELD_LEFT + s * PLINKUR_SLOT_WIDTH + 6 + (n % 3) * 6;
            const int32_t cy = PLINKUR_FLOOR - 4 - (n / 3) * 7;
            plinkur_sphere(screen, cx, cy, 3.3f, 0x602010, 0xE0A070, 0, 0);
        }
    // The dropper: a little carriage on a rail, its ball hanging ready.
    const int32_t dx = game->dropper_x / PLINKUR_ONE;
    for (int32_t x = PLINKUR_FIELD_LEFT; x < PLINKUR_FIELD_RIGHT; ++x)
        plinkur_put(screen, x, 13, 0x505878);
    plinkur_fill(screen, dx - 6, 11, 13, 5, 0xC0C8E0, 256);
    plinkur_fill(screen, dx - 6, 11, 13, 1, 0xFFFFFF, 256);
    plinkur_fill(screen, dx - 5, 15, 11, 1, 0x606880, 256);
    // The same conditions under which the game accepts a drop, so a hanging ball means the button
    // will work. Its x comes from plinkur_hanging_x, which the drop uses too.
    const int32_t ready = game->mode == PLINKUR_MODE_PLAY && !game->ball.active && game->balls_left > 0;
    if (ready) {
        // The ball swings on a thread under the carriage; a faint guide
        // runs straight down from it.
        const int32_t bx = plinkur_hanging_x(game) / PLINKUR_ONE;
        // A slanted line from the carriage at y 16 toward the ball's centre, stopped short at the
        // ball's upper part.
        for (int32_t y = 16; y < PLINKUR_DROP_Y - 3; ++y)
            plinkur_blend(screen, dx + (bx - dx) * (y - 16) / (PLINKUR_DROP_Y - 16), y, 0xC0C8E0, 160);
        plinkur_draw_ball(screen, bx, PLINKUR_DROP_Y);
        // Dots every 4 pixels. Neighbours are in opposite phase, at opacity 60 and 90, and swap
        // every four frames.
        for (int32_t y = PLINKUR_DROP_Y + 7; y < PLINKUR_SLOT_TOP; y += 4)
            plinkur_blend(screen, bx, y, 0xFFFFFF, 60 + 30 * (((y + view->frame) >> 2) & 1));
    }
    if (game->ball.active) {
        // A fading streak where the ball just was.
        for (int32_t i = view->trail_length - 1; i >= 1; --i) {
            const int32_t alpha = 150 * (view->trail_length - i) / view->trail_length;
            plinkur_blend(screen, view->trail_x[i], view->trail_y[i], 0xFFA040, alpha);
            plinkur_blend(screen, view->trail_x[i] + 1, view->trail_y[i], 0xFF6020, alpha / 2);
            plinkur_blend(screen, view->trail_x[i], view->trail_y[i] + 1, 0xFF6020, alpha / 2);
        }
        plinkur_draw_ball(screen, game->ball.x / PLINKUR_ONE, game->ball.y / PLINKUR_ONE);
    }
}

static void plinkur_draw_panels(plinkur_view_t* view, const plinkur_game_t* game, const plinkur_texts_t* texts,
                                uint32_t* screen)
{
    plinkur_text_centre(screen, 30, 30, texts->score, 1, 0xFFF0A0, 0xFF8020);
    plinkur_draw_number(screen, 30, 42, view->shown_score, 2, 0xFFFFFF, 0xFFC040);
    plinkur_text_centre(screen, 30, 70, texts->best, 1, 0xC0E0FF, 0x4080FF);
    plinkur_draw_number(screen, 30, 82, game->best, 2, 0xFFFFFF, 0x80C0FF);
    plinkur_text_centre(screen, 290, 30, texts->balls, 1, 0xFFF0A0, 0xFF8020);
    // Before the first round the game's count is still 0, so the title shows a full rack instead.
    const int32_t left = game->mode == PLINKUR_MODE_TITLE ? PLINKUR_BALLS : game->balls_left;
    for (int32_t i = 0; i < PLINKUR_BALLS; ++i) {
        // Two columns, 20 pixels apart: ball 3 sits at x 300, y 63. The rack empties from the end.
        const int32_t x = 280 + (i % 2) * 20, y = 48 + (i / 2) * 15;
        if (i < left)
            plinkur_draw_ball(screen, x, y);
        else
            plinkur_sphere(screen, x, y, 4.0f, 0x181828, 0x383850, 0, 0);
    }
}

static void plinkur_draw_popup(const plinkur_view_t* view, const plinkur_texts_t* texts, uint32_t* screen)
{
    if (view->popup_frames <= 0)
        return;
    const int32_t cx = PLINKUR_FIELD_LEFT + view->popup_slot * PLINKUR_SLOT_WIDTH + PLINKUR_SLOT_WIDTH / 2;
    // Rises one pixel every two frames, from 0 to 24 over the popup's life.
    const int32_t rise = (PLINKUR_POPUP_FRAMES - view->popup_frames) / 2;
    char text[32];
    snprintf(text, sizeof text, "+%d", (int)view->popup_points);
    const uint32_t c = plinkur_slot_colour(view->popup_points);
    int32_t x = cx - plinkur_text_width(text, 2) / 2;
    // Keeps the number between the walls when it is wider than its slot: "+100" takes 4 * 8 * 2 =
    // 64 pixels. The word above it is then centred on the shifted number, not on the slot.
    x = x < PLINKUR_FIELD_LEFT ? PLINKUR_FIELD_LEFT : x;
    x = x + plinkur_text_width(text, 2) > PLINKUR_FIELD_RIGHT ? PLINKUR_FIELD_RIGHT - plinkur_text_width(text, 2) : x;
    plinkur_draw_text(screen, x, PLINKUR_SLOT_TOP - 24 - rise, text, 2, 0xFFFFFF, c, 1);
    if (view->popup_points >= 50)
        plinkur_text_centre(screen, x + plinkur_text_width(text, 2) / 2, PLINKUR_SLOT_TOP - 34 - rise, texts->points, 1,
                            0xFFFFFF, c);
}

// A dark box with a bright rim, for the title and the end of a round.
static void plinkur_draw_box(uint32_t* screen, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t rim)
{
    // Slightly see-through, so the field stays faintly visible behind the text. The rim is drawn
    // afterwards at full opacity.
    plinkur_fill(screen, x, y, w, h, 0x04020C, 215);
    plinkur_fill(screen, x, y, w, 1, rim, 256);
    plinkur_fill(screen, x, y + h - 1, w, 1, rim, 256);
    plinkur_fill(screen, x, y, 1, h, rim, 256);
    plinkur_fill(screen, x + w - 1, y, 1, h, rim, 256);
}

static void plinkur_draw_title(const plinkur_view_t* view, const plinkur_game_t* game, const plinkur_texts_t* texts,
                               uint32_t* screen)
{
    plinkur_draw_box(screen, 12, 22, 296, 136, 0xFF8040);
    // The name, each letter bobbing on its own wave.
    static const char name[] = "PLINKUR";
    const int32_t scale = 4, w = plinkur_text_width(name, scale);
    // One letter per call, so that each can have its own height. The wave takes about 79 frames (2
    // pi / 0.08), and each letter runs 0.7 radians ahead of the one before.
    for (int32_t i = 0; name[i]; ++i) {
        const char letter[2] = {name[i], 0};
        const int32_t bob = (int32_t)(4.0f * sinf((float)view->frame * 0.08f + (float)i * 0.7f));
        plinkur_draw_text(screen, 160 - w / 2 + i * 8 * scale, 32 + bob, letter, scale, 0xFFF0A0, 0xFF4010, 1);
    }
    plinkur_text_centre(screen, 160, 72, texts->tagline, 1, 0xC0C8E0, 0x8090C0);
    // Shown for 30 frames, hidden for 30.
    if ((view->frame / 30) % 2 == 0)
        plinkur_text_centre(screen, 160, 92, texts->press_to_play, 1, 0xFFFFFF, 0xFFD060);
    plinkur_text_centre(screen, 160, 110, texts->controls, 1, 0xA0D0FF, 0x6090E0);
    char line[64];
    // A translation too long for the buffer is cut off at its end, where the number stands, rather
    // than written past it.
    snprintf(line, sizeof line, "%s: %d", texts->beat_best, (int)game->best);
    plinkur_text_centre(screen, 160, 126, line, 1, 0xFFE080, 0xFF9020);
    plinkur_text_centre(screen, 160, 142, texts->leave, 1, 0x8088A0, 0x606880);
}

static void plinkur_draw_over(const plinkur_view_t* view, const plinkur_game_t* game, const plinkur_texts_t* texts,
                              uint32_t* screen)
{
    plinkur_draw_box(screen, 12, 44, 296, 112, 0x40A0FF);
    // Large where it fits in the box, a size smaller where not ("SPELET \xC4R SLUT").
    const int32_t scale = plinkur_text_width(texts->game_over, 3) <= 280 ? 3 : 2;
    // The shift keeps both sizes on the same middle line: 54 + 24 / 2 and 58 + 16 / 2 are both 66.
    // The Swedish text above has 14 letters, 336 pixels at scale 3, so it gets scale 2 and 224.
    plinkur_text_centre(screen, 160, 54 + (3 - scale) * 4, texts->game_over, scale, 0xFFFFFF, 0x60A0FF);
    char line[64];
    snprintf(line, sizeof line, "%s: %d", texts->score, (int)game->score);
    plinkur_text_centre(screen, 160, 90, line, 2, 0xFFF0A0, 0xFF8020);
    if (game->new_best && (view->frame / 8) % 2 == 0)
        plinkur_text_centre(screen, 160, 112, texts->new_best, 1, 0xFFFFFF, 0xFFD040);
    // The same test the game applies before starting a new round, so the invitation appears once a
    // press will be obeyed.
    if (game->mode_frames > PLINKUR_OVER_LOCK)
        plinkur_text_centre(screen, 160, 134, texts->play_again, 1, 0xC0C8E0, 0x8090C0);
}

// Meant to be called once after each game step: the step clears the events when it begins, so a
// skipped call misses a landing and a repeated one takes it in twice.
void plinkur_draw(plinkur_view_t* view, const plinkur_game_t* game, const plinkur_texts_t* texts, uint32_t* screen)
{
    view->frame += 1;
    if (game->events & PLINKUR_EV_START)
        view->shown_score = 0;
    // A new landing replaces a popup still on show. Counting down in the other branch gives the
    // landing frame the full height of the count.
    if (game->events & PLINKUR_EV_LAND) {
        view->popup_frames = PLINKUR_POPUP_FRAMES;
        view->popup_slot = game->last_slot;
        view->popup_points = game->last_points;
    } else if (view->popup_frames > 0) {
        view->popup_frames -= 1;
    }
    if (game->ball.active) {
        // Makes room at the front and lets the oldest place fall off the end. The ranges overlap,
        // which memmove allows and memcpy does not.
        memmove(view->trail_x + 1, view->trail_x, sizeof view->trail_x - sizeof view->trail_x[0]);
        memmove(view->trail_y + 1, view->trail_y, sizeof view->trail_y - sizeof view->trail_y[0]);
        view->trail_x[0] = game->ball.x / PLINKUR_ONE;
        view->trail_y[0] = game->ball.y / PLINKUR_ONE;
        // The comparison adds 1 until the trail is full, then 0.
        view->trail_length += view->trail_length < PLINKUR_TRAIL;
    } else {
        // Emptied between balls, so a new one does not drag a streak from where the last one
        // ended.
        view->trail_length = 0;
    }
    if (view->shown_score < game->score)
        view->shown_score += (game->score - view->shown_score + 7) / 8;
    if (view->shown_score > game->score)
        view->shown_score = game->score;

    // Covers the whole last frame, so nothing has to be erased. The screen must hold PLINKUR_WIDTH
    // * PLINKUR_HEIGHT pixels.
    memcpy(screen, view->background, sizeof view->background);
    // Twinkling: a few stars light up in turn.
    for (int32_t i = 0; i < 12; ++i) {
        // Places are worked out from i and the frame count, with wrapping unsigned arithmetic, and
        // change together every 20 frames. They are not tied to the stars in the background.
        const uint32_t h = (uint32_t)(i * 2654435761u) ^ (uint32_t)(view->frame / 20 + i) * 40503u;
        const int32_t x = (int32_t)(h % PLINKUR_WIDTH), y = (int32_t)((h >> 12) % PLINKUR_HEIGHT);
        // Places that fall on the field or its walls are skipped, so the number seen varies.
        if (x < PLINKUR_FIELD_LEFT - 4 || x >= PLINKUR_FIELD_RIGHT + 4) {
            plinkur_blend(screen, x, y, 0xFFFFFF, 200);
            plinkur_blend(screen, x - 1, y, 0xA0B0FF, 80);
            plinkur_blend(screen, x + 1, y, 0xA0B0FF, 80);
            plinkur_blend(screen, x, y - 1, 0xA0B0FF, 80);
            plinkur_blend(screen, x, y + 1, 0xA0B0FF, 80);
        }
    }
    // Back to front: the popup goes over the balls and pegs, and the title or end box over
    // everything, with the field still drawn beneath it.
    plinkur_draw_field(view, game, screen);
    plinkur_draw_panels(view, game, texts, screen);
    plinkur_draw_popup(view, texts, screen);
    if (game->mode == PLINKUR_MODE_TITLE)
        plinkur_draw_title(view, game, texts, screen);
    else if (game->mode == PLINKUR_MODE_OVER)
        plinkur_draw_over(view, game, texts, screen);
}
