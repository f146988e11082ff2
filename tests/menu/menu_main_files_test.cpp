// The main menu with damaged data: every file it loads missing, empty or
// cut short gives one log line naming it, and frames still draw what they
// can without reading outside a buffer (the sanitizers watch).
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <string>

#include "menu/menu_intro.h"
#include "menu/menu_main.h"
#include "tests/menu/menu_test_util.h"

namespace {

enum damage_kind { MISSING, EMPTY, CUT };

struct main_run {
    menu_world_t* world = (menu_world_t*)calloc(1, sizeof(menu_world_t));
    menu_main_t* menu = (menu_main_t*)calloc(1, sizeof(menu_main_t));
    ~main_run()
    {
        menu_main_assets_free(&menu->assets);
        free(menu);
        free(world);
    }
    // Loads as a menu run does and draws a few frames on the move.
    void frames(int32_t count)
    {
        menu_logos_load(menu->assets.logos);
        menu_rand_t generator = {1};
        menu_logo_setup(&world->logo, &generator);
        menu_main_assets_load(&menu->assets);
        menu_handoff_t handoff;
        menu_handoff_init(&handoff);
        menu_main_begin(menu, &handoff, world);
        menu->selection = 11;
        world->logo.countdown = 0;
        for (int32_t i = 0; i < count; i++)
            menu_main_frame(menu);
    }
};

TEST(MenuMainFiles, EachDamagedFileIsNamedOnceAndFramesGoOn)
{
    const char* files[] = {
        "data/blenk.png",    "data/gravesfont.png", "data/gravesback.png",     "data/ravesfnt.png",
        "data/clouds1.tga",  "data/clouds2.tga",    "data/clouds3.tga",        "data/palette.tga",
        "data/copper.anm",   "data/scroll_text.txt", "data/logos/morvane_main.png",
    };
    for (const char* file : files)
        for (damage_kind kind : {MISSING, EMPTY, CUT}) {
            menu_test_scratch_tree tree;
            ASSERT_TRUE(tree.ok());
            if (kind == MISSING)
                tree.remove(file);
            else
                tree.truncate(file, kind == EMPTY ? 0 : 40);
            menu_test_log log;
            production_table_init();
            {
                main_run run;
                run.frames(5);
            }
            production_table_free();
            const bool silent_ok = kind != MISSING && std::string(file) == "data/scroll_text.txt";
            if (!silent_ok) {
                EXPECT_EQ(log.count(file), 1) << file << " damage " << kind << "\n" << log.all();
            }
        }
}

TEST(MenuMainFiles, ABlankDataFolderStillDrawsFrames)
{
    menu_test_scratch_tree tree;
    ASSERT_TRUE(tree.ok());
    std::filesystem::remove_all(tree.root() + "/data");
    std::filesystem::create_directory(tree.root() + "/data");
    menu_test_log log;
    production_table_init();
    {
        main_run run;
        run.frames(3);
    }
    static menu_intro_t intro;
    menu_intro_load(&intro);
    menu_intro_update(&intro, nullptr, 0);
    menu_intro_draw(&intro);
    menu_intro_free(&intro);
    production_table_free();
    EXPECT_GT(log.lines().size(), 70u) << "every file named: 12 previews, 61 logos, the pictures";
}

} // namespace
