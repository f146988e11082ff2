// The More screen's frames without a window: walking, zones and floors,
// stairs, texts, logo, fires, the results it leaves in the hand-over record,
// and what it does with missing or damaged files.
#include <gtest/gtest.h>

#include <math.h>
#include <string.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "menu/more/menu_more.h"
#include "tests/menu/menu_test_util.h"

namespace {

// Adds up the three text lines of a catalog entry. TextHidesOnlyAfterItsRevealIsThrough negates
// the sum to get the end of a reveal or hide: with 51 characters the counter runs from 22 down to
// -51.
int32_t entry_length(int32_t entry)
{
    const catalog_guest_t* e = &catalog_guests[entry];
    return (int32_t)(strlen(e->line1) + strlen(e->line2) + strlen(e->line3));
}

// Loads the screen once from the generated tree; each test starts a fresh
// run on it with its own generator.
class MenuMore : public testing::Test {
protected:
    // The record here is a throwaway that menu_more_load needs as an argument; the tests use the
    // member of the same name. If the tree cannot be entered, the function returns before the
    // allocation, loaded_ stays null, and SetUp then fails each test instead of letting it use a
    // null pointer.
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(menu_test_enter_tree());
        loaded_ = new menu_more_t();
        menu_handoff_t handoff;
        menu_handoff_init(&handoff);
        ASSERT_TRUE(menu_more_load(loaded_, &handoff));
    }
    // The release comes first because menu_more_release needs the struct, and delete frees only
    // the struct's own memory.
    static void TearDownTestSuite()
    {
        menu_more_release(loaded_);
        delete loaded_;
        loaded_ = nullptr;
    }

    // A fatal failure here keeps the test body from running. The record is initialised anew for
    // each test, while the screen itself is shared and keeps the state of the last run until
    // start() is called.
    void SetUp() override
    {
        ASSERT_NE(loaded_, nullptr);
        more = loaded_;
        menu_handoff_init(&handoff);
    }

    // Selection and facing go into the record first, because menu_more_start reads the character's
    // position from there. The generator goes back to state 1, so each run draws the same numbers
    // whatever ran before it. Tables call this once per case to drop the state of the case before.
    void start(int32_t selection, uint8_t state = 1, int32_t with_emulator = 1)
    {
        handoff.guest_selection = selection;
        handoff.guest_state = state;
        generator.state = 1;
        menu_more_start(more, &handoff, with_emulator, &generator);
    }

    // Puts the character somewhere without walking it there. upper and floor_row describe the same
    // floor and have to change together. Facing and walk counter are left alone. Call it after
    // start(), which sets the position itself.
    void place(int32_t x, bool upper)
    {
        more->walker.x = x;
        more->walker.upper = upper;
        more->walker.floor_row = upper ? MENU_MORE_UPPER_ROW : MENU_MORE_LOWER_ROW;
    }

    // Runs one whole frame in a fixed order: input, advance, draw. A key pressed in this frame
    // therefore already moves the character in it, and the scene shows the result. With no events,
    // time passes and held keys stay held.
    void frame(std::vector<host_event_t> events = {})
    {
        menu_more_input(more, events.data(), (int32_t)events.size(), &handoff);
        menu_more_advance(more, &handoff, &generator);
        menu_more_draw(more);
    }

    // Reads one scene pixel, with alpha in the top byte and red in the lowest. There is no range
    // check, so x and y must lie inside the scene.
    uint32_t scene(int32_t x, int32_t y) const
    {
        return more->scene[y * MENU_MORE_SCENE_WIDTH + x];
    }

    // One loaded screen for the whole suite, since loading pictures and music for each test would
    // be slow. Tests change it freely, which is why each of them begins with start().
    static menu_more_t* loaded_;
    menu_more_t* more = nullptr;
    menu_handoff_t handoff;
    menu_rand_t generator = {1};
};

menu_more_t* MenuMore::loaded_ = nullptr;

// Zones are 48 columns wide and the character is put in the middle of one. Item 0 spans 864 to
// 912, which gives 888; the stairs of column 5 span 672 to 720, which gives 696.
TEST_F(MenuMore, StartsWhereTheRecordSaysTheCharacterStood)
{
    struct {
        int32_t selection;
        uint8_t state;
        int32_t x;
        bool upper;
        const char* why;
    } cases[] = {
        {-1, 1, 911, false, "no item picked yet: right end of the lower floor"},
        {6, 0, 408, false, "back from the hexfall show: in front of it, lower floor"},
        {0, 1, 888, true, "item 0 stands on the upper floor"},
        {3, 0, 696, false, "stairs: the centre of their zone, lower floor"},
        {11, 1, 24, true, "leftmost item"},
        {12, 1, 911, false, "a selection past the items is treated as none"},
        {-7, 0, 911, false, "any negative selection is none"},
    };
    for (const auto& c : cases) {
        start(c.selection, c.state);
        EXPECT_EQ(more->walker.x, c.x) << c.why;
        EXPECT_EQ(more->walker.upper, c.upper ? 1 : 0) << c.why;
        EXPECT_EQ(more->walker.floor_row, c.upper ? 7 : 64) << c.why;
        EXPECT_EQ(more->walker.facing, c.state) << c.why;
        EXPECT_EQ(more->walker.walk, 14) << c.why;
        EXPECT_EQ(more->floor_switch.countdown, 0) << c.why;
    }
}

// Events of one frame are applied in their order, and only the keys still held at the end decide
// the step. The walk counter starts at 14 and gains one for each walking frame, even at the ends
// 12 and 948, where x no longer changes.
TEST_F(MenuMore, WalksOnlyWithOneDirectionHeld)
{
    struct {
        int32_t x;
        std::vector<host_event_t> events;
        int32_t want_x, want_walk, want_facing;
        const char* why;
    } cases[] = {
        {500, {menu_test_press(HOST_KEY_RIGHT)}, 501, 15, 0, "Right held: one step right"},
        {500, {menu_test_press(HOST_KEY_LEFT)}, 499, 15, 1, "Left held: one step left"},
        {500,
         {menu_test_press(HOST_KEY_LEFT), menu_test_release(HOST_KEY_LEFT)},
         500,
         14,
         1,
         "press and release in one frame: the release comes after the press"},
        {500,
         {menu_test_release(HOST_KEY_LEFT), menu_test_press(HOST_KEY_LEFT)},
         499,
         15,
         1,
         "release then press: still held"},
        {500, {menu_test_press(HOST_KEY_LEFT), menu_test_press(HOST_KEY_RIGHT)}, 500, 14, 1, "both held: no move"},
        {500,
         {menu_test_press(HOST_KEY_RIGHT), menu_test_press(HOST_KEY_LEFT), menu_test_release(HOST_KEY_LEFT)},
         501,
         15,
         0,
         "Left let go again: Right alone walks"},
        {12, {menu_test_press(HOST_KEY_LEFT)}, 12, 15, 1, "left end: stays, but the legs move"},
        {948, {menu_test_press(HOST_KEY_RIGHT)}, 948, 15, 0, "right end"},
        {500, {menu_test_press(HOST_KEY_UP), menu_test_press(HOST_KEY_SPACE)}, 500, 14, 1, "other keys do not walk"},
    };
    // Each case relies on start() also forgetting held keys: the first case leaves Right down, and
    // the second expects Left alone to give a step to 499.
    for (const auto& c : cases) {
        start(-1, 1);
        place(c.x, false);
        frame(c.events);
        EXPECT_EQ(more->walker.x, c.want_x) << c.why;
        EXPECT_EQ(more->walker.walk, c.want_walk) << c.why;
        EXPECT_EQ(more->walker.facing, c.want_facing) << c.why;
    }
}

// One press lasts over frames without events: three frames take x from 500 to 503. The release is
// handled before the advance of its own frame, so that frame adds no fourth step.
TEST_F(MenuMore, HeldKeysLastUntilReleased)
{
    start(-1, 1);
    place(500, false);
    frame({menu_test_press(HOST_KEY_RIGHT)});
    frame();
    frame();
    EXPECT_EQ(more->walker.x, 503);
    frame({menu_test_release(HOST_KEY_RIGHT)});
    frame();
    EXPECT_EQ(more->walker.x, 503);
}

// Neighbouring zones share their border column, and the floor decides between them. Items and
// entries are numbered separately: item 3 is a staircase without a text, so item 6 shows entry 5.
TEST_F(MenuMore, OnlyTheItemOnTheCharactersFloorReacts)
{
    struct {
        int32_t x;
        bool upper;
        int32_t shown; // entry whose text fades in, -1 none
        const char* why;
    } cases[] = {
        {864, true, 0, "x = 864 lies in the zones of columns 1 and 2: upper floor, item 0"},
        {864, false, 1, "the same place on the lower floor: item 1"},
        {912, true, 0, "right end of column 1's zone is included"},
        {913, true, -1, "one step past it"},
        {911, false, -1, "the start position: nothing on the lower floor there"},
        {816, true, 2, "816 is shared by columns 2 and 3: upper floor, item 2"},
        {816, false, 1, "lower floor: item 1"},
        {408, false, 5, "item 6 shows entry 5"},
        {408, true, -1, "item 6 is on the lower floor"},
        {696, false, -1, "stairs have no text"},
        {0, true, 9, "column 19 reaches the landscape's left end"},
    };
    for (const auto& c : cases) {
        start(-1, 1);
        place(c.x, c.upper);
        frame();
        // All entries are checked, not just the expected one, so a text that wrongly appears for
        // the item on the other floor fails the case too.
        for (int32_t e = 0; e < CATALOG_GUEST_COUNT; e++)
            EXPECT_EQ(more->texts[e].shown, e == c.shown ? 1 : 0) << c.why << " (entry " << e << ")";
        // Standing at an item only shows its text; the screen must not end without a key.
        EXPECT_EQ(more->done, 0) << c.why;
    }
}

// Space and Return work on both stairs and items, whereas Up and Down work on stairs alone, and
// only in the direction that leaves the current floor. At a shared column such as 384 one key
// press can start the switch and pick an item in the same frame.
TEST_F(MenuMore, SpaceClimbsStairsAndPicksItems)
{
    struct {
        int32_t x;
        bool upper;
        int32_t key;
        bool climbs;
        int32_t picked; // item, -1 none
        const char* why;
    } cases[] = {
        {696, false, HOST_KEY_SPACE, true, -1, "Space at the stairs climbs"},
        {696, true, HOST_KEY_RETURN, true, -1, "Return at the stairs goes down"},
        {696, false, HOST_KEY_UP, true, -1, "Up on the lower floor climbs"},
        {696, false, HOST_KEY_DOWN, false, -1, "Down on the lower floor does nothing"},
        {696, true, HOST_KEY_DOWN, true, -1, "Down on the upper floor goes down"},
        {696, true, HOST_KEY_UP, false, -1, "Up on the upper floor does nothing"},
        {600, false, HOST_KEY_UP, false, -1, "Up away from the stairs does nothing"},
        {408, false, HOST_KEY_SPACE, false, 6, "Space at an item picks it"},
        {408, false, HOST_KEY_RETURN, false, 6, "so does Return"},
        {408, false, HOST_KEY_UP, false, -1, "Up at an item does nothing"},
        {408, true, HOST_KEY_SPACE, false, -1, "the item is on the other floor"},
        {384, false, HOST_KEY_SPACE, true, 6, "384 is shared by item 6 and the stairs: both react"},
        {864, false, HOST_KEY_SPACE, false, 1, "the overlap picks the item of the floor"},
    };
    for (const auto& c : cases) {
        start(-1, 1);
        place(c.x, c.upper);
        frame({menu_test_press(c.key)});
        // A switch starts at 40 and loses one in the frame of the key press itself, hence 39. Zero
        // means that no switch is running.
        EXPECT_EQ(more->floor_switch.countdown, c.climbs ? 39 : 0) << c.why;
        EXPECT_EQ(more->done, c.picked >= 0 ? 1 : 0) << c.why;
        // start() wrote -1 into the record, so -1 here means that nothing was picked and the field
        // was left as it was.
        EXPECT_EQ(handoff.guest_selection, c.picked) << c.why;
    }
}

// The countdown runs from 40 to 0. Above 25 the level rises by 17 a frame, below 15 it falls by
// 17, and between them it stays at 255. The floor changes at 20, in the middle of the dark frames,
// so the jump of the character is never seen.
TEST_F(MenuMore, FloorSwitchFadesOutSwapsInTheDarkAndFadesIn)
{
    start(3, 1); // at the stairs of column 5, lower floor
    frame({menu_test_press(HOST_KEY_SPACE)});
    struct {
        int32_t frame;
        int32_t level;
        bool upper;
        const char* why;
    } cases[] = {
        {1, 17, false, "countdown 39: (40 - 39) * 255 / 15"},
        {2, 34, false, "fading out"},
        {14, 238, false, "countdown 26: last fading step"},
        {15, 255, false, "countdown 25: dark"},
        {19, 255, false, "still the lower floor"},
        {20, 255, true, "countdown 20: the floor changes"},
        {25, 255, true, "countdown 15: still dark"},
        {26, 238, true, "countdown 14: 14 * 255 / 15"},
        {39, 17, true, "countdown 1"},
        {40, 0, true, "over"},
        {41, 0, true, "and stays over"},
    };
    // Number of frames already run; the key press above was frame 1. The loop body runs frame at +
    // 1, so Right goes down in frame 2 and up in frame 20. That makes 18 steps, frames 2 to 19,
    // and x = 714 just before the swap.
    int32_t at = 1;
    for (const auto& c : cases) {
        while (at < c.frame) {
            // Walking during the switch is allowed; the swap puts the
            // character back at the centre of the stairs.
            frame(at == 1    ? std::vector<host_event_t> {menu_test_press(HOST_KEY_RIGHT)}
                  : at == 19 ? std::vector<host_event_t> {menu_test_release(HOST_KEY_RIGHT)}
                             : std::vector<host_event_t> {});
            at += 1;
        }
        EXPECT_EQ(more->floor_switch.level, c.level) << c.why;
        EXPECT_EQ(more->walker.upper, c.upper ? 1 : 0) << c.why;
        if (c.frame == 19) {
            EXPECT_EQ(more->walker.x, 696 + 18) << "walked right during the fade-out";
        }
        if (c.frame == 20) {
            // Right is released in this very frame, so no further step is added and x is exactly
            // the centre of the stairs.
            EXPECT_EQ(more->walker.x, 696) << c.why;
            EXPECT_EQ(more->walker.floor_row, 7) << c.why;
            EXPECT_EQ(more->walker.walk, 14) << c.why;
        }
        // Rows 40 to 159 hold the landscape. The logo above and the texts below are left out of
        // the check. Comparing with 0 also demands that alpha is cleared.
        if (c.level == 255) {
            bool black = true;
            for (int32_t y = 40; y < 160; y++)
                for (int32_t x = 0; x < MENU_MORE_SCENE_WIDTH; x++)
                    black = black && scene(x, y) == 0;
            EXPECT_TRUE(black) << "the landscape is dark at level 255, frame " << c.frame;
        }
    }
}

// Each channel is multiplied by 255 minus the level and shifted right by 8. At level 17 the factor
// is 238, so a channel of 255 becomes 60690 >> 8 = 237. The expected value has no top byte,
// because darkening drops alpha.
TEST_F(MenuMore, DarkeningScalesEveryChannelAndClearsAlpha)
{
    start(-1, 1);
    place(911, false);
    frame();
    // A copy is needed here, since the next frame overwrites the scene. Row 40 is the first
    // landscape row, where the character and other moving things do not draw.
    std::vector<uint32_t> lit(more->scene + 40 * MENU_MORE_SCENE_WIDTH, more->scene + 41 * MENU_MORE_SCENE_WIDTH);
    // The next frame draws the same landscape row (nothing moves there) at level 17.
    more->floor_switch.countdown = 40;
    // Starting the switch by hand skips the key handling, so its target has to be set as well. The
    // character already stands at 911, and one frame is far from the swap at 20.
    more->floor_switch.target = 911;
    frame();
    ASSERT_EQ(more->floor_switch.level, 17);
    for (int32_t x = 0; x < MENU_MORE_SCENE_WIDTH; x++) {
        const uint32_t p = lit[x];
        const uint32_t want =
            (238 * (p & 0xFF) >> 8) | (238 * (p >> 8 & 0xFF) >> 8) << 8 | (238 * (p >> 16 & 0xFF) >> 8) << 16;
        ASSERT_EQ(scene(x, 40), want) << "column " << x;
    }
}

// Each text has two counters that lose 2 per frame: a0 runs towards a1 for the reveal, a2 towards
// a3 for the hide. Leaving the zone clears shown at once, but a2 waits at 22 until a0 has arrived,
// so a half-shown text is first completed and then hidden.
TEST_F(MenuMore, TextHidesOnlyAfterItsRevealIsThrough)
{
    const int32_t length = entry_length(5);
    start(6, 1); // in front of item 6, entry 5
    frame();
    EXPECT_EQ(more->texts[5].shown, 1);
    EXPECT_EQ(more->texts[5].a0, 20) << "22, then the first step";
    EXPECT_EQ(more->texts[5].a1, -length);
    EXPECT_EQ(more->texts[5].a2, 22);
    frame();
    place(500, false); // walked off: nothing on the lower floor there
    frame();
    EXPECT_EQ(more->texts[5].shown, 0);
    EXPECT_EQ(more->texts[5].a0, 16) << "the reveal goes on";
    EXPECT_EQ(more->texts[5].a2, 22) << "the hide waits";
    EXPECT_EQ(more->texts[5].a3, -length);
    // Three frames have run since start(), which is why a0 stands at 22 - 6 = 16 here.
    int32_t frames = 3;
    while (more->texts[5].a0 > more->texts[5].a1) {
        EXPECT_EQ(more->texts[5].a2, 22) << "frame " << frames;
        frame();
        frames += 1;
    }
    // The distance is 22 + length, halved and rounded up: a text of 51 characters needs (73 + 1) /
    // 2 = 37 frames.
    EXPECT_EQ(frames, (22 + length + 1) / 2) << "the reveal runs to its end at 2 per frame";
    frame();
    EXPECT_EQ(more->texts[5].a2, 20) << "then the hide starts";
    while (more->texts[5].a2 > more->texts[5].a3)
        frame();
    // Below row 160 the scene has a black ground, so any pixel other than 0 would be a rest of the
    // text.
    for (int32_t y = 160; y < MENU_MORE_SCENE_HEIGHT; y++)
        for (int32_t x = 0; x < MENU_MORE_SCENE_WIDTH; x++)
            ASSERT_EQ(scene(x, y), 0u) << "hidden text leaves nothing at " << x << ", " << y;

    // Coming back must reset both counters. If a2 stayed at its end, the text would be hidden
    // again while it is being revealed.
    place(408, false); // back: the reveal starts over
    frame();
    EXPECT_EQ(more->texts[5].shown, 1);
    EXPECT_EQ(more->texts[5].a0, 20);
    EXPECT_EQ(more->texts[5].a2, 22);
}

// Sixty frames take up to 120 steps off the counter, enough for a text of 98 characters; the
// assertion on a0 and a1 stops the test if the entry is longer.
TEST_F(MenuMore, RevealedTextIsWhiteAndCentred)
{
    start(6, 1);
    for (int32_t i = 0; i < 60; i++)
        frame();
    ASSERT_EQ(more->texts[5].a0, more->texts[5].a1);
    // Line 1 is centred on column 160 and sits on rows 167-174.
    const int32_t left = 160 - 4 * (int32_t)strlen(catalog_guests[5].line1);
    int32_t white = 0;
    for (int32_t y = 160; y < MENU_MORE_SCENE_HEIGHT; y++)
        for (int32_t x = 0; x < MENU_MORE_SCENE_WIDTH; x++) {
            const uint32_t p = scene(x, y);
            if (p == 0)
                continue;
            ASSERT_EQ(p, 0x00FCFCFCu) << "only white ink at " << x << ", " << y;
            if (y < 175) {
                EXPECT_GE(x, left) << "line 1 starts at its centred column";
            }
            // The count keeps the test from passing on an empty text area, where the loop would
            // check nothing.
            white += 1;
        }
    EXPECT_GT(white, 100);
}

// The drop takes 40 frames from row -40 to row 0, along a bounce curve of x = frame / 40. The
// result is cut towards zero: -39.81 becomes -39, where rounding down would give -40.
TEST_F(MenuMore, LogoDropsWithABounce)
{
    start(-1, 1);
    struct {
        int32_t frame;
        int32_t top;
        const char* why;
    } cases[] = {
        {1, -39, "trunc(-40 + 40 * 7.5625 * 0.025^2) = trunc(-39.81)"},
        {10, -21, "x = 0.25: 0.4727 of the way"},
        {15, -1, "x = 0.375: second arc, 0.9697 of the way"},
        {20, -9, "x = 0.5: bounced back to 0.7656"},
        {40, 0, "landed"},
        {41, 0, "stays"},
    };
    int32_t at = 0;
    for (const auto& c : cases) {
        while (at < c.frame) {
            frame();
            at += 1;
        }
        EXPECT_EQ(more->logo.top, c.top) << c.why;
    }
    // Landed and not yet waving: the logo's rows are copied as they are, centred.
    const image_t* logo = &more->pictures.logo;
    // Logo pixels are compared with their alpha, so the copy must be unblended. An odd remainder
    // in the centring goes to the right side.
    const int32_t left = (MENU_MORE_SCENE_WIDTH - logo->width) / 2;
    for (int32_t r = 0; r < logo->height; r++)
        for (int32_t k = 0; k < logo->width; k++)
            ASSERT_EQ(scene(left + k, r), logo->pixels[r * logo->width + k]) << k << ", " << r;
}

// The wave enters at the bottom row and moves up one row per frame, so each row repeats what the
// row below it showed a frame earlier.
TEST_F(MenuMore, LogoWavesFromFrame601WithRoundedOffsets)
{
    start(-1, 1);
    for (int32_t i = 0; i < 600; i++)
        frame();
    for (int32_t r = 0; r < MENU_MORE_LOGO_ROWS; r++)
        ASSERT_EQ(more->logo.offsets[r], 0) << "no wave before frame 601";
    frame();
    EXPECT_EQ(more->logo.offsets[39], 1) << "sin(5 degrees) * 16 = 1.39";
    for (int32_t i = 0; i < 39; i++)
        frame();
    // Frame 600 + t fed round(16 sin(5t degrees)) in at the bottom; 40 frames
    // moved them up to rows 0-39. t = 38 (190 degrees) gives -2.78: rounding,
    // not truncation, makes it -3.
    for (int32_t r = 0; r < MENU_MORE_LOGO_ROWS; r++) {
        // After 40 wave frames row r holds the value of t = r + 1: row 0 is the oldest with 5
        // degrees, row 39 the newest with 200.
        const double degrees = 5.0 * (r + 1);
        EXPECT_EQ(more->logo.offsets[r], (int)lround(16.0 * sin(degrees * M_PI / 180.0))) << "row " << r;
    }
    EXPECT_EQ(more->logo.offsets[37], -3);

    // At t = 144 two periods are through: frequency and amplitude are
    // redrawn, as the frame's first two random numbers, and the sine
    // starts over at 0.
    for (int32_t t = 41; t < 144; t++)
        frame();
    // A copy of the generator, taken just before the frame, lets the test draw the same two
    // numbers itself. At 5 degrees a frame, t = 144 is 720 degrees, which is where the redraw
    // happens.
    menu_rand_t before = generator;
    frame();
    // A draw of 0 gives a frequency of 3 and a draw of 32767 gives 10; the amplitude likewise goes
    // from 8 to 24. The comparison below is exact, so the steps must stay in single precision and
    // in this order, frequency before amplitude.
    const float frequency = (float)menu_rand_next(&before) / 32767.0f * 7.0f + 3.0f;
    const float amplitude = (float)menu_rand_next(&before) / 32767.0f * 16.0f + 8.0f;
    EXPECT_EQ(more->logo.wave_timer, 0.0f);
    EXPECT_EQ(more->logo.frequency, frequency);
    EXPECT_EQ(more->logo.amplitude, amplitude);
    EXPECT_EQ(more->logo.offsets[39], 0);
}

// The step is walk / 7 modulo 8, so an image lasts seven walking frames: 55 / 7 = 7 is the last
// step and 56 / 7 = 8 wraps to 0. Odd steps show image 6, and the even ones in this table go
// through the strides.
TEST_F(MenuMore, CharacterShowsTheWalkImageOfItsStep)
{
    struct {
        int32_t walk;
        int32_t facing;
        int32_t image;
        const char* why;
    } cases[] = {
        {14, 1, 2, "start: step 2 of the cycle"},
        {21, 0, 6, "step 3 shows image 6, between the strides"},
        {28, 1, 3, "step 4"},
        {55, 0, 6, "step 7: the last of the cycle"},
        {56, 1, 0, "step 8 wraps to step 0"},
    };
    for (const auto& c : cases) {
        start(-1, (uint8_t)c.facing);
        place(500, false); // camera 340
        more->walker.walk = c.walk;
        frame();
        const image_t* sheet = c.facing ? &more->pictures.left : &more->pictures.right;
        // With the camera at 340 the character stands at scene column 160. The picture is moved 5
        // columns towards the side it faces, and 16 is half its width of 32: left is 139 facing
        // left and 149 facing right.
        const int32_t left = 500 - 340 + (c.facing ? -5 : 5) - 16;
        int32_t drawn = 0;
        for (int32_t row = 0; row < 50; row++)
            for (int32_t col = 0; col < 32; col++) {
                const uint32_t p = sheet->pixels[row * sheet->width + 32 * c.image + col];
                // Pixels with alpha up to 128 are not drawn, so the scene shows the background
                // there and cannot be compared with the sheet. Those above it are copied without
                // blending.
                if ((p >> 24) <= 128)
                    continue;
                // Row 104 is the landscape's first scene row, 40, plus the lower floor's row, 64.
                ASSERT_EQ(scene(left + col, 104 + row), p) << c.why << " at " << col << ", " << row;
                drawn += 1;
            }
        EXPECT_GT(drawn, 100) << c.why;
    }
}

// The camera is x - 160, kept between 0 and 640: 911 would give 751 and is cut to 640, 100 would
// give -60 and becomes 0. The last landscape column read is then 640 + 319 = 959.
TEST_F(MenuMore, CameraFollowsTheCharacterWithinTheLandscape)
{
    struct {
        int32_t x;
        int32_t camera;
        const char* why;
    } cases[] = {
        {911, 640, "right end: the camera stops at 640"},
        {100, 0, "left end: the camera stops at 0"},
        {500, 340, "centred"},
    };
    for (const auto& c : cases) {
        start(-1, 1);
        place(c.x, false);
        frame();
        // Landscape row 0 fills scene row 40; nothing else draws there.
        const image_t* back = &more->pictures.back;
        for (int32_t x = 0; x < MENU_MORE_SCENE_WIDTH; x++) {
            ASSERT_EQ(scene(x, 40), back->pixels[c.camera + x]) << c.why;
            ASSERT_EQ(more->pixels[(38 + 40) * MENU_WIDTH + 54 + x], back->pixels[c.camera + x] | 0xFF000000u)
                << "the scene sits at (54, 38), opaque: " << c.why;
        }
        EXPECT_EQ(more->pixels[0], 0u) << "around the scene stays black";
        EXPECT_EQ(more->pixels[MENU_WIDTH * MENU_SHOW_HEIGHT - 1], 0u);
        // The scene covers columns 54 to 373 of the window, so 53 and 374 are the nearest ones
        // outside it.
        EXPECT_EQ(more->pixels[100 * MENU_WIDTH + 53], 0u);
        EXPECT_EQ(more->pixels[100 * MENU_WIDTH + 374], 0u);
    }
}

// A pick writes selection, facing, target and command line and clears quit. Escape sets
// leave_guest and puts selection and facing back to -1 and 1, but leaves target, command line and
// quit as they are.
TEST_F(MenuMore, ResultsInTheRecord)
{
    struct {
        int32_t with_emulator;
        int32_t selection; // start
        uint8_t state;
        std::vector<host_event_t> events;
        int32_t guest_selection;
        uint8_t guest_state;
        uint8_t leave;
        const char* target;
        const char* command_line;
        const char* why;
    } cases[] = {
        {1,
         1,
         0,
         {menu_test_press(HOST_KEY_SPACE)},
         1,
         0,
         0,
         "steem\\SteemCRT.exe",
         catalog_guests[1].command_line,
         "pick with an emulator: the CRT program"},
        {0,
         1,
         1,
         {menu_test_press(HOST_KEY_RETURN)},
         1,
         1,
         0,
         "steem\\Steem32D3D.exe",
         catalog_guests[1].command_line,
         "pick without one: the plain program; facing left"},
        {1,
         6,
         0,
         {menu_test_press(HOST_KEY_LEFT), menu_test_press(HOST_KEY_SPACE)},
         6,
         1,
         0,
         "hexfall",
         "",
         "the hexfall show, facing the way the character just walked"},
        {1, 6, 0, {menu_test_press(HOST_KEY_ESCAPE)}, -1, 1, 1, "untouched", "untouched", "Escape leaves guest mode"},
    };
    for (const auto& c : cases) {
        menu_handoff_init(&handoff);
        // quit and both strings get values that no pick would write, so a field that is left alone
        // can be told from one that is written. start() then sets only selection and facing.
        handoff.quit = 1;
        strcpy(handoff.target, "untouched");
        strcpy(handoff.command_line, "untouched");
        start(c.selection, c.state, c.with_emulator);
        frame(c.events);
        EXPECT_EQ(more->done, 1) << c.why;
        EXPECT_EQ(handoff.guest_selection, c.guest_selection) << c.why;
        EXPECT_EQ(handoff.guest_state, c.guest_state) << c.why;
        EXPECT_EQ(handoff.leave_guest, c.leave) << c.why;
        EXPECT_EQ(handoff.quit, c.leave ? 1 : 0) << "a pick clears quit; Escape leaves it: " << c.why;
        EXPECT_STREQ(handoff.target, c.target) << c.why;
        EXPECT_STREQ(handoff.command_line, c.command_line) << c.why;
    }
}

// Walking, showing texts and passing the stairs must leave the record byte for byte the same.
// start() gets the 4 and 0 that are already in the record, so it does not spoil the comparison.
TEST_F(MenuMore, FramesWithoutAChoiceWriteNothing)
{
    menu_handoff_t before;
    menu_handoff_init(&handoff);
    strcpy(handoff.target, "guest");
    handoff.guest_selection = 4;
    handoff.guest_state = 0;
    // memcpy also copies padding bytes, which a struct assignment need not do; memcmp below
    // compares them too.
    memcpy(&before, &handoff, sizeof before);
    start(4, 0);
    // Walk past items and over the stairs without picking anything.
    frame({menu_test_press(HOST_KEY_RIGHT)});
    // Right was pressed once and is never released, so the character keeps walking through all 300
    // frames.
    for (int32_t i = 0; i < 300; i++)
        frame(i == 100 ? std::vector<host_event_t> {menu_test_press(HOST_KEY_UP)} : std::vector<host_event_t> {});
    EXPECT_EQ(more->done, 0);
    EXPECT_EQ(memcmp(&before, &handoff, sizeof before), 0);
}

// ---- Text ------------------------------------------------------------------

// A font sheet with the glyph of "A" (cell 33: column 208, row 16) holding
// one ink pixel at (1, 2) and a pixel of red 128 (not ink) at (3, 3).
image_t test_font(std::vector<uint32_t>& pixels)
{
    // Cells are 16 by 16, 20 to a row, and begin at the space character. "A" is 65 - 32 = 33,
    // which is row 1, cell 13: row 16, column 208. The returned image points into the caller's
    // vector, which must stay alive and unchanged while the font is used.
    pixels.assign(320 * 48, 0);
    pixels[(16 + 2) * 320 + 208 + 1] = 0xFF0000C9; // red 201
    // Green, blue and alpha are at full value here, so the pixel shows that red alone decides what
    // is ink.
    pixels[(16 + 3) * 320 + 208 + 3] = 0xFFFFFF80; // red 128: not ink
    return image_t {pixels.data(), 320, 48};
}

// i1 picks a colour from ramp_in, i2 one from ramp_out, both limited to 0 to 21. The colour with
// the smaller sum of its three digits is drawn, and ramp_in wins a tie. A digit becomes a byte by
// multiplying it by 36, so 7 gives 0xFC and 3 gives 0x6C.
TEST(MenuRampText, ColourIsTheDarkerOfTheTwoRamps)
{
    std::vector<uint32_t> font_pixels;
    const image_t font = test_font(font_pixels);
    struct {
        int32_t i1, i2;
        uint32_t pixel; // 0: not drawn
        const char* why;
    } cases[] = {
        {0, 21, 0x00FCFCFC, "both white"},
        {-9, 40, 0x00FCFCFC, "indices are limited to the ramps"},
        {21, 21, 0, "ramp_in ends black: not drawn"},
        {0, 0, 0, "ramp_out starts black: not drawn"},
        {20, 21, 0x00000024, "0x100 against white: dark red"},
        {14, 21, 0x000000FC, "0x700 against white: red"},
        {0, 10, 0x00FC6C00, "white against 0x037: blue wins"},
        {8, 14, 0x0000D8FC, "0x760 (13) against 0x077 (14): yellow"},
        {7, 14, 0x0000FCFC, "0x770 and 0x077 tie at 14: ramp_in"},
    };
    for (const auto& c : cases) {
        std::vector<uint32_t> scene(320 * 200, 0);
        menu_ramp_text(scene.data(), "A", 10, 20, &font, c.i1, c.i2);
        // The text starts at (10, 20) and the ink lies at (1, 2) in the glyph, which gives column
        // 11, row 22.
        EXPECT_EQ(scene[22 * 320 + 11], c.pixel) << c.why;
        EXPECT_EQ(scene[23 * 320 + 13], 0u) << "red 128 is not ink: " << c.why;
    }
}

// A skipped character still uses up its 8 columns and its ramp step. In "aA" at x = 10 the ink of
// "A" lands at 10 + 8 + 1 = 19. "a" is cell 65, past the 60 cells of the sheet.
TEST(MenuRampText, EveryCharacterTakesItsPlaceAndItsRampStep)
{
    std::vector<uint32_t> font_pixels;
    const image_t font = test_font(font_pixels);
    // The text with byte 0x80 is written as two literals because A is a hex digit: in one literal
    // the escape would take it in as well.
    struct {
        const char* text;
        int32_t x, y, i1;
        int32_t ink_x, ink_y; // -1: nothing drawn
        const char* why;
    } cases[] = {
        {"A", 10, 20, 20, 11, 22, "one character at its start index"},
        {"aA", 10, 20, 20, -1, -1, "'a' is skipped but moves on: 'A' gets index 21, black"},
        {"aA", 10, 20, 19, 19, 22, "'A' at index 20, one cell to the right"},
        {"\x80"
         "A",
         10, 20, 19, 19, 22, "bytes above 127 are skipped too"},
        {"A", -1, 20, 0, 0, 22, "clipped on the left, ink still inside"},
        {"A", -2, 20, 0, -1, -1, "ink left of the scene"},
        {"A", 318, 198, 0, 319, 200, "ink below the scene: nothing"},
        {"A", 318, 197, 0, 319, 199, "ink on the last pixel"},
    };
    for (const auto& c : cases) {
        std::vector<uint32_t> scene(320 * 200, 0);
        menu_ramp_text(scene.data(), c.text, c.x, c.y, &font, c.i1, 21);
        // Pixels are counted over the whole scene, so ink that is clipped at one edge but turns up
        // at the end of another row is noticed.
        int32_t drawn = 0;
        for (int32_t i = 0; i < 320 * 200; i++)
            drawn += scene[i] != 0;
        const bool inside = c.ink_x >= 0 && c.ink_y < 200;
        EXPECT_EQ(drawn, inside ? 1 : 0) << c.why;
        if (inside) {
            EXPECT_NE(scene[c.ink_y * 320 + c.ink_x], 0u) << c.why;
        }
    }
}

// The picture has no pixels and a width of 0, so the function has to return before it reads the
// sheet or divides by its width.
TEST(MenuRampText, EmptyFontDrawsNothing)
{
    std::vector<uint32_t> scene(320 * 200, 0);
    const image_t none = {nullptr, 0, 0};
    menu_ramp_text(scene.data(), "HELLO", 0, 0, &none, 0, 21);
    for (uint32_t p : scene)
        ASSERT_EQ(p, 0u);
}

// ---- Fire --------------------------------------------------------------------

TEST(MenuFire, PaletteFromSineBlendToWhite)
{
    uint8_t palette[256][3];
    menu_fire_palette(palette);
    // Entries 0-109 worked out with o = k / 109, p = 4.6 - 1.5 o,
    // u = 31.9995 o: channel = trunc((sin(p + phase) o + 1) u).
    struct {
        int32_t k;
        uint8_t r, g, b;
        const char* why;
    } cases[] = {
        {0, 0, 0, 0, "o = 0: black"},
        {54, 23, 10, 13, "23.56, 10.70, 13.29"},
        {80, 40, 17, 12, "40.49, 17.45, 12.52"},
        {109, 59, 33, 3, "o = 1: 59.02, 33.33, 3.65"},
        {110, 61, 34, 4, "even: red +2, green and blue +1"},
        {111, 63, 34, 4, "odd: red only, and red stops at 63"},
        {148, 63, 53, 23, "green reaches its limit of 53"},
        {227, 63, 53, 62, ""},
        {228, 63, 53, 63, "blue reaches 63"},
        {255, 63, 53, 63, "the last entry"},
    };
    // After entry 109 green and blue gain 1 on even entries only. Green goes from 33 to 53 in 20
    // such steps and gets there at 148; blue needs 60 steps from 3 to 63 and gets there at 228.
    for (const auto& c : cases) {
        EXPECT_EQ(palette[c.k][0], c.r) << "entry " << c.k << ": " << c.why;
        EXPECT_EQ(palette[c.k][1], c.g) << "entry " << c.k << ": " << c.why;
        EXPECT_EQ(palette[c.k][2], c.b) << "entry " << c.k << ": " << c.why;
    }
}

// How many numbers a generator drew, by replaying it from its start state.
int32_t draws_between(menu_rand_t from, menu_rand_t to)
{
    // Both generators are passed by value, so counting does not disturb the caller's. Equal states
    // count as 0 draws, and -1 means that the end state did not come up within 100000 numbers.
    for (int32_t n = 0; n < 100000; n++) {
        if (from.state == to.state)
            return n;
        menu_rand_next(&from);
    }
    return -1;
}

TEST(MenuFire, UpdateOfACoolFire)
{
    // Heat row below 22 everywhere: nothing rises, so the flame rows are
    // simply cleared and the draws are easy to count.
    uint8_t fire[MENU_FIRE_SIZE];
    // Row 0 is the heat row, rows 25 to 49 hold the flames, and row 50 gets a copy of the heat.
    // The 7 marks cells that the update must leave alone.
    memset(fire, 7, sizeof fire); // rows 1-24 and the outer columns: never touched
    int32_t flickering = 0;
    for (int32_t k = 0; k < 48; k++) {
        // 21 is the hottest value that does not rise, and cells above 10 take one random number
        // each. Of the 35 cells in columns 8 to 42, 12 are dead, so 23 draws come from here.
        fire[k] = k % 3 == 0 ? 21 : k % 3 == 1 ? 15 : 5; // flickers, glows, dead
        if (k >= 8 && k <= 42)
            flickering += fire[k] > 10;
    }
    // The update may change the heat row itself, so the values from before it are kept. Row 50 is
    // expected to hold these.
    uint8_t heat[48];
    memcpy(heat, fire, sizeof heat);
    for (int32_t k = 0; k < 48; k++)
        fire[50 * 48 + k] = 99;

    menu_rand_t generator = {12345};
    const menu_rand_t start = generator;
    menu_rand_t peek = start;
    // One draw in fifty lights a spark, which would add heat and further draws. peek is a copy, so
    // looking ahead does not move the generator that the update uses.
    ASSERT_NE(menu_rand_next(&peek) % 50, 0) << "a seed whose first number lights no spark";
    menu_fire_update(fire, &generator);

    for (int32_t k = 0; k < 48; k++)
        EXPECT_EQ(fire[50 * 48 + k], k >= 8 && k <= 42 ? heat[k] : 99) << "row 50 repeats columns 8-42 of row 0";
    for (int32_t r = 1; r < 50; r++)
        for (int32_t k = 0; k < 48; k++)
            ASSERT_EQ(fire[r * 48 + k], r >= 25 && k >= 8 && k <= 42 ? 0 : 7) << k << ", " << r;
    for (int32_t k : {0, 7, 43, 47})
        EXPECT_EQ(fire[k], heat[k]) << "outer columns of the heat row stay";
    // With this pattern the total is 1 + 23 + 5 = 29. Code that adds or drops a draw changes the
    // course of everything that uses the generator afterwards.
    EXPECT_EQ(draws_between(start, generator), 1 + flickering + 5)
        << "the spark test, one per warm heat cell, five gaps";
}

TEST(MenuFire, UpdateOfAHotFireStaysInItsColumns)
{
    uint8_t fire[MENU_FIRE_SIZE];
    memset(fire, 0, sizeof fire);
    // The outer columns are hot as well, but they must not feed any flame; a wrong column range
    // would show up as heat above them.
    for (int32_t k = 0; k < 48; k++)
        fire[k] = k >= 8 && k <= 42 ? 200 : 77;
    menu_rand_t generator = {1};
    for (int32_t step = 0; step < 40; step++) {
        menu_fire_update(fire, &generator);
        for (int32_t r = 1; r < 51; r++)
            for (int32_t k : {0, 7, 43, 47})
                ASSERT_EQ(fire[r * 48 + k], 0) << "outer columns stay cold: " << k << ", " << r;
        // Column 42 is within the burning range but is emptied at the end of each update, so the
        // count of burning cells below stops at column 41.
        for (int32_t r = 25; r < 50; r++)
            ASSERT_EQ(fire[r * 48 + 42], 0) << "the right burning edge is cleared last";
        for (int32_t r = 1; r < 25; r++)
            for (int32_t k = 0; k < 48; k++)
                ASSERT_EQ(fire[r * 48 + k], 0) << "flames stop at row 25";
        for (int32_t k : {0, 7, 43, 47})
            ASSERT_EQ(fire[k], 77);
    }
    // 22 is the least heat that rises. Without this count the checks above would also pass for a
    // fire that never burns.
    int32_t burning = 0;
    for (int32_t r = 25; r < 50; r++)
        for (int32_t k = 8; k < 42; k++)
            burning += fire[r * 48 + k] >= 22;
    EXPECT_GT(burning, 100) << "a hot heat row makes flames";
}

// Opacity is three times the heat, at most 255, and the palette's 6-bit values are multiplied by
// 4. The blended channel is cut to its top three bits and scaled by 36. The two lowest drawn rows
// fade to 4/5 and 3/5: 255 becomes 204 and 153.
TEST(MenuFire, DrawBlendsAndCutsToThreeBits)
{
    // Cool heat is (10, 20, 30), hot heat full white (63 each).
    uint8_t palette[256][3];
    for (int32_t k = 0; k < 256; k++)
        for (int32_t c = 0; c < 3; c++)
            palette[k][c] = k < 50 ? (uint8_t)(10 * (c + 1)) : 63;
    const uint32_t ground = 0xAA804020; // red 32, green 64, blue 128
    struct {
        int32_t row; // drawn row 0-49 (fire row + 1)
        uint8_t heat;
        uint32_t pixel;
        const char* why;
    } cases[] = {
        {0, 0, 0xAA804020, "no heat: untouched, alpha kept"},
        {0, 10, 0x006C4824, "opacity 30: (40*30 + 32*225) >> 8 = 32, >> 5 = 1; green 2, blue 3"},
        {0, 255, 0x00FCFCFC, "opaque white: 252 * 255 >> 8 = 251, >> 5 = 7"},
        {47, 85, 0x00FCFCFC, "3 * 85 = 255: opaque"},
        {48, 85, 0x00FCD8D8, "row 48: opacity 204; red (252*204 + 32*51) >> 8 = 207 -> 6"},
        {49, 85, 0x00D8B4B4, "row 49: opacity 153; red 163 -> 5, blue 201 -> 6"},
    };
    for (const auto& c : cases) {
        uint8_t fire[MENU_FIRE_SIZE] = {};
        // Fire row 0 is the heat row and is not drawn, so drawn row n comes from fire row n + 1.
        // Column 5 lands at scene column 105.
        fire[(c.row + 1) * 48 + 5] = c.heat;
        std::vector<uint32_t> scene(320 * 200, ground);
        menu_fire_draw(fire, palette, 100, 50, scene.data());
        EXPECT_EQ(scene[(50 + c.row) * 320 + 105], c.pixel) << std::hex << c.why;
        EXPECT_EQ(scene[(50 + c.row) * 320 + 104], ground) << "cold neighbours untouched: " << c.why;
    }
}

TEST(MenuFire, DrawClipsAtEveryEdge)
{
    uint8_t palette[256][3];
    menu_fire_palette(palette);
    uint8_t fire[MENU_FIRE_SIZE];
    memset(fire, 255, sizeof fire);
    // At (-47, -49) only the last cell of the fire falls inside the scene, at (319, 199) only the
    // first. The other two positions lie wholly outside.
    for (const auto& at : std::vector<std::pair<int32_t, int32_t>> {{-47, -49}, {319, 199}, {-100, 50}, {400, 50}}) {
        // One extra pixel stands before and one after the scene, and the draw gets a pointer past
        // the first. A write just outside either end changes a guard value.
        std::vector<uint32_t> scene(320 * 200 + 2, 0x12345678);
        menu_fire_draw(fire, palette, at.first, at.second, scene.data() + 1);
        EXPECT_EQ(scene.front(), 0x12345678u);
        EXPECT_EQ(scene.back(), 0x12345678u);
    }
}

// ---- Missing and damaged files -----------------------------------------------

std::vector<uint8_t> file_bytes(const std::string& path)
{
    // Binary mode keeps the bytes as they are on Windows. A file that cannot be opened gives an
    // empty vector.
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

TEST(MenuMoreFiles, BadFileLogsOneLineAndLeavesTheScreen)
{
    enum { REMOVE, CUT, REPLACE };
    struct {
        const char* path;
        int32_t damage;
        const char* replacement; // REPLACE: another picture of the tree
        const char* why;
    } cases[] = {
        {"data/more/back.png", REMOVE, nullptr, "landscape missing"},
        {"data/more/logo.png", REMOVE, nullptr, "logo missing"},
        {"data/more/font.png", REMOVE, nullptr, "font missing"},
        {"data/more/left.png", REMOVE, nullptr, "left walk sheet missing"},
        {"data/more/right.png", REMOVE, nullptr, "right walk sheet missing"},
        {"data/more/more.ogg", REMOVE, nullptr, "music missing"},
        {"data/more/back.png", CUT, nullptr, "landscape cut short"},
        {"data/more/more.ogg", CUT, nullptr, "music cut short"},
        {"data/more/back.png", REPLACE, "data/more/logo.png", "landscape too small"},
        {"data/more/logo.png", REPLACE, "data/more/back.png", "logo too big"},
        {"data/more/font.png", REPLACE, "data/more/logo.png", "font sheet too narrow"},
        {"data/more/right.png", REPLACE, "data/more/font.png", "walk sheet too low"},
        {"data/more/left.png", REPLACE, "data/more/font.png", "walk sheet too low"},
    };
    for (const auto& c : cases) {
        // Each case gets its own copy of the tree, so damage from one case does not reach the
        // next.
        menu_test_scratch_tree tree;
        ASSERT_TRUE(tree.ok());
        if (c.damage == REMOVE)
            tree.remove(c.path);
        else if (c.damage == CUT)
            tree.truncate(c.path, 60);
        else
            tree.write(c.path, file_bytes(tree.root() + "/" + c.replacement));
        // make_unique sets the plain members to zero. The check for null pointers at the end
        // depends on that, because pictures after the failing one may never be touched by the
        // load.
        auto more = std::make_unique<menu_more_t>();
        menu_handoff_t handoff;
        menu_handoff_init(&handoff);
        // These differ from the -1 and 1 expected after the failure, so the test sees that the
        // load really writes them.
        handoff.guest_selection = 4;
        handoff.guest_state = 0;
        strcpy(handoff.target, "guest");
        // Created after the tree is set up and damaged, and right before the load, so that the
        // load's line is the one counted.
        test_log log;
        EXPECT_FALSE(menu_more_load(more.get(), &handoff)) << c.why;
        EXPECT_EQ(log.lines().size(), 1u) << c.why << "\n" << log.all();
        EXPECT_EQ(log.count(c.path), 1) << c.why << "\n" << log.all();
        EXPECT_EQ(handoff.guest_selection, -1) << c.why;
        EXPECT_EQ(handoff.guest_state, 1) << c.why;
        EXPECT_EQ(handoff.leave_guest, 1) << "so the launcher does not run the screen again: " << c.why;
        EXPECT_STREQ(handoff.target, "guest") << c.why;
        // menu_more_release is not called after a failed load; the load itself has to free what it
        // had taken and clear the pointers.
        const menu_more_pictures_t* p = &more->pictures;
        EXPECT_TRUE(!p->back.pixels && !p->logo.pixels && !p->font.pixels && !p->left.pixels && !p->right.pixels &&
                    !more->music.samples)
            << "everything loaded before the failure is released: " << c.why;
    }
}

TEST(MenuMoreFiles, CompleteTreeLoadsQuietly)
{
    ASSERT_TRUE(menu_test_enter_tree());
    auto more = std::make_unique<menu_more_t>();
    menu_handoff_t handoff;
    menu_handoff_init(&handoff);
    test_log log;
    EXPECT_TRUE(menu_more_load(more.get(), &handoff));
    EXPECT_EQ(log.all(), "");
    EXPECT_EQ(handoff.leave_guest, 0);
    EXPECT_GT(more->music.frames, 44100);
    // The unique_ptr frees only the struct, so pictures and music have to be released before it
    // goes out of scope.
    menu_more_release(more.get());
}

} // namespace
