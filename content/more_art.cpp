// Art of the More screen: the two-floor landscape, its logo and the walking
// character's frames.
#include <math.h>
#include <string.h>

#include "content/content_gen.h"
#include "content/logo_style.h"
#include "content/text8.h"

// Landscape rows where the character's feet rest (floor row + 50).
#define MORE_UPPER_FEET 57
// The walking frames are 50 pixels high, so a character with its feet here has its top at row 64.
#define MORE_LOWER_FEET 114
// Last row of the deck, which covers rows 57 to 66; the lower hall starts one row below.
#define MORE_DECK_BOTTOM 66

// Centre x of a column. Columns are 48 pixels wide and count from the right edge: column 0 is at
// 936, column 5 at 696 and column 19 at 24.
static int more_item_x(int column)
{
    return 936 - 48 * column;
}

// Everything is measured upward from bottom, the floor row, which itself stays unpainted. The
// pedestal fills the 12 rows above it, its wider lip sits at bottom - 13, and the disk covers
// bottom - 34 to bottom - 17. That leaves three open rows between lip and disk, which make the
// disk hover.
static void more_floppy(cimg_t* img, int cx, int bottom, col_t label)
{
    // A pedestal with a floppy disk hovering above it.
    for (int y = 0; y < 12; y++)
        for (int x = -8; x < 8; x++) {
            // Light comes from the left: the strips start at 0.9, 0.76 and 0.62 of the base
            // colour, and each row down loses another 0.01.
            float k = 0.55f + 0.35f * (x < -4 ? 1.0f : x > 4 ? 0.2f : 0.6f) - y * 0.01f;
            cimg_put(img, cx + x, bottom - 12 + y, col_scale(col_hex(0x8088A0), k), 255);
        }
    for (int x = -10; x < 10; x++)
        cimg_put(img, cx + x, bottom - 13, col_hex(0xC0C8E0), 255);
    int top = bottom - 34;
    for (int y = 0; y < 18; y++)
        for (int x = -9; x < 9; x++) {
            // The parts are layered by overwriting c, so the order of the tests matters; the
            // shutter window, for instance, must come after the shutter it lies in.
            col_t c = col_hex(0x202430);
            if (y < 7 && x > -5 && x < 5)
                c = col_hex(0xB8C0C8); // metal shutter
            if (y < 6 && x > 0 && x < 3)
                c = col_hex(0x303440); // shutter window
            if (y >= 9 && y < 17 && x > -7 && x < 7)
                c = (y == 9) ? col_scale(label, 0.7f) : label; // label
            // Odd rows only, so rows 11, 13 and 15 become pale lines of writing on the label.
            if (y > 10 && y < 16 && x > -6 && x < 6 && (y & 1))
                c = col_lerp(label, col_make(1, 1, 1), 0.5f);
            // Runs last so that the left and top edges are lightened over whatever part lies
            // there.
            if (x == -9 || y == 0)
                c = col_lerp(c, col_make(1, 1, 1), 0.3f);
            cimg_put(img, cx + x, top + y, c, 255);
        }
    // Soft glow under the disk.
    for (int y = -3; y < 6; y++)
        for (int x = -12; x < 12; x++)
            cimg_mix(img, cx + x, bottom - 16 + y, label, 0.18f * (1 - fabsf(x / 12.0f)));
}

// Draws the floppy item first for its pedestal and green glow, then paints the hexagon over the
// disk.
static void more_hexagon(cimg_t* img, int cx, int bottom)
{
    // The hexfall show's item: a glowing crystal hexagon on a pedestal.
    more_floppy(img, cx, bottom, col_hex(0x40FF80));
    float xy[12];
    for (int i = 0; i < 6; i++) {
        // Corners are 60 degrees apart starting at 30, so the hexagon stands on a point. Its
        // centre is at bottom - 26 and it reaches from bottom - 37 to bottom - 15.
        xy[2 * i] = cx + 11 * cosf(i * 1.0472f + 0.5236f);
        xy[2 * i + 1] = bottom - 26 + 11 * sinf(i * 1.0472f + 0.5236f);
    }
    draw_polygon(img, xy, 6, col_hex(0x20C060), 1.0f);
    for (int i = 0; i < 6; i++) {
        // Shrinks the same corners toward the centre for the bright core, so it must run after the
        // outer polygon is drawn. The lowest corner moves from 11 to 6.6 pixels below the centre.
        xy[2 * i] = cx + (xy[2 * i] - cx) * 0.6f;
        xy[2 * i + 1] = bottom - 26 + (xy[2 * i + 1] - bottom + 26) * 0.6f;
    }
    draw_polygon(img, xy, 6, col_hex(0xA0FFC0), 1.0f);
}

// Paints from back to front with opaque pixels, so later blocks cover earlier ones and the blocks
// cannot be reordered freely. Floors and columns must agree with the MORE_ row constants and
// more_item_x.
static void more_back(content_ctx_t* c)
{
    const int W = 960, H = 120;
    cimg_t img = cimg_create(W, H);
    // A fixed seed keeps the stars the same on every run. Another rng_range call added before or
    // inside the star loop would move them.
    rng_t r = rng_make(960);
    // Night sky and far hills above the deck.
    for (int y = 0; y < H; y++)
        for (int x = 0; x < W; x++) {
            // The blend factor passes 1 below row 60, which does no harm because deck, hall and
            // ground repaint everything from row 57 down.
            col_t sky = col_lerp(col_hex(0x060A28), col_hex(0x40205A), y / 60.0f);
            float hill = 40 + 8 * noise_fbm(x / 60.0f, 0.5f, 4, 4096, 3) + 5 * sinf(x / 70.0f);
            if (y > hill)
                sky = col_lerp(col_hex(0x141838), col_hex(0x0C0C20), (y - hill) / 20);
            cimg_put(&img, x, y, sky, 255);
        }
    for (int i = 0; i < 260; i++) {
        int x = rng_range(&r, W), y = rng_range(&r, 38);
        int b = 100 + rng_range(&r, 156);
        cimg_set(&img, x, y, b, b, 255, 255);
    }
    // The second disc has a sky colour and sits 3 right and 2 up, so only the lower left rim of
    // the moon stays lit.
    draw_disc(&img, 300, 14, 8, col_hex(0xFFF4D0), 1.0f);
    draw_disc(&img, 303, 12, 7, col_hex(0x0A0E2C), 1.0f); // crescent
    // Lower hall: brick wall lit warm near the fires and torches.
    for (int y = MORE_DECK_BOTTOM + 1; y < MORE_LOWER_FEET; y++)
        for (int x = 0; x < W; x++) {
            // Brick courses are 6 rows high and bricks 16 pixels long. Odd courses shift by 8,
            // half a brick, so the upright joints do not line up.
            int row = (y - MORE_DECK_BOTTOM) / 6, off = (row & 1) * 8;
            bool mortar = (y - MORE_DECK_BOTTOM) % 6 == 0 || (x + off) % 16 == 0;
            float warm = 0;
            // The first two are the centres of the lower fire pits, the others the torches. The
            // same places are set again in pits and torches below, so move them together.
            const float lights[] = {792, 72, 600, 360, 120, 900};
            // Each light fades as a bell curve, down to about 0.37 at 50 pixels. Neighbours add
            // up: at x 96, between 72 and 120, warm is about 1.59, and the factor 0.45 gives 0.71,
            // which is why the blend is capped at 0.6.
            for (float lx : lights)
                warm += expf(-(x - lx) * (x - lx) / 2500.0f);
            float n = noise_value(x / 3.0f, y / 3.0f, 4096, 7);
            col_t base = mortar ? col_hex(0x181018) : col_lerp(col_hex(0x302030), col_hex(0x483040), n);
            col_t lit = col_lerp(base, col_hex(0xC06030), clampf(warm * 0.45f, 0, 0.6f) * (mortar ? 0.5f : 1.0f));
            cimg_put(&img, x, y, lit, 255);
        }
    // Deck of the upper floor, with a fire pit cut into it.
    for (int y = MORE_UPPER_FEET; y <= MORE_DECK_BOTTOM; y++)
        for (int x = 0; x < W; x++) {
            int d = y - MORE_UPPER_FEET;
            col_t cc = d == 0     ? col_hex(0xC0B8A8)
                       : d == 1   ? col_hex(0x908878)
                       : (d == 9) ? col_hex(0x201820)
                                  : col_hex(0x605850);
            // Stone joints: one level seam at d 5 and upright ones every 24 pixels, shifted by 12
            // below the seam.
            if (d > 1 && d < 9 && ((x + (d > 5 ? 12 : 0)) % 24 == 0 || d == 5))
                cc = col_hex(0x302828);
            cimg_put(&img, x, y, cc, 255);
        }
    // The pit overwrites the finished deck and the first four hall rows under it, so it has to
    // follow both. Its middle, x 552, is column 8.
    for (int y = MORE_UPPER_FEET; y <= MORE_DECK_BOTTOM + 4; y++)
        for (int x = 530; x < 574; x++) {
            float k = (y - MORE_UPPER_FEET) / 14.0f;
            cimg_put(&img, x, y, col_lerp(col_hex(0x401008), col_hex(0x100404), k), 255);
        }
    for (int x = 526; x < 578; x++) {
        cimg_put(&img, x, MORE_UPPER_FEET - 1, col_hex(0x807060), 255);
        cimg_put(&img, x, MORE_UPPER_FEET - 2, col_hex(0xA09080), 255);
    }
    // Posts under the deck.
    const int posts[] = {888, 744, 504, 312, 24, 168};
    // Posts start just under the deck so they seem to carry it, and they cover the brick wall
    // already painted there.
    for (int px : posts)
        for (int y = MORE_DECK_BOTTOM + 1; y < MORE_LOWER_FEET; y++)
            for (int x = -5; x < 5; x++) {
                float k = x < -2 ? 1.0f : x > 2 ? 0.45f : 0.75f;
                cimg_put(&img, px + x, y, col_scale(col_hex(0x907060), k), 255);
            }
    // Ground of the lower floor: cobbles, and two fire pits.
    for (int y = MORE_LOWER_FEET; y < H; y++)
        for (int x = 0; x < W; x++) {
            float n = noise_value(x / 4.0f, y / 2.0f, 4096, 9);
            col_t cc = y == MORE_LOWER_FEET ? col_hex(0xA09890) : col_lerp(col_hex(0x383040), col_hex(0x706070), n);
            cimg_put(&img, x, y, cc, 255);
        }
    const int pits[] = {768, 48};
    for (int px : pits) {
        for (int y = MORE_LOWER_FEET - 4; y < H; y++)
            for (int x = px + 2; x < px + 46; x++) {
                // The stone rim is 4 pixels wide at each side and stands 4 rows above the floor.
                // For the pit at 768 it runs from x 770 to 813, with the glowing inside from 774
                // to 809.
                bool rim = y < MORE_LOWER_FEET || x < px + 6 || x >= px + 42;
                col_t cc = rim ? col_hex(0x807878)
                               : col_lerp(col_hex(0x601808), col_hex(0x200404), (y - MORE_LOWER_FEET) / 6.0f);
                if (rim && ((x - px) % 8 == 0))
                    cc = col_hex(0x403838);
                cimg_put(&img, x, y, cc, 255);
            }
    }
    // Stairs between the floors, at the two stair columns.
    const int stairs[] = {5, 12};
    for (int col : stairs) {
        int cx = more_item_x(col);
        for (int s = 0; s < 8; s++) {
            // Each step is 7 wide and 7 higher than the one to its left. The first has its top at
            // row 107, the eighth at row 58, just under the deck's top row at 57, so a change to
            // either floor row needs a new step count or height.
            int top = MORE_LOWER_FEET - (s + 1) * 7, x0 = cx - 28 + s * 7;
            for (int y = top; y < MORE_LOWER_FEET; y++)
                for (int x = x0; x < x0 + 7; x++) {
                    col_t cc = y == top ? col_hex(0xD0C8B8) : y < top + 2 ? col_hex(0x988C80) : col_hex(0x5C5048);
                    if (x == x0 + 6)
                        cc = col_scale(cc, 0.7f);
                    cimg_put(&img, x, y, cc, 255);
                }
        }
        // Opening in the deck rail where the stairs arrive.
        for (int x = cx + 24; x < cx + 30; x++)
            cimg_put(&img, x, MORE_UPPER_FEET, col_hex(0xFFE0A0), 255);
    }
    // Torches on the hall wall.
    const int torches[] = {600, 360, 120, 900};
    for (int tx : torches) {
        for (int y = 80; y < 92; y++)
            cimg_put(&img, tx, y, col_hex(0x604020), 255);
        draw_disc(&img, tx + 0.5f, 78, 3, col_hex(0xFFB040), 1.0f);
        draw_disc(&img, tx + 0.5f, 77, 1.5f, col_hex(0xFFFFC0), 1.0f);
    }
    // The ten items, on their floors.
    static const struct {
        // kind 0 stands on the upper floor and any other value on the lower one.
        int kind, column;
        uint32_t label;
    } items[] = {
        {0, 1, 0xFF4040}, {1, 2, 0x40A0FF},  {0, 3, 0xFFD040},  {1, 7, 0xC060FF},  {0, 9, 0x40E0A0},
        {1, 11, 0},       {0, 14, 0xFF8020}, {1, 15, 0xFF60C0}, {1, 17, 0x80FF40}, {0, 19, 0x60C0FF},
    };
    for (auto& it : items) {
        int bottom = it.kind == 0 ? MORE_UPPER_FEET : MORE_LOWER_FEET;
        // A label of 0 marks the hexagon instead of a colour, so a floppy cannot have a pure black
        // label.
        if (it.label == 0)
            more_hexagon(&img, more_item_x(it.column), bottom);
        else
            more_floppy(&img, more_item_x(it.column), bottom, col_hex(it.label));
    }
    content_emit(c, c->tree + "/data/more/back.png", &img, 960);
    cimg_destroy(&img);
}

static void more_logo(content_ctx_t* c)
{
    static const ramp_def_t face = {5, {0, 0.45f, 0.5f, 0.55f, 1}, {0xFFFFC0, 0xFFC040, 0x803000, 0xFF8030, 0xFFE0A0}};
    // Starts from the chrome preset; the lines below then replace some of its fields, so they must
    // stay after this call.
    logo_style_t s = logo_chrome("GUESTS & EXTRAS", 2.8f, 3.6f, &face, 2, 0xA04010, 0x301000);
    s.bevel = 1.5f;
    s.bevel_light = 0.8f;
    s.outline = 1;
    s.outline_rgb = 0x100000;
    cimg_t img = logo_render_fit(&s, 320, 40);
    // The screen copies the logo opaque, so its background is solid black.
    for (int i = 0; i < img.w * img.h; i++) {
        uint8_t* p = img.px + i * 4;
        // Blends each colour with black by its alpha: 200 at alpha 128 becomes 100. The alpha is
        // still needed here, so it may be set to 255 only after this loop.
        for (int k = 0; k < 3; k++)
            p[k] = (uint8_t)(p[k] * p[3] / 255);
        p[3] = 255;
    }
    content_emit(c, c->tree + "/data/more/logo.png", &img, 320);
    cimg_destroy(&img);
}

// Angles are in radians. The limbs marked a are drawn last, in front of the body, and those marked
// b first, behind it. bob is added to every y, so a positive value lowers the figure.
typedef struct more_pose_t {
    float hip_a, knee_a, hip_b, knee_b, arm_a, arm_b, bob;
} more_pose_t;

// Draws a limb of two segments. a2 is the bend relative to the first segment, so the second one
// points along a1 + a2. With a1 at 0.5 and l1 at 9, the joint lies about 4.3 forward and 7.9 down.
static void more_limb(cimg_t* img, float x, float y, float a1, float l1, float a2, float l2, float w, col_t c1,
                      col_t c2)
{
    // Angles in radians from straight down, positive toward the front (+x).
    float kx = x + sinf(a1) * l1, ky = y + cosf(a1) * l1;
    float fx = kx + sinf(a1 + a2) * l2, fy = ky + cosf(a1 + a2) * l2;
    draw_line(img, x, y, kx, ky, w, c1, 1);
    draw_line(img, kx, ky, fx, fy, w * 0.9f, c2, 1);
}

static void more_draw_frame(cimg_t* img, int ox, const more_pose_t* p)
{
    // The pose is drawn in its own 32 by 50 picture and then copied, so long strokes cannot reach
    // into the next frame and the alpha step below touches this frame only.
    cimg_t f = cimg_create(32, 50);
    float by = p->bob;
    col_t jeans = col_hex(0x3050A0), jeans_d = col_hex(0x203070), shoe = col_hex(0x201818);
    col_t jacket = col_hex(0xD03030), jacket_d = col_hex(0x902020), skin = col_hex(0xF0B890),
          skin_d = col_hex(0xC08870);
    float hx = 15.5f, hy = 30 + by;
    // Far leg and arm first, in shade.
    more_limb(&f, hx, hy, p->hip_b, 9, p->knee_b, 9, 4, jeans_d, jeans_d);
    {
        // Repeats the geometry of more_limb to find the ankle for the shoe. The lengths of 9 must
        // match those in the leg call, or the shoe comes loose from the leg.
        float kx = hx + sinf(p->hip_b) * 9, ky = hy + cosf(p->hip_b) * 9;
        float fx = kx + sinf(p->hip_b + p->knee_b) * 9, fy = ky + cosf(p->hip_b + p->knee_b) * 9;
        draw_line(&f, fx - 1, fy, fx + 3, fy, 3, shoe, 1);
    }
    more_limb(&f, 15.5f, 19 + by, p->arm_b, 6, -0.5f, 6, 3, jacket_d, jacket_d);
    // Body, head and cap.
    draw_line(&f, 15.5f, 19 + by, 15.5f, 30 + by, 8, jacket, 1);
    draw_line(&f, 13.0f, 20 + by, 13.0f, 29 + by, 1.5f, col_hex(0xF06050), 1);
    draw_line(&f, 11.5f, 29.5f + by, 19.5f, 29.5f + by, 2, col_hex(0x302020), 1); // belt
    draw_disc(&f, 16.5f, 11.5f + by, 5.2f, skin, 1);
    draw_line(&f, 11.5f, 8 + by, 21.0f, 8 + by, 3.5f, col_hex(0x2030A0), 1);    // cap
    draw_line(&f, 18.0f, 9 + by, 24.0f, 9.5f + by, 1.8f, col_hex(0x182070), 1); // visor
    draw_line(&f, 11.5f, 10 + by, 12.5f, 14 + by, 2, col_hex(0x603018), 1);     // hair
    // A single pixel cannot move by half a row, so the bob is cut to whole rows: at -0.5 the eye
    // lands on row 11.
    cimg_set(&f, 19, (int)(12 + by), 20, 20, 30, 255);                          // eye
    draw_line(&f, 15.5f, 16.5f + by, 17.5f, 16.5f + by, 2, skin_d, 1);          // neck
    // Near leg and arm.
    more_limb(&f, hx, hy, p->hip_a, 9, p->knee_a, 9, 4.2f, jeans, jeans);
    {
        float kx = hx + sinf(p->hip_a) * 9, ky = hy + cosf(p->hip_a) * 9;
        float fx = kx + sinf(p->hip_a + p->knee_a) * 9, fy = ky + cosf(p->hip_a + p->knee_a) * 9;
        draw_line(&f, fx - 1, fy, fx + 3.5f, fy, 3.2f, shoe, 1);
    }
    more_limb(&f, 15.5f, 19 + by, p->arm_a, 6, -0.6f, 6, 3.2f, jacket, jacket);
    {
        float ex = 15.5f + sinf(p->arm_a) * 6, ey = 19 + by + cosf(p->arm_a) * 6;
        // The bend of -0.6 and the lengths of 6 repeat the near arm's call above, so the hand sits
        // at the end of the forearm.
        float hx2 = ex + sinf(p->arm_a - 0.6f) * 6, hy2 = ey + cosf(p->arm_a - 0.6f) * 6;
        draw_disc(&f, hx2, hy2, 1.6f, skin, 1);
    }
    // Hard edges: the screen draws pixels with alpha above 128 only.
    for (int i = 0; i < 32 * 50; i++) {
        uint8_t* q = f.px + i * 4;
        q[3] = q[3] >= 128 ? 255 : 0;
        // Clears the colour of dropped pixels too, so that faint edge colours do not remain under
        // alpha 0.
        if (!q[3])
            q[0] = q[1] = q[2] = 0;
    }
    cimg_copy_rect(img, &f, 0, 0, 32, 50, ox, 0);
    cimg_destroy(&f);
}

static void more_walkers(content_ctx_t* c)
{
    // Frames 0-5: one stride; frame 6: the passing pose, legs together.
    cimg_t right = cimg_create(32 * 7, 50);
    for (int k = 0; k < 7; k++) {
        more_pose_t p;
        if (k < 6) {
            // Six steps of 60 degrees make a full turn, so frame 5 leads back into frame 0 without
            // a jump. In frame 2 the phase is 120 degrees: hip_a is 0.43, hip_b is -0.43 and
            // knee_a is -0.45.
            float ph = k / 6.0f * 6.2831853f;
            float s = sinf(ph);
            p.hip_a = 0.5f * s;
            p.hip_b = -0.5f * s;
            // Each knee bends during its own half of the cycle, and the extra -0.1 keeps the leg
            // from ever being quite straight.
            p.knee_a = -0.7f * fmaxf(0.0f, -cosf(ph)) - 0.1f;
            p.knee_b = -0.7f * fmaxf(0.0f, cosf(ph)) - 0.1f;
            p.arm_a = -0.6f * s;
            p.arm_b = 0.6f * s;
            // The body is highest, at -0.5, when the hips are level in frames 0 and 3, and sinks
            // as the legs spread.
            p.bob = -fabsf(cosf(ph)) * 1.0f + 0.5f;
        } else {
            p.hip_a = 0.05f;
            p.hip_b = -0.05f;
            p.knee_a = -0.1f;
            p.knee_b = -0.1f;
            p.arm_a = 0.1f;
            p.arm_b = -0.1f;
            p.bob = 0;
        }
        more_draw_frame(&right, 32 * k, &p);
    }
    cimg_t left = cimg_create(32 * 7, 50);
    // Mirrors each frame inside its own cell by reading column 31 - x. Flipping the whole sheet at
    // once would also reverse the order of the frames.
    for (int k = 0; k < 7; k++)
        for (int y = 0; y < 50; y++)
            for (int x = 0; x < 32; x++)
                memcpy(cimg_at(&left, 32 * k + x, y), cimg_at(&right, 32 * k + 31 - x, y), 4);
    content_emit(c, c->tree + "/data/more/right.png", &right, 224);
    content_emit(c, c->tree + "/data/more/left.png", &left, 224);
    cimg_destroy(&right);
    cimg_destroy(&left);
}

// The three parts share nothing but the context; each creates, emits and frees its own pictures,
// so their order does not matter.
void content_make_more(content_ctx_t* c)
{
    more_back(c);
    more_logo(c);
    more_walkers(c);
}
