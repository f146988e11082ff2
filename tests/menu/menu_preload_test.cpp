// The files read ahead on the worker thread: what the intro and the first
// main menu take over is what they would have read themselves, each thing
// is handed over once, and what nobody takes is freed (the sanitizer build
// reports it otherwise).
#include <gtest/gtest.h>

#include <stdlib.h>
#include <string.h>

#include <memory>

#include "menu/launcher/menu_preload.h"
#include "tests/menu/menu_test_util.h"

namespace {

bool same_image(const image_t& a, const image_t& b)
{
    // Both pictures must have pixels or both must lack them; after that, testing a.pixels alone is
    // enough to keep memcmp away from null. Two missing pictures are the same if their sizes agree
    // too.
    return a.width == b.width && a.height == b.height && (a.pixels == nullptr) == (b.pixels == nullptr) &&
           (!a.pixels || memcmp(a.pixels, b.pixels, (size_t)a.width * (size_t)a.height * 4) == 0);
}

// Compares what the preload hands over with a second copy read through the ordinary load
// functions, first for the intro and then for the main menu.
TEST(MenuPreload, HandsOverOnceWhatTheScreensWouldRead)
{
    ASSERT_TRUE(menu_test_enter_tree());
    menu_preload_start();

    auto taken = std::make_unique<menu_intro_t>();
    auto read = std::make_unique<menu_intro_t>();
    ASSERT_TRUE(menu_preload_take_intro(taken.get()));
    // The refused struct is the one loaded by hand next, so a refused take has to leave it fit for
    // an ordinary load.
    EXPECT_FALSE(menu_preload_take_intro(read.get())) << "the intro's files are handed over once";
    menu_intro_load(read.get());
    // Without this check an empty piece of music would compare zero bytes below and pass.
    ASSERT_GT(read->music.frames, 0);
    EXPECT_EQ(taken->music.frames, read->music.frames);
    EXPECT_EQ(memcmp(taken->music.samples, read->music.samples, (size_t)read->music.frames * 4), 0);
    // Music that is handed over has to start from its beginning.
    EXPECT_EQ(taken->music.position.load(), 0);
    EXPECT_TRUE(same_image(taken->logo, read->logo));
    for (int32_t i = 0; i < 3; i++)
        EXPECT_TRUE(same_image(taken->clouds.clouds[i], read->clouds.clouds[i])) << "clouds " << i;
    EXPECT_EQ(taken->fade_in, read->fade_in);
    EXPECT_EQ(taken->fade_out, read->fade_out);
    EXPECT_EQ(taken->step, read->step);
    EXPECT_EQ(memcmp(taken->pixels, read->pixels, sizeof taken->pixels), 0);
    menu_intro_free(taken.get());
    menu_intro_free(read.get());

    // Zeroed memory for both sets: index 0 receives the preloaded files, index 1 those read here.
    menu_main_assets_t* assets = (menu_main_assets_t*)calloc(2, sizeof(menu_main_assets_t));
    ASSERT_TRUE(menu_preload_take_menu_assets(&assets[0]));
    EXPECT_FALSE(menu_preload_take_menu_assets(&assets[1])) << "the menu's files are handed over once";
    // The logos have a load function of their own, so it takes both calls to match what a single
    // take delivers.
    menu_logos_load(assets[1].logos);
    menu_main_assets_load(&assets[1]);
    for (int32_t i = 0; i < MENU_LOGO_COUNT; i++) {
        const menu_logo_t& a = assets[0].logos[i];
        const menu_logo_t& b = assets[1].logos[i];
        EXPECT_TRUE(same_image({a.pixels, a.width, a.height}, {b.pixels, b.width, b.height})) << "logo " << i;
        EXPECT_EQ(a.edge_count, b.edge_count) << "logo " << i;
    }
    EXPECT_TRUE(same_image(assets[0].shine, assets[1].shine));
    EXPECT_TRUE(same_image(assets[0].font, assets[1].font));
    EXPECT_TRUE(same_image(assets[0].backdrop, assets[1].backdrop));
    EXPECT_TRUE(same_image(assets[0].titles, assets[1].titles));
    // EXPECT_STREQ accepts two null pointers as equal, so two missing texts would pass without
    // this.
    ASSERT_TRUE(assets[0].scroll_text && assets[1].scroll_text);
    EXPECT_STREQ(assets[0].scroll_text, assets[1].scroll_text);
    menu_main_assets_free(&assets[0]);
    menu_main_assets_free(&assets[1]);
    free(assets);

    // The production table was filled and its previews opened on the worker.
    for (int32_t i = 0; i < PRODUCTION_COUNT; i++) {
        EXPECT_NE(production_table[i].title, nullptr) << i;
        EXPECT_NE(production_table[i].preview.frame, nullptr) << i;
    }
    // The worker fills the production table, so the table is freed only after the preload has been
    // finished.
    menu_preload_finish();
    production_table_free();
}

TEST(MenuPreload, WhatNobodyTookIsFreed)
{
    ASSERT_TRUE(menu_test_enter_tree());
    menu_preload_start();
    // Finishing with no take in between leaves everything to be freed here, and a later take has
    // to come back empty-handed.
    menu_preload_finish();
    auto intro = std::make_unique<menu_intro_t>();
    EXPECT_FALSE(menu_preload_take_intro(intro.get()));
    production_table_free();
}

} // namespace
