// Every data file of the menu program missing, empty, cut short and of a
// wrong size, screen by screen: each damaged file is named in exactly one log
// line, the screen's frames go on (the sanitizers watch every read), and a
// screen that ends still ends: on its key, on its own, or at once when it
// cannot run without the file.
#include <gtest/gtest.h>

#include <stb_image_write.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "catalog/catalog.h"
#include "media/anim_writer.h"
#include "media/music.h"
#include "menu/menu.h"
#include "menu/screens/menu_hexfall.h"
#include "menu/main/menu_intro.h"
#include "menu/main/menu_main.h"
#include "menu/more/menu_more.h"
#include "menu/screens/menu_notdeadyet.h"
#include "menu/screens/menu_plinkur.h"
#include "tests/media/ogg_fixture.h"
#include "tests/menu/menu_test_util.h"

namespace {

enum damage_kind { MISSING, EMPTY, CUT_IN_HEADER, CUT_IN_HALF, WRONG_SIZE, DAMAGE_KINDS };
const char* const damage_names[DAMAGE_KINDS] = {"missing", "empty", "cut to its first 40 bytes",
                                                "cut to half its length", "of a wrong size"};

// ---- Files of the right format and another size ---------------------------------
// Each a pixel past what the screen takes where a larger one is wrong.

typedef std::function<void(const std::string& path)> file_writer;

std::vector<uint32_t> some_pixels(int32_t width, int32_t height)
{
    std::vector<uint32_t> pixels((size_t)width * (size_t)height);
    for (size_t i = 0; i < pixels.size(); i++)
        pixels[i] = 0xFF000000u | (uint32_t)(i * 2654435761u >> 8);
    return pixels;
}

file_writer png(int32_t width, int32_t height)
{
    return [=](const std::string& path) {
        ASSERT_TRUE(stbi_write_png(path.c_str(), width, height, 4, some_pixels(width, height).data(), width * 4));
    };
}

file_writer tga(int32_t width, int32_t height)
{
    return [=](const std::string& path) {
        ASSERT_TRUE(stbi_write_tga(path.c_str(), width, height, 4, some_pixels(width, height).data()));
    };
}

// Two frames of an animation made for width x height, every pixel coloured.
file_writer anm(int32_t width, int32_t height)
{
    return [=](const std::string& path) {
        anim_writer_t writer;
        ASSERT_TRUE(anim_writer_create(&writer, width, height));
        std::vector<uint16_t> frame((size_t)width * (size_t)height);
        for (uint16_t shade : {1, 2}) {
            for (size_t i = 0; i < frame.size(); i++)
                frame[i] = (uint16_t)((i + shade) % 511 + 1);
            ASSERT_TRUE(anim_writer_add_frame(&writer, frame.data()));
        }
        ASSERT_TRUE(anim_bytes_write_file(&writer.bytes, path.c_str()));
        anim_writer_destroy(&writer);
    };
}

file_writer ogg(double seconds, int32_t channels, int32_t rate)
{
    return [=](const std::string& path) {
        ASSERT_TRUE(ogg_fixture_write_tone(path.c_str(), (int32_t)(seconds * rate), channels, rate, 440.0f));
    };
}

// ---- The table -------------------------------------------------------------------

struct bad_file {
    std::string path;
    file_writer wrong; // a file of the right format and another size; none when it has no size
    uint32_t quiet;    // bits of the damage kinds the program cannot tell from a good file
    int32_t key;       // runs that damage every file at once give files of one key one kind
    int32_t loads = 1; // times a run of its screen loads it
};

const uint32_t text_quiet = 1u << CUT_IN_HEADER | 1u << CUT_IN_HALF; // a cut text is a shorter text

// Files the launcher loads once per process: the previews and the music.
std::vector<bad_file> launcher_files()
{
    std::vector<bad_file> files;
    for (const catalog_production_t& entry : catalog_productions)
        files.push_back(
            {std::string("data/") + entry.short_name + ".anm", anm(ANIM_PREVIEW_WIDTH + 1, ANIM_PREVIEW_HEIGHT), 0, 0});
    for (const char* track : jukebox_tracks)
        files.push_back({track, ogg(1.0, 1, 22050), 0, 0});
    return files;
}

const char* const cloud_files[] = {"data/clouds1.tga", "data/clouds2.tga", "data/clouds3.tga", "data/palette.tga"};

// Files every main menu run loads.
std::vector<bad_file> main_menu_files()
{
    std::vector<bad_file> files = {
        {"data/blenk.png", png(16, 16), 0, 0},
        {"data/gravesfont.png", png(16, 16), 0, 0},
        {"data/gravesback.png", png(16, 16), 0, 0},
        {"data/ravesfnt.png", png(16, 16), 0, 0},
        {"data/scroll_text.txt", nullptr, text_quiet, 0},
    };
    for (const char* cloud : cloud_files)
        files.push_back({cloud, tga(16, 16), 0, 0});
    // A logo and its back picture take the same kind: a back picture is
    // measured against its logo. Some logos take several turns in the show.
    for (const catalog_logo_t& logo : catalog_logos) {
        bool again = false;
        for (bad_file& file : files)
            if (file.path == logo.path || (logo.back_path && file.path == logo.back_path)) {
                file.loads += 1;
                again = true;
            }
        if (again)
            continue;
        files.push_back({logo.path, png(MENU_WIDTH + 1, 2), 0, 0});
        if (logo.back_path)
            files.push_back({logo.back_path, png(16, 16), 0, -1});
    }
    return files;
}

std::vector<bad_file> intro_files()
{
    std::vector<bad_file> files = {
        {"data/intrologo.png", png(MENU_WIDTH - MENU_INTRO_LOGO_X + 1, 2), 0, 0},
        {"data/intro.ogg", ogg(2.0, 2, 44100), 0, 0},
    };
    for (const char* cloud : cloud_files)
        files.push_back({cloud, tga(16, 16), 0, 0});
    return files;
}

std::vector<bad_file> more_files()
{
    return {
        {"data/more/back.png", png(16, 16), 0, 0},   {"data/more/logo.png", png(MENU_MORE_SCENE_WIDTH + 1, 2), 0, 0},
        {CATALOG_MORE_FONT_PATH, png(16, 16), 0, 0}, {"data/more/left.png", png(16, 16), 0, 0},
        {"data/more/right.png", png(16, 16), 0, 0},  {CATALOG_MORE_MUSIC_PATH, ogg(1.0, 2, 22050), 0, 0},
    };
}

std::vector<bad_file> hexfall_files()
{
    return {
        {MENU_HEXFALL_SHOW_PATH, anm(ANIM_SHOW_WIDTH + 1, ANIM_SHOW_HEIGHT), 0, 0},
        {MENU_HEXFALL_MUSIC_PATH, ogg(1.0, 1, 22050), 0, 0},
    };
}

std::vector<bad_file> plinkur_files()
{
    return {
        {MENU_PLINKUR_CHOICE_PICTURE, png(16, 16), 0, 0},
        {menu_plinkur_languages[MENU_PLINKUR_ENGLISH].picture, png(16, 16), 0, 0},
        {menu_plinkur_languages[MENU_PLINKUR_SWEDISH].picture, png(16, 16), 0, 0},
    };
}

// The notice is shown at its own size, whatever that is.
std::vector<bad_file> notdeadyet_files()
{
    return {{MENU_NOTDEADYET_PICTURE, png(16, 16), 1u << WRONG_SIZE, 0}};
}

// Keys in file order, a back picture taking its logo's.
std::vector<bad_file> keyed(std::vector<bad_file> files)
{
    for (size_t i = 0; i < files.size(); i++)
        files[i].key = files[i].key < 0 && i > 0 ? files[i - 1].key : (int32_t)i;
    return files;
}

bool applies(const bad_file& file, damage_kind kind)
{
    return kind != WRONG_SIZE || file.wrong;
}

// One line for every time the file is loaded.
int32_t expected_lines(const bad_file& file, damage_kind kind)
{
    return applies(file, kind) && !(file.quiet & 1u << kind) ? file.loads : 0;
}

std::vector<uint8_t> read_bytes(const std::string& path)
{
    std::error_code error;
    std::vector<uint8_t> bytes(std::filesystem::file_size(path, error));
    std::ifstream in(path, std::ios::binary);
    in.read((char*)bytes.data(), (std::streamsize)bytes.size());
    return bytes;
}

// Damages one file of the tree; restore() puts every damaged file back.
class damager {
public:
    explicit damager(menu_test_scratch_tree& tree)
        : tree_(tree)
    {
    }
    ~damager()
    {
        restore();
    }
    void damage(const bad_file& file, damage_kind kind)
    {
        if (!applies(file, kind))
            return;
        const std::string full = tree_.root() + "/" + file.path;
        saved_.push_back({file.path, read_bytes(full)});
        const size_t size = saved_.back().second.size();
        switch (kind) {
        case MISSING:
            tree_.remove(file.path.c_str());
            break;
        case EMPTY:
            tree_.truncate(file.path.c_str(), 0);
            break;
        case CUT_IN_HEADER:
            tree_.truncate(file.path.c_str(), 40);
            break;
        case CUT_IN_HALF:
            tree_.truncate(file.path.c_str(), size / 2);
            break;
        default:
            file.wrong(full);
            break;
        }
    }
    void restore()
    {
        for (const auto& file : saved_)
            tree_.write(file.first.c_str(), file.second);
        saved_.clear();
    }

private:
    menu_test_scratch_tree& tree_;
    std::vector<std::pair<std::string, std::vector<uint8_t>>> saved_;
};

// ---- The screens, run through their screen records without a window ---------------
// Each screen is loaded and started as the runner does it, on a host without
// window or sound device, and taken frame by frame through the runner's step.

const int32_t frame_samples = MENU_INTRO_FRAME_SAMPLES; // sound frames per 60 Hz frame

// The intro: a few frames drawn, then on (the music loop's callback, the
// mixing thread's part, called once a frame, as if a sound output played
// it) until it ends by itself, which it does after 30 seconds unless its
// music is shorter and loops: Escape ends that one.
void intro_run()
{
    const menu_screen_t screen = menu_intro_screen();
    menu_intro_run_t* run = (menu_intro_run_t*)screen.state;
    ASSERT_TRUE(menu_test_screen_start(&screen));
    run->sound_playing = true;
    // Most frames only move on: drawing each of them would only repeat the
    // same reads at a sanitizer's cost.
    menu_screen_t undrawn = screen;
    undrawn.draw = nullptr;
    std::vector<int16_t> sound(2 * frame_samples);
    const int32_t limit = 40 * 60;
    const bool looping = run->intro.music.frames > 0 && run->intro.music.frames < MENU_INTRO_MUSIC_MIN_FRAMES;
    const host_event_t escape = menu_test_press(HOST_KEY_ESCAPE);
    int32_t frames = 0;
    for (; frames < 2 * limit; frames++) {
        const bool keyed = frames == limit;
        pcm_loop_callback(sound.data(), frame_samples, &run->intro.music);
        const bool drawn = frames < 3 || run->intro.fade_out == 128;
        if (menu_screen_step(drawn ? &screen : &undrawn, keyed ? &escape : nullptr, keyed ? 1 : 0) == MENU_SCREEN_END)
            break;
    }
    EXPECT_EQ(frames < limit, !looping) << "the intro ends by itself after its 30 seconds, unless its music loops";
    EXPECT_LT(frames, 2 * limit) << "Escape ends it";
    menu_test_screen_release(&screen);
}

// One run of the main menu (the intro first when it is due): every logo in
// turn while the carousel moves over every preview, then `launch` is chosen
// (-1: Escape).
void main_menu_pass(menu_world_t* world, menu_handoff_t* handoff, int32_t launch)
{
    menu_main_run_t run = {(menu_main_t*)calloc(1, sizeof(menu_main_t)), handoff, world};
    menu_main_t* menu = run.menu;
    const menu_screen_t screen = menu_main_screen(&run);
    if (!world->logo.ready) {
        menu_rand_t generator = {1};
        menu_logo_setup(&world->logo, &generator);
    }
    // The menu's start would run the intro on its own stage, in its window;
    // here it runs as a screen of its own before the menu starts.
    if (handoff->intro_pending) {
        intro_run();
        handoff->intro_pending = 0;
    }
    ASSERT_TRUE(menu_test_screen_start(&screen));
    menu->selection = PRODUCTION_COUNT - 1;
    for (int32_t logo = 0; logo < MENU_LOGO_COUNT; logo++) {
        world->logo.show = {logo, -1, MENU_LOGO_AT_REST, 0.0f, 0.0f};
        world->logo.countdown = MENU_LOGO_STAY;
        EXPECT_EQ(menu_screen_step(&screen, nullptr, 0), MENU_SCREEN_GO);
    }
    if (launch >= 0)
        menu->selection = launch;
    const host_event_t key = menu_test_press(launch < 0 ? HOST_KEY_ESCAPE : HOST_KEY_RETURN);
    int32_t step = MENU_SCREEN_GO;
    for (int32_t presses = 0; presses < 2 && step == MENU_SCREEN_GO; presses++) // entry 0 is armed first
        step = menu_screen_step(&screen, &key, 1);
    EXPECT_EQ(step, MENU_SCREEN_LAST) << "the frame of the key is still shown, then the menu ends";
    menu_test_screen_release(&screen);
    free(menu);
}

// The launcher's music: the first track opened at the start, then each other
// as Page Down asks for it (the jukebox's callback called here).
void jukebox_walk()
{
    jukebox_reset();
    music_stream_open(jukebox_tracks[0]);
    std::vector<int16_t> sound(2 * 256);
    for (int32_t track = 1; track < JUKEBOX_TRACK_COUNT; track++) {
        jukebox_next();
        jukebox_callback(sound.data(), 256, nullptr);
        EXPECT_EQ(jukebox_current.load(), track);
    }
    jukebox_reset();
}

void launcher_and_main_menu_run(menu_handoff_t* handoff)
{
    production_table_init();
    jukebox_walk();
    menu_world_t* world = (menu_world_t*)calloc(1, sizeof(menu_world_t));
    main_menu_pass(world, handoff, -1);
    EXPECT_EQ(handoff->quit, 1) << "Escape ends the launcher";
    free(world);
    production_table_free();
}

void intro_group_run(menu_handoff_t*)
{
    intro_run();
}

// The More screen walks and leaves on Escape; one that cannot load leaves at once.
void more_run(menu_handoff_t* handoff)
{
    const menu_screen_t screen = menu_more_screen(handoff);
    menu_more_run_t* run = (menu_more_run_t*)screen.state;
    if (!menu_test_screen_start(&screen)) {
        EXPECT_EQ(handoff->leave_guest, 1) << "left as on Escape";
        return;
    }
    std::vector<int16_t> sound(2 * frame_samples);
    const host_event_t left = menu_test_press(HOST_KEY_LEFT);
    for (int32_t frame = 0; frame < 60; frame++) {
        pcm_loop_callback(sound.data(), frame_samples, &run->more.music);
        EXPECT_EQ(menu_screen_step(&screen, frame == 0 ? &left : nullptr, frame == 0 ? 1 : 0), MENU_SCREEN_GO);
    }
    const host_event_t escape = menu_test_press(HOST_KEY_ESCAPE);
    EXPECT_EQ(menu_screen_step(&screen, &escape, 1), MENU_SCREEN_LAST);
    EXPECT_TRUE(run->more.done);
    menu_test_screen_release(&screen);
}

// The show plays until Escape after two seconds, or to its end if that is
// sooner. Music that cannot be read ends it before its first frame.
void hexfall_run(menu_handoff_t*)
{
    const menu_screen_t screen = menu_hexfall_screen();
    menu_hexfall_t* player = (menu_hexfall_t*)screen.state;
    if (!menu_test_screen_start(&screen))
        return;
    std::vector<int16_t> sound(2 * frame_samples);
    for (int32_t frame = 0; frame < 120 && menu_screen_step(&screen, nullptr, 0) == MENU_SCREEN_GO; frame++)
        menu_hexfall_sound(sound.data(), frame_samples, &player->music);
    const host_event_t escape = menu_test_press(HOST_KEY_ESCAPE);
    EXPECT_EQ(menu_screen_step(&screen, &escape, 1), MENU_SCREEN_END);
    menu_test_screen_release(&screen);
}

void plinkur_run(menu_handoff_t* handoff)
{
    const menu_screen_t screen = menu_plinkur_screen(handoff);
    if (!menu_test_screen_start(&screen))
        return;
    const host_event_t arrows[2] = {menu_test_press(HOST_KEY_LEFT), menu_test_press(HOST_KEY_RIGHT)};
    for (int32_t frame = 0; frame < 60; frame++)
        EXPECT_EQ(menu_screen_step(&screen, &arrows[frame / 20 % 2], 1), MENU_SCREEN_GO);
    const host_event_t escape = menu_test_press(HOST_KEY_ESCAPE);
    EXPECT_EQ(menu_screen_step(&screen, &escape, 1), MENU_SCREEN_END);
    menu_test_screen_release(&screen);
}

void notdeadyet_run(menu_handoff_t*)
{
    const menu_screen_t screen = menu_notdeadyet_screen(true);
    if (!menu_test_screen_start(&screen))
        return;
    for (int32_t frame = 0; frame < 3; frame++)
        EXPECT_EQ(menu_screen_step(&screen, nullptr, 0), MENU_SCREEN_GO);
    const host_event_t escape = menu_test_press(HOST_KEY_ESCAPE);
    EXPECT_EQ(menu_screen_step(&screen, &escape, 1), MENU_SCREEN_LAST) << "the frame of the key is still shown";
    menu_test_screen_release(&screen);
}

// ---- Running the table -------------------------------------------------------------

typedef void (*screen_run)(menu_handoff_t* handoff);

menu_handoff_t fresh_handoff()
{
    menu_handoff_t handoff;
    menu_handoff_init(&handoff);
    handoff.intro_pending = 0;
    menu_handoff_set_text(handoff.target, MENU_ENTRY_GUEST);
    return handoff;
}

std::string what(const bad_file& file, damage_kind kind, const test_log& log)
{
    return file.path + " " + damage_names[kind] + "; the log:\n" + log.all();
}

// The complete tree runs without a word.
void check_quiet(screen_run run)
{
    ASSERT_TRUE(menu_test_enter_tree());
    menu_handoff_t handoff = fresh_handoff();
    test_log log;
    run(&handoff);
    EXPECT_EQ(log.all(), "");
}

// Screens that give up at their first bad file: one damaged file a run.
void check_one_at_a_time(const std::vector<bad_file>& files, screen_run run)
{
    menu_test_scratch_tree tree;
    ASSERT_TRUE(tree.ok());
    for (const bad_file& file : files)
        for (int32_t k = 0; k < DAMAGE_KINDS; k++) {
            const damage_kind kind = (damage_kind)k;
            damager damage(tree);
            damage.damage(file, kind);
            menu_handoff_t handoff = fresh_handoff();
            test_log log;
            run(&handoff);
            EXPECT_EQ(log.count(file.path.c_str()), expected_lines(file, kind)) << what(file, kind, log);
            EXPECT_EQ((int32_t)log.lines().size(), expected_lines(file, kind)) << what(file, kind, log);
        }
}

// Screens that load every file whatever the others hold: each run damages
// them all, each its own way, and a run for every kind gives each file each.
void check_all_at_once(const std::vector<bad_file>& files, screen_run run)
{
    menu_test_scratch_tree tree;
    ASSERT_TRUE(tree.ok());
    for (int32_t shift = 0; shift < DAMAGE_KINDS; shift++) {
        damager damage(tree);
        for (const bad_file& file : files)
            damage.damage(file, (damage_kind)((file.key + shift) % DAMAGE_KINDS));
        menu_handoff_t handoff = fresh_handoff();
        test_log log;
        run(&handoff);
        for (const bad_file& file : files) {
            const damage_kind kind = (damage_kind)((file.key + shift) % DAMAGE_KINDS);
            EXPECT_EQ(log.count(file.path.c_str()), expected_lines(file, kind)) << what(file, kind, log);
        }
    }
}

std::vector<bad_file> joined(std::vector<bad_file> a, const std::vector<bad_file>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(MenuBadFiles, LauncherAndMainMenu)
{
    check_quiet(launcher_and_main_menu_run);
    check_all_at_once(keyed(joined(launcher_files(), main_menu_files())), launcher_and_main_menu_run);
}

TEST(MenuBadFiles, Intro)
{
    check_quiet(intro_group_run);
    check_all_at_once(keyed(intro_files()), intro_group_run);
}

TEST(MenuBadFiles, MoreScreen)
{
    check_quiet(more_run);
    check_one_at_a_time(more_files(), more_run);
}

TEST(MenuBadFiles, HexfallPlayer)
{
    check_quiet(hexfall_run);
    check_one_at_a_time(hexfall_files(), hexfall_run);
}

TEST(MenuBadFiles, PlinkurLanguageSelection)
{
    check_quiet(plinkur_run);
    check_one_at_a_time(plinkur_files(), plinkur_run);
}

TEST(MenuBadFiles, NotDeadYetNotice)
{
    check_quiet(notdeadyet_run);
    check_one_at_a_time(notdeadyet_files(), notdeadyet_run);
}

TEST(MenuBadFiles, ABlankDataFolderStillDrawsFrames)
{
    menu_test_scratch_tree tree;
    ASSERT_TRUE(tree.ok());
    std::filesystem::remove_all(tree.root() + "/data");
    std::filesystem::create_directory(tree.root() + "/data");
    test_log log;
    menu_handoff_t handoff = fresh_handoff();
    handoff.intro_pending = 1;
    production_table_init();
    menu_world_t* world = (menu_world_t*)calloc(1, sizeof(menu_world_t));
    main_menu_pass(world, &handoff, -1);
    free(world);
    production_table_free();
    EXPECT_GT(log.lines().size(), 70u) << "every file named: 12 previews, 61 logos, the pictures";
}

// ---- The whole program ------------------------------------------------------------

// The launcher's own loop, its screens run through the functions above: the
// main menu starts the More screen, Plinkur, the notice and a program in
// turn, then Escape.
struct program_walk {
    std::vector<int32_t> launches = {8, 10, 0, 3};
    size_t next = 0;
    menu_world_t* world = (menu_world_t*)calloc(1, sizeof(menu_world_t));
    int32_t main_runs = 0;
    std::vector<std::string> started;
    ~program_walk()
    {
        free(world);
    }
};

void walk_run_screen(host_proc proc, menu_handoff_t* handoff, void* user)
{
    program_walk* walk = (program_walk*)user;
    if (proc == menu_main_proc) {
        walk->main_runs += 1;
        main_menu_pass(walk->world, handoff, walk->next < walk->launches.size() ? walk->launches[walk->next++] : -1);
    } else if (proc == menu_more_proc) {
        more_run(handoff);
    } else if (proc == menu_hexfall_proc) {
        hexfall_run(handoff);
    } else if (proc == menu_plinkur_proc) {
        plinkur_run(handoff);
    } else if (proc == menu_notdeadyet_proc) {
        notdeadyet_run(handoff);
    } else {
        ADD_FAILURE() << "a plain screen in a CRT run";
    }
}

void walk_start(const char* target, const char*, void* user)
{
    ((program_walk*)user)->started.push_back(target);
}

void walk_raise(void*) { }

// Many files damaged at once in one run of the whole program: each is named
// once for every time a screen loads it, and Escape ends the program.
TEST(MenuBadFiles, TheWholeProgramWithManyBadFiles)
{
    menu_test_scratch_tree tree;
    ASSERT_TRUE(tree.ok());
    const std::vector<bad_file> once =
        keyed(joined(launcher_files(),
                     {intro_files()[0], intro_files()[1], more_files()[0], plinkur_files()[0], notdeadyet_files()[0]}));
    const std::vector<bad_file> every_menu_run = keyed(main_menu_files());
    damager damage(tree);
    for (const bad_file& file : once)
        damage.damage(file, (damage_kind)(file.key % DAMAGE_KINDS));
    for (const bad_file& file : every_menu_run)
        damage.damage(file, (damage_kind)(file.key % DAMAGE_KINDS));

    test_log log;
    program_walk walk;
    production_table_init();
    jukebox_walk();
    const launcher_actions_t actions = {walk_run_screen, walk_start, walk_raise, &walk};
    menu_handoff_t handoff;
    launcher_loop(&handoff, &actions);
    production_table_free();

    EXPECT_EQ(walk.main_runs, 5);
    EXPECT_EQ(walk.started, std::vector<std::string> {production_table[3].launcher_crt});
    for (const bad_file& file : once) {
        const damage_kind kind = (damage_kind)(file.key % DAMAGE_KINDS);
        EXPECT_EQ(log.count(file.path.c_str()), expected_lines(file, kind)) << what(file, kind, log);
    }
    for (const bad_file& file : every_menu_run) {
        const damage_kind kind = (damage_kind)(file.key % DAMAGE_KINDS);
        // The intro loads the clouds too.
        const bool cloud = file.path.find("data/clouds") == 0 || file.path == "data/palette.tga";
        EXPECT_EQ(log.count(file.path.c_str()), expected_lines(file, kind) * (walk.main_runs + cloud))
            << what(file, kind, log);
    }
}

} // namespace
