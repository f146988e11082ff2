// The scene: background, rising bubbles, slideshow, zooming logo and a sine
// wave scroller. Float and double steps follow the original arithmetic, so
// the picture is the same frame for frame.
#include <math.h>
#include <stdlib.h>
#include <string.h>

#include "demo/demo_resource_ids.h"
#include "demo/demo_scene.h"

// Keeps the whole scene in one demo_scene_t: setup loads the pictures, cuts the font and starts
// the fade-in, then each pass of the loop in demo_run_effects presents the screen and draws the
// next frame over it. The clock t advances by 1/15 per frame and drives the bubbles' sway, the
// logo's zoom and the scroller's wave, while the slideshow and the scroll offset count for
// themselves. Bubbles and corners draw on one demo_rand sequence, so adding, dropping or
// reordering a call changes everything random after it.
static const int32_t demo_bubble_size[3] = {35, 26, 18};
// A 100 x 78 photo at these positions touches the screen edges: 220 + 100 = 320 and 122 + 78 =
// 200.
static const int32_t demo_corners[4][2] = {{0, 0}, {220, 0}, {0, 122}, {220, 122}};

static float demo_new_speed(void)
{
    // Gives 3.00 to 9.99 in steps of 0.01.
    return (float)((float)(demo_rand() % 700) / 100.0 + 3.0);
}

static void demo_choose_corner(demo_scene_t* scene)
{
    const int32_t c = demo_rand() % 4;
    scene->corner_x = demo_corners[c][0];
    scene->corner_y = demo_corners[c][1];
}

// The sizes the scene's pictures are made at.
enum {
    // Passed to demo_load_picture only to report a mismatch; drawing goes by the size each picture
    // really has.
    DEMO_LOGO_WIDTH = 286,
    DEMO_LOGO_HEIGHT = 42,
    DEMO_FONT_SHEET_WIDTH = 320,
    DEMO_FONT_SHEET_HEIGHT = 192,
    DEMO_PHOTO_WIDTH = 100,
    DEMO_PHOTO_HEIGHT = 78,
};

// The scroll text as the scene reads it: any bytes will do (those without
// a glyph scroll as gaps), but without any there is nothing to scroll.
static void demo_scene_load_text(demo_scene_t* scene)
{
    scene->text = demo_resource(DEMO_RES_SCROLL_TEXT, &scene->text_size);
    scene->text_position = 0;
    if (!scene->text)
        host_logf(HOST_LOG_ERROR, "Demo scroll text %d: missing", DEMO_RES_SCROLL_TEXT);
    else if (scene->text_size == 0)
        host_logf(HOST_LOG_WARNING, "Demo scroll text %d: empty", DEMO_RES_SCROLL_TEXT);
}

void demo_scene_setup(demo_scene_t* scene)
{
    static const int32_t bubble_ids[3] = {DEMO_RES_BUBBLE_LARGE, DEMO_RES_BUBBLE_MIDDLE, DEMO_RES_BUBBLE_SMALL};
    for (int i = 0; i < 3; ++i) {
        scene->bubble_images[i] = demo_load_picture(bubble_ids[i], demo_bubble_size[i], demo_bubble_size[i]);
        // Loaded pictures come with key -1, fully opaque; key 0 makes the black around a bubble
        // transparent.
        scene->bubble_images[i].key = 0;
    }
    scene->t = 0.0f;
    scene->background = demo_load_picture(DEMO_RES_BACKGROUND, DEMO_WIDTH, DEMO_HEIGHT);
    scene->logo = demo_load_picture(DEMO_RES_LOGO, DEMO_LOGO_WIDTH, DEMO_LOGO_HEIGHT);

    for (demo_bubble_t& b : scene->bubbles) {
        // The type must be drawn first, because its size limits x. Each bubble takes four random
        // numbers here, in the order type, x, y, speed.
        b.type = demo_rand() % 3;
        b.x = (float)(demo_rand() % (320 - demo_bubble_size[b.type]));
        // Rows 240 to 639 lie below the screen, so the bubbles rise into view spread over time.
        b.y = (float)(demo_rand() % 400 + 240);
        b.speed = demo_new_speed();
    }

    demo_image_t sheet = demo_load_picture(DEMO_RES_FONT, DEMO_FONT_SHEET_WIDTH, DEMO_FONT_SHEET_HEIGHT);
    scene->glyph_count = demo_cut_glyphs(sheet, scene->glyphs);
    // A sheet that did not load or has another size has been named already.
    if (scene->glyph_count < DEMO_GLYPHS && sheet.width == DEMO_FONT_SHEET_WIDTH &&
        sheet.height == DEMO_FONT_SHEET_HEIGHT)
        host_logf(HOST_LOG_WARNING, "Demo picture %d: the font sheet holds %d of %d glyphs", DEMO_RES_FONT,
                  scene->glyph_count, DEMO_GLYPHS);
    demo_free_image(&sheet); // the glyphs are copies

    scene->scroll_buffer.width = DEMO_SCROLL_W;
    scene->scroll_buffer.height = DEMO_SCROLL_H;
    // Zeroed pixels equal key 0, so the scroller shows nothing until letters arrive.
    scene->scroll_buffer.pixels = (uint32_t*)calloc(DEMO_SCROLL_W * DEMO_SCROLL_H, 4);
    scene->scroll_buffer.key = 0;
    scene->s = 0.0f;

    demo_scene_load_text(scene);

    static const int32_t photo_ids[6] = {DEMO_RES_PHOTO_0, DEMO_RES_PHOTO_1, DEMO_RES_PHOTO_2,
                                         DEMO_RES_PHOTO_3, DEMO_RES_PHOTO_4, DEMO_RES_PHOTO_5};
    for (int i = 0; i < 6; ++i)
        scene->photos[i] = demo_load_picture(photo_ids[i], DEMO_PHOTO_WIDTH, DEMO_PHOTO_HEIGHT);
    scene->picture = 0;
    // Counted down by 1/60 per frame: the first photo starts to appear after about 180 frames.
    scene->delay = 3.0f;
    scene->phase = 0.0f;
    demo_choose_corner(scene);
    scene->leaving = false;

    demo_fade_in(&demo_fade);
}

// Pointers and the glyph count are reset as well, so a second call finds nothing left to free.
// Glyph pixels come from calloc and go back through free.
void demo_scene_release(demo_scene_t* scene)
{
    for (demo_image_t& image : scene->bubble_images)
        demo_free_image(&image);
    demo_free_image(&scene->background);
    demo_free_image(&scene->logo);
    for (demo_image_t& image : scene->photos)
        demo_free_image(&image);
    for (int32_t i = 0; i < scene->glyph_count; ++i)
        free(scene->glyphs[i].image.pixels);
    scene->glyph_count = 0;
    free(scene->scroll_buffer.pixels);
    scene->scroll_buffer.pixels = nullptr;
}

static void demo_bubbles_step(demo_scene_t* scene)
{
    for (demo_bubble_t& b : scene->bubbles) {
        // Comes to speed / 15 pixels per frame: 0.2 for speed 3.
        b.y = (float)((double)b.y - (double)b.speed * 0.25 * (double)0.26666668f);
        // The sway below can push a bubble 40 rows down from b.y, so it is recycled only when even
        // that leaves it above the screen: a 35-pixel bubble at -76 reaches row -2 at most.
        if ((int32_t)b.y < -40 - demo_bubble_size[b.type]) {
            b.type = demo_rand() % 3;
            // 240 less the largest upward sway of 40 is 200, the first row below the screen, so
            // the new bubble does not pop into view.
            b.y = 240.0f;
            b.x = (float)(demo_rand() % (320 - demo_bubble_size[b.type]));
            b.speed = demo_new_speed();
        }
        // Scaling the clock by speed makes faster bubbles sway faster and keeps them out of step.
        const float p = b.speed * scene->t;
        const int32_t dx = (int32_t)((float)sin((double)(p * 0.125f)) * 30.0f + b.x);
        const int32_t dy = (int32_t)((float)cos((double)(p / 13.0f)) * 40.0f + b.y);
        const demo_image_t img = scene->bubble_images[b.type];
        demo_blit(0, 0, img, img.width - 1, img.height - 1, &demo_screen, dx, dy);
    }
}

// One photo's cycle: phase 0 to 1 fades in over about 180 frames, 1 to 7 holds for about 360, 7 to
// 8 fades out over about 180, then delay keeps it hidden for about 600. The tests run from the
// highest phase down, so the one for 8 must precede the one for 7.
static void demo_slideshow_step(demo_scene_t* scene)
{
    int32_t alpha = 0;
    if (scene->delay >= 0.0f) {
        scene->delay -= 0.016666668f;
        scene->phase = 0.0f;
    } else if (scene->phase > 8.0f) {
        scene->phase = 0.0f;
        scene->delay = 10.0f;
        // Photo and corner change in a frame whose alpha is 0, so the switch is not seen.
        scene->picture = scene->picture + 1 > 5 ? 0 : scene->picture + 1;
        demo_choose_corner(scene);
    } else if (scene->phase > 7.0f) {
        scene->phase += 0.0055555557f;
        alpha = (int32_t)((8.0f - scene->phase) * 255.0f);
    } else if (scene->phase < 1.0f) {
        scene->phase += 0.0055555557f;
        alpha = (int32_t)(scene->phase * 255.0f);
    } else {
        scene->phase += 0.016666668f;
        alpha = 255;
    }
    // Phase is stepped before alpha is computed and can overshoot by 0.0056, giving 256 or -1.
    // demo_blend_blit keeps only the low 8 bits, which would turn these into 0 and 255, a
    // one-frame flicker.
    alpha = alpha < 0 ? 0 : alpha > 255 ? 255 : alpha;
    const demo_image_t photo = scene->photos[scene->picture];
    demo_blend_blit(photo, photo.width - 1, photo.height - 1, scene->corner_x, scene->corner_y, alpha);
}

// Edges of a 320 x 42 box scaled by m around the screen centre (160, 100). For m = 1 they are 79,
// 121, 0 and 320; for m = 0.5 they are 89, 110, 80 and 240.
void demo_logo_rect(float m, int32_t* top, int32_t* bottom, int32_t* left, int32_t* right)
{
    *top = (int32_t)(100.0f - m * 42.0f * 0.5f);
    *bottom = (int32_t)(m * 42.0f * 0.5f + 100.0f);
    *left = (int32_t)(160.0f - m * 320.0f * 0.5f);
    *right = (int32_t)(m * 320.0f * 0.5f + 160.0f);
}

static void demo_logo_step(demo_scene_t* scene)
{
    const demo_image_t logo = scene->logo;
    if (!logo.pixels)
        return;
    const float t = scene->t;
    // The product of sine and cosine stays within -1 to 1, so m stays between 0.4 and 1.0.
    const float m = (float)cos((double)(t / 3.0f)) * (float)sin((double)(t * 0.25f)) * 0.3f + 0.7f;
    int32_t top, bottom, left, right;
    demo_logo_rect(m, &top, &bottom, &left, &right);
    // Both edges are inclusive, hence the + 1: m = 1 covers 43 rows and 321 columns.
    const int32_t H = bottom - top + 1, W = right - left + 1;
    if (H <= 0 || W <= 0)
        return;
    // 16.16 steps through the picture. demo_decode_image keeps its sides at
    // DEMO_IMAGE_MAX_SIDE, so 32 bits would do; 64 keep a larger one from
    // wrapping to a negative index all the same.
    const int64_t xstep = ((int64_t)logo.width * 65536) / W, ystep = ((int64_t)logo.height * 65536) / H;
    for (int32_t r = 0; r < H; ++r) {
        const int32_t y = top + r;
        if (y < 0 || y >= DEMO_HEIGHT)
            continue;
        int64_t row = (0x7FFF + r * ystep) >> 16;
        row = row < logo.height - 1 ? row : logo.height - 1;
        for (int32_t k = 0; k < W; ++k) {
            const int32_t x = left + k;
            if (x < 0 || x >= DEMO_WIDTH)
                continue;
            int64_t col = (0x7FFF + k * xstep) >> 16;
            // Adding almost half a pixel can round past the end when a picture is enlarged more
            // than twofold: 100 columns spread over 321 give column 100 for k = 320, which is held
            // at 99.
            col = col < logo.width - 1 ? col : logo.width - 1;
            const uint32_t p = logo.pixels[row * logo.width + col];
            if (p & 0xFFFFFF)
                demo_screen.pixels[y * DEMO_WIDTH + x] = p;
        }
    }
}

static const demo_glyph_t* demo_find_glyph(const demo_scene_t* scene, uint8_t c)
{
    for (int32_t i = 0; i < scene->glyph_count; ++i)
        if (scene->glyphs[i].character == c)
            return &scene->glyphs[i];
    return nullptr;
}

// s is how far the text has moved within the current 32-pixel cell. Past 32 the buffer moves one
// cell left and s drops by the same 32, so the motion has no jump: 30.0 becomes 32.5, then 0.5 on
// the shifted buffer.
static void demo_scroll_step(demo_scene_t* scene)
{
    scene->s = (float)fmod((double)(scene->s + 2.5000002f), 64.0);
    if (!(scene->s > 32.0f))
        return;
    scene->s -= 32.0f;
    demo_image_t* buffer = &scene->scroll_buffer;
    if (!buffer->pixels)
        return;
    // Source and destination overlap within the row, which memmove allows and memcpy does not.
    for (int32_t y = 0; y < DEMO_SCROLL_H; ++y)
        memmove(buffer->pixels + y * DEMO_SCROLL_W, buffer->pixels + y * DEMO_SCROLL_W + 32, 320 * 4);
    if (scene->text_size == 0)
        return;
    const uint8_t c = scene->text[scene->text_position];
    scene->text_position = scene->text_position + 1 >= scene->text_size ? 0 : scene->text_position + 1;
    // Glyph images have key -1, so their black pixels also overwrite what the previous letter left
    // there. Column 320 is just past the visible width while s is 0.
    if (const demo_glyph_t* g = demo_find_glyph(scene, c))
        demo_blit(0, 0, g->image, g->image.width - 1, g->image.height - 1, buffer, 320, 0);
}

static void demo_wave_step(demo_scene_t* scene)
{
    const demo_image_t buffer = scene->scroll_buffer; // key 0: black is transparent
    if (!buffer.pixels)
        return;
    for (int32_t j = 0; j < DEMO_WIDTH; ++j) {
        const float a = (float)j + scene->s;
        const float arg = scene->t / 10.0f - (float)j / 100.0f;
        // The top row runs from 2 to 142, so the 31 rows drawn end at row 172 at the latest. The j
        // / 100 term spreads about half a wave across the screen.
        const int32_t dy = (int32_t)(sin((double)arg) * 70.0 + 70.0) + 2;
        const int32_t column = (int32_t)a;
        // The inclusive right edge makes each strip two columns wide; the second falls on column j
        // + 1, which the next step also draws at its own height.
        demo_blit(column, 0, buffer, (int32_t)(a + 1.0f), 30, &demo_screen, j, dy);
    }
}

void demo_scene_frame(demo_scene_t* scene)
{
    // The background may be missing or smaller than the screen, and the previous frame would then
    // show through.
    memset(demo_screen.pixels, 0, sizeof(uint32_t) * DEMO_WIDTH * DEMO_HEIGHT);
    demo_blit(0, 0, scene->background, scene->background.width - 1, scene->background.height - 1, &demo_screen, 0, 0);
    // Advanced once, before the steps, so that all of them see the same time. Their order is the
    // stacking order, with the scroller on top.
    scene->t += 0.06666667f;
    demo_bubbles_step(scene);
    demo_slideshow_step(scene);
    demo_logo_step(scene);
    demo_scroll_step(scene);
    demo_wave_step(scene);
    // Without the leaving test a second Space would restart the fade-out from full brightness.
    if (!scene->leaving && demo_keys[HOST_KEY_SPACE]) {
        demo_fade_out(&demo_fade);
        scene->leaving = true;
    }
}

void demo_run_effects(void)
{
    static demo_scene_t scene;
    demo_scene_setup(&scene);
    demo_music_start();
    for (;;) {
        // The counter also reaches length at the end of the fade-in, so only together with leaving
        // does it mean the scene is over.
        if (scene.leaving && demo_fade.counter >= demo_fade.length)
            break;
        // Presents before drawing: the first pass shows the screen as the caller left it, and each
        // drawn frame appears one pass later.
        demo_present();
        demo_scene_frame(&scene);
    }
    demo_music_stop();
}
