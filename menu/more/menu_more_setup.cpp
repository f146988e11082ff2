/*
 * Loads and checks the More screen's pictures and music, sets the state for a new run, and
 * releases what was loaded. The drawing code indexes picture pixels directly, so each picture's
 * size is tested here once and a misfit fails the load. A failed load cleans up after itself and
 * marks the handoff for leaving. The handoff also carries the last picked item between runs, and
 * the start of a run reads it to place the character.
 */
#include <stdint.h>
#include <string.h>

#include "menu/more/menu_more.h"

// A picture the frame indexes directly, and the size it must have.
typedef struct menu_more_picture_rule_t {
    image_t* image;
    const char* path;
    int32_t width, height;
    bool at_most; // the size is a limit from above (else from below)
} menu_more_picture_rule_t;

// On success the picture stays in the field that rule->image points to, and menu_more_release
// frees it. On failure it is freed here.
static bool menu_more_load_picture(const menu_more_picture_rule_t* rule)
{
    image_t* image = rule->image;
    *image = image_load(rule->path);
    if (image_is_empty(image))
        return false; // image_load has logged it
    // Both sides must fit. A background of 1000 x 130 passes its minimum of 960 x 120, because
    // rows are found through the picture's own width.
    const bool fits = rule->at_most ? image->width <= rule->width && image->height <= rule->height
                                    : image->width >= rule->width && image->height >= rule->height;
    if (fits)
        return true;
    host_logf(HOST_LOG_ERROR, "Picture \"%s\" is %d x %d; the More screen needs %s %d x %d", rule->path,
              (int)image->width, (int)image->height, rule->at_most ? "at most" : "at least", (int)rule->width,
              (int)rule->height);
    image_free(image);
    return false;
}

bool menu_more_load(menu_more_t* more, menu_handoff_t* handoff)
{
    menu_more_pictures_t* pictures = &more->pictures;
    const int32_t sheet_width = MENU_MORE_SPRITE_FRAMES * MENU_MORE_SPRITE_WIDTH;
    // The last glyph, "Z" (cell 58), ends on row 40 of the font sheet.
    const int32_t font_height = ('Z' - ' ') / 20 * 16 + 8;
    const menu_more_picture_rule_t rules[] = {
        {&pictures->back, "data/more/back.png", MENU_MORE_LAND_WIDTH, MENU_MORE_LAND_HEIGHT, false},
        {&pictures->logo, "data/more/logo.png", MENU_MORE_SCENE_WIDTH, MENU_MORE_LOGO_ROWS, true},
        {&pictures->font, CATALOG_MORE_FONT_PATH, MENU_MORE_SCENE_WIDTH, font_height, false},
        {&pictures->left, "data/more/left.png", sheet_width, MENU_MORE_SPRITE_HEIGHT, false},
        {&pictures->right, "data/more/right.png", sheet_width, MENU_MORE_SPRITE_HEIGHT, false},
    };
    bool loaded = true;
    // Loading stops at the first failure, yet menu_more_release then runs over every picture and
    // the music. Those not reached must therefore already hold a state that the free functions
    // accept.
    for (size_t i = 0; i < sizeof rules / sizeof rules[0] && loaded; i++)
        loaded = menu_more_load_picture(&rules[i]);
    // pcm_loop_load logs a file it cannot decode.
    if (loaded)
        loaded = pcm_loop_load(&more->music, CATALOG_MORE_MUSIC_PATH);
    if (!loaded) {
        menu_more_release(more);
        menu_more_leave(handoff);
    }
    return loaded;
}

void menu_more_release(menu_more_t* more)
{
    image_free(&more->pictures.back);
    image_free(&more->pictures.logo);
    image_free(&more->pictures.font);
    image_free(&more->pictures.left);
    image_free(&more->pictures.right);
    pcm_loop_free(&more->music);
}

// A selection of -1 matches no item, so a run started from this handoff puts the character at
// MENU_MORE_X_NO_ITEM on the lower floor, and state 1 makes it face left.
void menu_more_leave(menu_handoff_t* handoff)
{
    handoff->guest_selection = -1;
    handoff->guest_state = 1;
    handoff->leave_guest = 1;
}

static void menu_more_place_walker(menu_more_walker_t* walker, const menu_handoff_t* handoff)
{
    const int32_t selection = handoff->guest_selection;
    memset(walker, 0, sizeof *walker);
    walker->facing = handoff->guest_state ? 1 : 0;
    // The range test covers both the -1 from menu_more_leave and an index beyond the table.
    // Selection 4, for instance, is the item in column 7 of the lower floor, so the character
    // starts in the middle of that zone.
    if (selection >= 0 && selection < MENU_MORE_ITEM_COUNT) {
        const menu_more_item_t* item = &guest_items[selection];
        walker->x = menu_more_zone_centre(item->column);
        walker->upper = item->kind == MENU_MORE_UPPER;
    } else {
        walker->x = MENU_MORE_X_NO_ITEM;
        walker->upper = 0;
    }
    walker->floor_row = walker->upper ? MENU_MORE_UPPER_ROW : MENU_MORE_LOWER_ROW;
    walker->walk = MENU_MORE_WALK_START;
}

void menu_more_start(menu_more_t* more, const menu_handoff_t* handoff, int32_t with_emulator, menu_rand_t* rand)
{
    memset(more->scene, 0, sizeof more->scene);
    memset(more->pixels, 0, sizeof more->pixels);

    menu_more_logo_t* logo = &more->logo;
    memset(logo->offsets, 0, sizeof logo->offsets);
    logo->wave_timer = -(float)MENU_MORE_WAVE_DELAY;
    logo->frequency = 5.0f;
    logo->amplitude = 16.0f;

    menu_fire_palette(more->fire_palette);
    memset(more->fire_a, 0, sizeof more->fire_a);
    memset(more->fire_b, 0, sizeof more->fire_b);
    // A heat row of zeros stays cold until menu_fire_update throws a spark, a chance of one in 50
    // per step. Running the steps ahead gives the fires time to catch before the first frame.
    for (int32_t i = 0; i < MENU_FIRE_SEED_RUNS; i++) {
        menu_fire_update(more->fire_a, rand);
        menu_fire_update(more->fire_b, rand);
    }

    for (int32_t i = 0; i < CATALOG_GUEST_COUNT; i++) {
        menu_more_text_t* text = &more->texts[i];
        text->shown = 0;
        // Equal pairs mean menu_more_texts_advance has nothing to move. With a0 past the end of
        // ramp_in the lookup gives its last entry, 0x000, and the text is not drawn.
        text->a0 = text->a1 = MENU_MORE_TEXT_IDLE;
        text->a2 = text->a3 = -MENU_MORE_TEXT_IDLE;
    }

    logo->drop = 0;
    logo->top = -MENU_MORE_LOGO_ROWS;

    menu_more_place_walker(&more->walker, handoff);
    // Gives menu_more_draw a valid position even before the first advance.
    more->drawn_walker = more->walker;
    memset(&more->floor_switch, 0, sizeof more->floor_switch);
    more->with_emulator = with_emulator ? 1 : 0;
    more->done = 0;
}
