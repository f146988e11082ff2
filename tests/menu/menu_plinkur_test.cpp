// Plinkur's language selection without a window: the pictures frame by
// frame, what each key does to the record, and bad pictures.
#include <gtest/gtest.h>

#include <stb_image_write.h>
#include <string.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "menu/screens/menu_plinkur.h"
#include "tests/menu/menu_test_util.h"

namespace {

// Indexes into the screen's pictures, so the expected lists below compare directly with what shown
// returns.
constexpr int32_t SWEDISH = MENU_PLINKUR_SWEDISH, ENGLISH = MENU_PLINKUR_ENGLISH, CHOICE = MENU_PLINKUR_CHOICE;

// The events of each frame, by frame number (the first frame is 1).
typedef std::map<int32_t, std::vector<host_event_t>> keys_t;

// Which picture the screen shows, -1 for none of them.
int32_t shown(const menu_plinkur_t* screen)
{
    // The first equal picture wins, so two pictures with the same visible part would both be
    // reported under the lower index.
    for (int32_t p = 0; p < MENU_PLINKUR_PICTURES; p++) {
        const image_t* picture = &screen->pictures[p];
        bool same = true;
        // Compared row by row because a picture may be wider than the screen: the screen advances
        // by MENU_WIDTH, the picture by its own width.
        for (int32_t y = 0; y < MENU_HEIGHT && same; y++)
            same = memcmp(screen->screen + y * MENU_WIDTH, picture->pixels + y * picture->width, MENU_WIDTH * 4) == 0;
        if (same)
            return p;
    }
    // A mixture of pictures ends up here and shows in the run as an entry of its own.
    return -1;
}

// What run_frames saw. Equal pictures in a row are folded into one pair, so 29 frames of the
// choice picture and then 31 of English read {CHOICE, 29}, {ENGLISH, 31}.
struct run_t {
    std::vector<std::pair<int32_t, int32_t>> pictures; // (picture, frames in a row) as presented
    int32_t ended_at = 0;                              // the frame whose keys ended the screen, 0 for none
};

// The frame loop's passes: keys, then (unless the screen ended) a tick and
// a presented picture.
run_t run_frames(menu_plinkur_t* screen, menu_handoff_t* handoff, const keys_t& keys, int32_t frames)
{
    run_t run;
    for (int32_t frame = 1; frame <= frames; frame++) {
        const auto it = keys.find(frame);
        // A frame without an entry still needs its update, with no events, since the screen can
        // only go on to the tick after it.
        const bool more = it == keys.end()
                              ? menu_plinkur_update(screen, handoff, nullptr, 0)
                              : menu_plinkur_update(screen, handoff, it->second.data(), (int32_t)it->second.size());
        // The frame that ends the screen is neither ticked nor drawn, so it adds nothing to
        // pictures.
        if (!more) {
            run.ended_at = frame;
            break;
        }
        // The tick comes before the draw, so a countdown that runs out shows in the same frame:
        // the 30th tick falls in frame 30, which leaves 29 frames for the choice picture.
        menu_plinkur_tick(screen);
        menu_plinkur_draw(screen);
        const int32_t picture = shown(screen);
        if (!run.pictures.empty() && run.pictures.back().first == picture)
            run.pictures.back().second += 1;
        else
            run.pictures.push_back({picture, 1});
    }
    return run;
}

// Gives each test a loaded screen and a fresh handoff. The command line gets a text beforehand, so
// that a test can tell whether the screen touched it.
class PlinkurScreen : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(menu_test_enter_tree());
        ASSERT_TRUE(menu_plinkur_load(screen.get()));
        menu_handoff_init(&handoff);
        menu_handoff_set_text(handoff.command_line, " -set-by-the-menu");
    }
    void TearDown() override
    {
        // GoogleTest calls this even after a failed SetUp, so the free can also meet a screen
        // whose load did not succeed.
        menu_plinkur_free(screen.get());
    }
    std::unique_ptr<menu_plinkur_t> screen {new menu_plinkur_t()};
    menu_handoff_t handoff;
};

// A case runs for 60 frames, so the lengths in its expected list add up to 60. None of the keys
// used here may end the screen.
TEST_F(PlinkurScreen, PicturesFrameByFrame)
{
    const host_event_t left = menu_test_press(HOST_KEY_LEFT), right = menu_test_press(HOST_KEY_RIGHT);
    // Left in frame 35 as an example: English has shown in frames 30 to 34, which is 5. The tick
    // of frame 35 is the first of 15, so the countdown runs out in frame 49; the choice picture
    // fills 35 to 48, which is 14, and Swedish 49 to 60, which is 12.
    struct {
        const char* why;
        keys_t keys;
        // In the case with several Rights, those of frames 40 and 48 fall into the flash. The one
        // in frame 50 counts, so Swedish shows in frame 49 alone and the new flash lasts from 50
        // to the end, 11 frames.
        std::vector<std::pair<int32_t, int32_t>> pictures;
    } cases[] = {
        {"the choice picture until the countdown of 30 runs out in frame 30, then English",
         {},
         {{CHOICE, 29}, {ENGLISH, 31}}},
        {"Left during the first countdown is ignored", {{10, {left}}, {29, {left}}}, {{CHOICE, 29}, {ENGLISH, 31}}},
        {"Right points at English, already chosen", {{40, {right}}}, {{CHOICE, 29}, {ENGLISH, 31}}},
        {"Left flashes the choice picture for a countdown of 15, then Swedish",
         {{35, {left}}},
         {{CHOICE, 29}, {ENGLISH, 5}, {CHOICE, 14}, {SWEDISH, 12}}},
        {"arrows during the flash are ignored; Right after it goes back to English",
         {{35, {left}}, {40, {right}}, {48, {right}}, {50, {right}}},
         {{CHOICE, 29}, {ENGLISH, 5}, {CHOICE, 14}, {SWEDISH, 1}, {CHOICE, 11}}},
        {"of Left and Right in one frame only the first counts",
         {{35, {left, right}}},
         {{CHOICE, 29}, {ENGLISH, 5}, {CHOICE, 14}, {SWEDISH, 12}}},
    };
    for (const auto& c : cases) {
        // Loading anew puts the countdown and the chosen language back to the start; the free
        // before it releases the last case's pictures.
        menu_plinkur_free(screen.get());
        ASSERT_TRUE(menu_plinkur_load(screen.get()));
        const run_t run = run_frames(screen.get(), &handoff, c.keys, 60);
        EXPECT_EQ(run.pictures, c.pictures) << c.why;
        EXPECT_EQ(run.ended_at, 0) << c.why;
        // Arrows change the language but confirm nothing, so no path may have been written.
        EXPECT_STREQ(handoff.target, "") << c.why;
    }
}

// Runs 70 frames, past the latest key in frame 60, and checks the path written, the frame that
// ended the screen and the untouched command line.
TEST_F(PlinkurScreen, KeysAndTheRecord)
{
    const host_event_t left = menu_test_press(HOST_KEY_LEFT), space = menu_test_press(HOST_KEY_SPACE),
                       enter = menu_test_press(HOST_KEY_RETURN), escape = menu_test_press(HOST_KEY_ESCAPE);
    struct {
        const char* why;
        // Copied to handoff.plain_display: 1 selects Plinkur.exe instead of PlinkurCRT.exe in the
        // same language's folder.
        uint8_t plain;
        keys_t keys;
        // Empty both when Escape ended the screen and when nothing did; ended_at tells the two
        // apart.
        const char* target;
        int32_t ended_at;
    } cases[] = {
        {"Space during the first countdown confirms English", 0, {{5, {space}}}, "plinkur_eng\\PlinkurCRT.exe", 5},
        {"Return confirms as Space does", 0, {{40, {enter}}}, "plinkur_eng\\PlinkurCRT.exe", 40},
        {"Left, then Return: Swedish", 0, {{35, {left}}, {60, {enter}}}, "plinkur_swe\\PlinkurCRT.exe", 60},
        {"Return during the flash confirms the language just picked",
         0,
         {{35, {left}}, {36, {enter}}},
         "plinkur_swe\\PlinkurCRT.exe",
         36},
        {"plain_display: the plain English build", 1, {{5, {space}}}, "plinkur_eng\\Plinkur.exe", 5},
        {"plain_display: the plain Swedish build", 1, {{35, {left}}, {50, {space}}}, "plinkur_swe\\Plinkur.exe", 50},
        {"Escape leaves without a target", 0, {{5, {escape}}}, "", 5},
        {"Space after Escape in the same frame still writes the path",
         0,
         {{5, {escape, space}}},
         "plinkur_eng\\PlinkurCRT.exe",
         5},
        {"Escape after Space does not undo it", 0, {{5, {space, escape}}}, "plinkur_eng\\PlinkurCRT.exe", 5},
        {"releases, characters and mouse buttons do nothing",
         0,
         {{5,
           {menu_test_key(HOST_EVENT_RELEASE, HOST_KEY_SPACE), menu_test_key(HOST_EVENT_CHAR, 32),
            menu_test_press(HOST_KEY_MOUSE_LEFT), menu_test_press(HOST_KEY_MOUSE_RIGHT)}}},
         "",
         0},
    };
    for (const auto& c : cases) {
        menu_plinkur_free(screen.get());
        ASSERT_TRUE(menu_plinkur_load(screen.get()));
        // The handoff is shared by all cases, so a path left by the previous one has to go before
        // an empty target can mean anything.
        menu_handoff_set_text(handoff.target, "");
        handoff.plain_display = c.plain;
        const run_t run = run_frames(screen.get(), &handoff, c.keys, 70);
        EXPECT_STREQ(handoff.target, c.target) << c.why;
        EXPECT_EQ(run.ended_at, c.ended_at) << c.why;
        // The text is set once in SetUp and not renewed here, so a change made by one case would
        // show in the later ones as well.
        EXPECT_STREQ(handoff.command_line, " -set-by-the-menu") << c.why;
    }
}

// A picture of w x h in the scratch tree, each pixel its own index.
void write_picture(const menu_test_scratch_tree& tree, const char* path, int32_t w, int32_t h)
{
    // A pixel's value tells its place: in a picture 500 wide, the first pixel of the second row is
    // 0xFF000000 | 500. This holds while w * h stays below 2^24, as the index would otherwise run
    // into the alpha byte.
    std::vector<uint32_t> pixels((size_t)w * h);
    for (size_t i = 0; i < pixels.size(); i++)
        pixels[i] = 0xFF000000u | (uint32_t)i;
    // A failed ASSERT in a helper leaves only the helper, so the calling test records the failure
    // and carries on.
    ASSERT_TRUE(stbi_write_png((tree.root() + "/" + path).c_str(), w, h, 4, pixels.data(), w * 4));
}

// All three pictures are required, each covering at least 420 by 300, and a failure has to undo
// what was loaded before it.
TEST(PlinkurFiles, ABadPictureIsNamedInOneLine)
{
    // The two wrong sizes miss by one in one direction only, 299 rows or 419 columns, so each
    // limit is tested on its own.
    struct {
        const char* why;
        const char* file;
        int32_t width, height; // 0: the file is removed
    } cases[] = {
        {"no choice picture", MENU_PLINKUR_CHOICE_PICTURE, 0, 0},
        {"no English picture", "data/plinkur/plinkur_eng.png", 0, 0},
        {"no Swedish picture", "data/plinkur/plinkur_swe.png", 0, 0},
        {"a picture one row short", "data/plinkur/plinkur_swe.png", 420, 299},
        {"a picture one column short", MENU_PLINKUR_CHOICE_PICTURE, 419, 300},
    };
    for (const auto& c : cases) {
        menu_test_scratch_tree tree;
        ASSERT_TRUE(tree.ok());
        if (c.width == 0)
            tree.remove(c.file);
        else
            write_picture(tree, c.file, c.width, c.height);
        auto screen = std::unique_ptr<menu_plinkur_t>(new menu_plinkur_t());
        test_log log;
        EXPECT_FALSE(menu_plinkur_load(screen.get())) << c.why;
        EXPECT_EQ(log.lines().size(), 1u) << c.why << "\n" << log.all();
        EXPECT_EQ(log.count(c.file), 1) << c.why << "\n" << log.all();
        // Checks the good pictures as well as the bad one: no menu_plinkur_free follows, so
        // anything read before the failure has to be released by the load itself.
        for (const image_t& picture : screen->pictures)
            EXPECT_EQ(picture.pixels, nullptr) << c.why << ": nothing is left loaded";
    }
}

TEST(PlinkurFiles, ALargerPictureShowsItsTopLeft)
{
    menu_test_scratch_tree tree;
    ASSERT_TRUE(tree.ok());
    // Larger than the screen both ways, so code that took MENU_WIDTH for the picture's row length
    // would find 420 instead of 500 at the start of the second row.
    write_picture(tree, MENU_PLINKUR_CHOICE_PICTURE, 500, 310);
    auto screen = std::unique_ptr<menu_plinkur_t>(new menu_plinkur_t());
    ASSERT_TRUE(menu_plinkur_load(screen.get()));
    // Neither tick nor draw has run, so the load itself has to put the choice picture on the
    // screen.
    EXPECT_EQ(screen->screen[0], 0xFF000000u);
    EXPECT_EQ(screen->screen[MENU_WIDTH], 0xFF000000u | 500u) << "the second row starts at the picture's second row";
    // The last screen pixel is row 299, column 419, which is index 299 * 500 + 419 = 149919 in the
    // picture.
    EXPECT_EQ(screen->screen[MENU_WIDTH * MENU_HEIGHT - 1], 0xFF000000u | (299u * 500u + 419u));
    menu_plinkur_free(screen.get());
}

} // namespace
