// One frame of the More screen: the logo's drop and flag wave, the walking
// character over the scrolling landscape, the fires, the items and stairs,
// and the texts.
#include <math.h>
#include <string.h>

#include "media/ease.h"
#include "menu/more/menu_more.h"

// Image 6 stands between the two strides.
const int32_t menu_more_walk_cycle[MENU_MORE_WALK_STEPS] = {0, 1, 2, 6, 3, 4, 5, 6};

// Where the fires burn: landscape column, scene row. Fire A burns twice.
enum {
    MENU_MORE_FIRE_A1_X = 768,
    MENU_MORE_FIRE_A2_X = 48,
    MENU_MORE_FIRE_A_Y = 78,
    MENU_MORE_FIRE_B_X = 528,
    MENU_MORE_FIRE_B_Y = 21,
    MENU_MORE_SPRITE_SOLID = 128, // sprite pixels with more alpha than this are drawn
};

static const float MENU_MORE_RADIANS_PER_DEGREE = 0.017453292f;
// A wave of random frequency lasts two periods of its sine.
static const float MENU_MORE_WAVE_DEGREES = 720.0f;

// The four press flags are cleared on each call, so a tap of up, down, space or enter counts for
// one batch of events only. left_held and right_held are left alone until a release arrives, so
// walking goes on through calls with no events.
void menu_more_input(menu_more_t* more, const host_event_t* events, int32_t count, menu_handoff_t* handoff)
{
    menu_more_walker_t* walker = &more->walker;
    walker->up = walker->down = walker->space = walker->enter = 0;
    for (int32_t i = 0; i < count; i++) {
        const host_event_t* event = &events[i];
        const int32_t key = event->data.i[0];
        if (event->kind == HOST_EVENT_PRESS) {
            switch (key) {
            case HOST_KEY_ESCAPE:
                menu_more_leave(handoff);
                more->done = 1;
                break;
            case HOST_KEY_LEFT:
                walker->left_held = 1;
                break;
            case HOST_KEY_RIGHT:
                walker->right_held = 1;
                break;
            case HOST_KEY_UP:
                walker->up = 1;
                break;
            case HOST_KEY_DOWN:
                walker->down = 1;
                break;
            case HOST_KEY_SPACE:
                walker->space = 1;
                break;
            case HOST_KEY_RETURN:
                walker->enter = 1;
                break;
            default:
                break;
            }
        } else if (event->kind == HOST_EVENT_RELEASE) {
            if (key == HOST_KEY_LEFT)
                walker->left_held = 0;
            else if (key == HOST_KEY_RIGHT)
                walker->right_held = 0;
        }
    }
}

// The rows' offsets move up by one each frame, so a sine fed in at the
// bottom row travels up the logo like a wave along a flag.
static void menu_more_wave(menu_more_logo_t* logo, menu_rand_t* rand)
{
    // Source and target overlap by all but one row, so this has to be memmove; memcpy gives no
    // promise for that.
    memmove(logo->offsets, logo->offsets + 1, MENU_MORE_LOGO_ROWS - 1);
    logo->wave_timer += 1.0f;
    // menu_more_start sets the timer below zero. Until it has counted past zero the bottom row
    // gets no new offset, and the logo hangs straight.
    if (logo->wave_timer <= 0.0f)
        return;
    // The frequency is in degrees per frame, so this is the wave's length in frames: 720 / 5 = 144
    // for the first one. Changing frequency and amplitude only after two whole periods means the
    // sine is near zero at the change, so the new amplitude causes no jump in the logo's edge.
    const float length = MENU_MORE_WAVE_DEGREES / logo->frequency;
    if (logo->wave_timer >= length) {
        logo->wave_timer -= length;
        // A draw from 0 to MENU_RAND_MAX gives 3 to 10 degrees per frame here, so 240 down to 72
        // frames, and an amplitude of 8 to 24 pixels below. That range also fits the int8_t the
        // offset is cast to.
        logo->frequency = (float)menu_rand_next(rand) / (float)MENU_RAND_MAX * 7.0f + 3.0f;
        logo->amplitude = (float)menu_rand_next(rand) / (float)MENU_RAND_MAX * 16.0f + 8.0f;
    }
    const float radians = logo->wave_timer * logo->frequency * MENU_MORE_RADIANS_PER_DEGREE;
    logo->offsets[MENU_MORE_LOGO_ROWS - 1] = (int8_t)lroundf((float)sin((double)radians) * logo->amplitude);
}

static void menu_more_drop_logo(menu_more_logo_t* logo)
{
    if (logo->drop < MENU_MORE_DROP_FRAMES)
        logo->drop += 1;
    // An eased value of 0 puts the logo's top at -MENU_MORE_LOGO_ROWS, just above the scene, and 1
    // puts it at row 0. Once drop has reached MENU_MORE_DROP_FRAMES it stays there, so the logo
    // rests.
    const float eased = ease_bounce_out((float)logo->drop / (float)MENU_MORE_DROP_FRAMES);
    logo->top = (int32_t)(-(float)MENU_MORE_LOGO_ROWS + (float)MENU_MORE_LOGO_ROWS * eased);
}

static void menu_more_draw_logo(menu_more_t* more)
{
    const menu_more_logo_t* logo = &more->logo;
    const image_t* picture = &more->pictures.logo;
    const int32_t centre = (MENU_MORE_SCENE_WIDTH - picture->width) / 2;
    for (int32_t r = 0; r < picture->height && r < MENU_MORE_LOGO_ROWS; r++) {
        const int32_t y = r + logo->top;
        if (y < 0 || y >= MENU_MORE_SCENE_HEIGHT)
            continue;
        // The loader admits no logo wider than the scene, so centre is not negative, but the wave
        // can still push a row past either side; the test on x below cuts it off.
        const int32_t shift = centre + logo->offsets[r];
        const uint32_t* source = picture->pixels + (size_t)r * (size_t)picture->width;
        uint32_t* row = more->scene + y * MENU_MORE_SCENE_WIDTH;
        for (int32_t k = 0; k < picture->width; k++) {
            const int32_t x = k + shift;
            if (x >= 0 && x < MENU_MORE_SCENE_WIDTH)
                row[x] = source[k];
        }
    }
}

// With both keys or neither held nothing changes, so the current image stays. At either end of the
// path x stops but the walk count still rises, so the character steps on the spot.
static void menu_more_walk(menu_more_walker_t* walker)
{
    if (walker->left_held && !walker->right_held) {
        walker->x = walker->x - 1 < MENU_MORE_X_MIN ? MENU_MORE_X_MIN : walker->x - 1;
        walker->walk += 1;
        walker->facing = 1;
    } else if (walker->right_held && !walker->left_held) {
        walker->x = walker->x + 1 > MENU_MORE_X_MAX ? MENU_MORE_X_MAX : walker->x + 1;
        walker->walk += 1;
        walker->facing = 0;
    }
}

// The camera follows MENU_MORE_CAMERA_LEAD columns behind the character and stops at the ends of
// the landscape. menu_more_draw_landscape copies a full scene width from this column unchecked, so
// MENU_MORE_CAMERA_MAX must leave 320 columns to its right.
static int32_t menu_more_camera(int32_t x)
{
    const int32_t camera = x - MENU_MORE_CAMERA_LEAD;
    return camera < 0 ? 0 : camera > MENU_MORE_CAMERA_MAX ? MENU_MORE_CAMERA_MAX : camera;
}

static void menu_more_draw_landscape(menu_more_t* more, int32_t camera)
{
    const image_t* back = &more->pictures.back; // at least 960 x 120, so every row has the 320 columns
    for (int32_t row = 0; row < MENU_MORE_LAND_HEIGHT; row++)
        memcpy(more->scene + (MENU_MORE_LAND_TOP + row) * MENU_MORE_SCENE_WIDTH,
               back->pixels + (size_t)row * (size_t)back->width + camera, MENU_MORE_SCENE_WIDTH * sizeof(uint32_t));
}

// Landscape columns become scene columns by taking off the camera: at camera 600, A1 starts at 168
// and A2 at -552. menu_fire_draw skips pixels outside the scene, so no test is needed here.
static void menu_more_draw_fires(menu_more_t* more, int32_t camera)
{
    menu_fire_draw(more->fire_a, more->fire_palette, MENU_MORE_FIRE_A1_X - camera, MENU_MORE_FIRE_A_Y, more->scene);
    menu_fire_draw(more->fire_b, more->fire_palette, MENU_MORE_FIRE_B_X - camera, MENU_MORE_FIRE_B_Y, more->scene);
    menu_fire_draw(more->fire_a, more->fire_palette, MENU_MORE_FIRE_A2_X - camera, MENU_MORE_FIRE_A_Y, more->scene);
}

static void menu_more_draw_walker(menu_more_t* more, int32_t camera)
{
    const menu_more_walker_t* walker = &more->drawn_walker;
    // Both sheets hold 7 images of 32 x 50 (checked when loaded).
    const image_t* sheet = walker->facing == 1 ? &more->pictures.left : &more->pictures.right;
    const int32_t image = menu_more_walk_cycle[walker->walk / MENU_MORE_WALK_PERIOD % MENU_MORE_WALK_STEPS];
    const int32_t lead = walker->facing == 1 ? -MENU_MORE_SPRITE_LEAD : MENU_MORE_SPRITE_LEAD;
    // x is not the sprite's centre: the centre is shifted by MENU_MORE_SPRITE_LEAD, with the sign
    // following the facing.
    const int32_t left = walker->x - camera + lead - MENU_MORE_SPRITE_WIDTH / 2;
    const int32_t top = walker->floor_row + MENU_MORE_LAND_TOP;
    for (int32_t row = 0; row < MENU_MORE_SPRITE_HEIGHT; row++) {
        const int32_t y = top + row;
        if (y < 0 || y >= MENU_MORE_SCENE_HEIGHT)
            continue;
        const uint32_t* source =
            sheet->pixels + (size_t)row * (size_t)sheet->width + (size_t)(image * MENU_MORE_SPRITE_WIDTH);
        for (int32_t column = 0; column < MENU_MORE_SPRITE_WIDTH; column++) {
            const int32_t x = left + column;
            // The sprite is cut out, not blended: a pixel is copied whole or skipped, judged by
            // alpha in the top byte.
            if ((source[column] >> 24) > MENU_MORE_SPRITE_SOLID && x >= 0 && x < MENU_MORE_SCENE_WIDTH)
                more->scene[y * MENU_MORE_SCENE_WIDTH + x] = source[column];
        }
    }
}

// item indexes guest_items, not the catalog, and the two differ after the first stairs: item 4 has
// entry 3. It must not be a stairs item, which has no entry. Handing over the item index and the
// facing lets menu_more_place_walker put the character back in front of the same item later.
static void menu_more_pick(menu_more_t* more, menu_handoff_t* handoff, int32_t item)
{
    const catalog_guest_t* entry = &catalog_guests[guest_items[item].entry];
    handoff->quit = 0;
    handoff->guest_selection = item;
    handoff->guest_state = (uint8_t)more->walker.facing;
    menu_handoff_set_text(handoff->target, more->with_emulator ? entry->program_crt : entry->program_plain);
    menu_handoff_set_text(handoff->command_line, entry->command_line);
    more->done = 1;
}

// Items in front of the character show their text and can be picked; the
// others hide theirs. Stairs start a floor switch.
static void menu_more_items(menu_more_t* more, menu_handoff_t* handoff)
{
    menu_more_walker_t* walker = &more->walker;
    const int32_t floor = walker->upper ? MENU_MORE_UPPER : MENU_MORE_LOWER;
    const bool pressed = walker->space || walker->enter;
    for (int32_t i = 0; i < MENU_MORE_ITEM_COUNT; i++) {
        const menu_more_item_t* item = &guest_items[i];
        // A zone includes both its edges, so neighbouring columns share one x. No two items on the
        // same floor stand in neighbouring columns of guest_items, so at most one can be picked in
        // a frame.
        const bool here = menu_more_in_zone(item->column, walker->x);
        if (item->entry != MENU_MORE_NO_ENTRY) {
            menu_more_text_t* text = &more->texts[item->entry];
            const catalog_guest_t* entry = &catalog_guests[item->entry];
            if (here && item->kind == floor) {
                if (!text->shown)
                    menu_more_text_reveal(text, entry);
                if (pressed)
                    menu_more_pick(more, handoff, i);
            } else if (text->shown) {
                menu_more_text_hide(text, entry);
            }
        }
        // Up works only from the lower floor and down only from the upper one; space and enter
        // work from both. The test for a zero countdown below keeps a running switch from being
        // started again.
        const bool climb = (walker->upper && walker->down) || (!walker->upper && walker->up) || pressed;
        if (here && item->kind == MENU_MORE_STAIRS && more->floor_switch.countdown == 0 && climb) {
            more->floor_switch.countdown = MENU_MORE_SWITCH_FRAMES;
            more->floor_switch.target = menu_more_zone_centre(item->column);
        }
    }
}

// The level climbs to 255, holds and falls back as the countdown runs. menu_more_items sets the
// countdown just before this in the same frame, so the first level is 255 / MENU_MORE_SWITCH_FADE.
// Clearing the level first leaves the landscape undimmed once the countdown is over.
static void menu_more_switch_floor(menu_more_t* more)
{
    menu_more_switch_t* floor_switch = &more->floor_switch;
    floor_switch->level = 0;
    if (floor_switch->countdown <= 0)
        return;
    const int32_t countdown = --floor_switch->countdown;
    if (countdown < MENU_MORE_SWITCH_FADE)
        floor_switch->level = countdown * 255 / MENU_MORE_SWITCH_FADE;
    else if (countdown > MENU_MORE_SWITCH_FRAMES - MENU_MORE_SWITCH_FADE)
        floor_switch->level = (MENU_MORE_SWITCH_FRAMES - countdown) * 255 / MENU_MORE_SWITCH_FADE;
    else
        floor_switch->level = 255;
    // The jump to the other floor is hidden only if MENU_MORE_SWITCH_SWAP falls where the level is
    // 255. Walking is not blocked during a switch, so x is set to the middle of the stairs
    // whatever it has become.
    if (countdown == MENU_MORE_SWITCH_SWAP) {
        menu_more_walker_t* walker = &more->walker;
        walker->upper = !walker->upper;
        walker->floor_row = walker->upper ? MENU_MORE_UPPER_ROW : MENU_MORE_LOWER_ROW;
        walker->x = floor_switch->target;
        walker->walk = MENU_MORE_WALK_START;
    }
}

static void menu_more_darken(uint32_t* scene, int32_t level)
{
    // Level 255 keeps nothing and gives black. At level 128, keep is 127 and a channel of 200
    // becomes 127 * 200 >> 8 = 99. Level 0 would still turn 255 into 254, which is why
    // menu_more_draw skips the call then.
    const uint32_t keep = (uint32_t)(255 - level);
    uint32_t* pixel = scene + MENU_MORE_LAND_TOP * MENU_MORE_SCENE_WIDTH;
    uint32_t* const end = pixel + MENU_MORE_LAND_HEIGHT * MENU_MORE_SCENE_WIDTH;
    for (; pixel < end; pixel++) {
        const uint32_t p = *pixel;
        *pixel = (keep * (p & 0xFF) >> 8) | (keep * (p >> 8 & 0xFF) >> 8) << 8 | (keep * (p >> 16 & 0xFF) >> 8) << 16;
    }
}

// Cleared, fire and text pixels carry alpha 0 in the scene, so alpha is forced to full here. Only
// the scene's rectangle is written; the border keeps what menu_more_start cleared.
static void menu_more_show(menu_more_t* more)
{
    for (int32_t y = 0; y < MENU_MORE_SCENE_HEIGHT; y++) {
        const uint32_t* source = more->scene + y * MENU_MORE_SCENE_WIDTH;
        uint32_t* target = more->pixels + (MENU_MORE_SCENE_TOP + y) * MENU_WIDTH + MENU_MORE_SCENE_LEFT;
        for (int32_t x = 0; x < MENU_MORE_SCENE_WIDTH; x++)
            target[x] = source[x] | 0xFF000000u;
    }
}

// Run menu_more_input first, since the items read its press flags. Walking precedes the items so
// that zones are tested at the new x. drawn_walker is copied before the floor switch, so the frame
// of the swap still shows the old floor with the camera to match. Texts come last, so a reveal
// starts moving in the same frame.
void menu_more_advance(menu_more_t* more, menu_handoff_t* handoff, menu_rand_t* rand)
{
    menu_more_wave(&more->logo, rand);
    menu_more_drop_logo(&more->logo);
    menu_more_walk(&more->walker);
    more->drawn_walker = more->walker;
    menu_fire_update(more->fire_a, rand);
    menu_fire_update(more->fire_b, rand);
    menu_more_items(more, handoff);
    menu_more_switch_floor(more);
    menu_more_texts_advance(more);
}

// The order is the painting order: each layer covers those before it, and the fires need the
// landscape already there to blend with. Darkening follows the character and fires so that they
// vanish with the landscape.
void menu_more_draw(menu_more_t* more)
{
    memset(more->scene, 0, sizeof more->scene);
    menu_more_draw_logo(more);
    const int32_t camera = menu_more_camera(more->drawn_walker.x);
    menu_more_draw_landscape(more, camera);
    menu_more_draw_fires(more, camera);
    menu_more_draw_walker(more, camera);
    menu_more_texts_draw(more);
    if (more->floor_switch.level > 0)
        menu_more_darken(more->scene, more->floor_switch.level);
    menu_more_show(more);
}
