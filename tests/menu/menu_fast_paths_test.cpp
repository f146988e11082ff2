// The main menu's per-pixel passes take shortcuts for speed (prepared
// texture planes, a transposed palette, vector-friendly arithmetic, copies
// of only what is read). Each must give exactly the pixels of its rule,
// written out plainly in menu_reference.cpp, on random buffers.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <string.h>

#include <memory>
#include <vector>

#include "menu/main/menu_intro.h"
#include "menu/main/menu_main.h"
#include "tests/menu/menu_reference.h"
#include "tests/menu/menu_test_util.h"

namespace {

std::vector<uint32_t> random_words(size_t count, uint32_t seed)
{
    std::vector<uint32_t> words(count);
    uint32_t state = seed | 1;
    for (uint32_t& w : words)
        w = menu_reference_random(&state);
    return words;
}

TEST(MenuFastPaths, BackgroundMatchesItsRule)
{
    menu_clouds_t clouds;
    menu_reference_clouds(&clouds, 11);
    std::vector<uint32_t> noise = random_words(MENU_WIDTH * MENU_HEIGHT, 5);
    std::vector<uint8_t> trail(MENU_WIDTH * MENU_HEIGHT);
    for (size_t i = 0; i < trail.size(); i++)
        trail[i] = (noise[i] >> 8) % 3 == 0 ? 0 : (uint8_t)noise[i]; // some unlit
    for (int32_t phase : {0, 1, 2, 1000, 77777})
        for (int32_t level : {0, 1, 128, 255}) {
            // Mostly black, some drawn, some black with only an alpha byte.
            std::vector<uint32_t> fast(MENU_WIDTH * MENU_HEIGHT);
            for (size_t i = 0; i < fast.size(); i++)
                fast[i] = noise[i] % 5 == 0 ? noise[i] : noise[i] % 7 == 0 ? 0xFF000000u : 0;
            std::vector<uint32_t> slow = fast;
            std::vector<uint32_t> covered = fast;
            const std::vector<uint32_t> slow_input = fast;
            menu_background_draw(fast.data(), trail.data(), &clouds, phase, level);
            menu_reference_background(slow.data(), trail.data(), &clouds, phase, level);
            ASSERT_EQ(fast, slow) << "phase " << phase << ", level " << level;
            // Covers (overlapping, out of order, past the edges) keep their
            // pixels as they were; everything else is drawn as without.
            const menu_cover_t covers[] = {{300, 500, 89, 221}, {-20, 78, 89, 221}, {50, 100, 0, 5}, {7, 3, 0, 300}};
            std::vector<uint32_t> expected = covered;
            menu_background_draw_covered(covered.data(), trail.data(), &clouds, phase, level, covers, 4);
            for (int32_t y = 0; y < MENU_HEIGHT; y++)
                for (int32_t x = 0; x < MENU_WIDTH; x++) {
                    bool hidden = false;
                    for (const menu_cover_t& c : covers)
                        hidden |= x >= c.x0 && x < c.x1 && y >= c.y0 && y < c.y1;
                    if (!hidden)
                        expected[y * MENU_WIDTH + x] = slow[y * MENU_WIDTH + x];
                }
            ASSERT_EQ(covered, expected) << "covered, phase " << phase << ", level " << level;
            // Rows taken as black are drawn as if cleared, whatever they
            // hold; the covers there keep what they held.
            const int32_t black_rows = 150;
            std::vector<uint32_t> cleared = slow_input, onto = slow_input;
            for (int32_t i = 0; i < black_rows * MENU_WIDTH; i++) {
                cleared[i] = 0;
                onto[i] = noise[i] | 0x00010000u;
            }
            std::vector<uint32_t> held = onto;
            menu_background_draw_covered(cleared.data(), trail.data(), &clouds, phase, level, covers, 4);
            menu_background_draw_onto_black(onto.data(), trail.data(), &clouds, phase, level, covers, 4, black_rows);
            for (int32_t y = 0; y < black_rows; y++)
                for (int32_t x = 0; x < MENU_WIDTH; x++) {
                    bool hidden = false;
                    for (const menu_cover_t& c : covers)
                        hidden |= x >= c.x0 && x < c.x1 && y >= c.y0 && y < c.y1;
                    if (hidden)
                        cleared[y * MENU_WIDTH + x] = held[y * MENU_WIDTH + x];
                }
            ASSERT_EQ(onto, cleared) << "onto black, phase " << phase << ", level " << level;
        }
    menu_clouds_free(&clouds);
}

TEST(MenuFastPaths, IntroCloudsMatchTheirRule)
{
    auto intro = std::make_unique<menu_intro_t>();
    menu_reference_clouds(&intro->clouds, 23);
    intro->fade_out = 255;
    std::vector<uint32_t> slow(MENU_WIDTH * MENU_HEIGHT);
    for (int32_t frame : {1, 2, 3, 600, 12345})
        for (int32_t fade_in : {255, 200, 128, 127, 60, 1, 0}) {
            intro->frame = frame;
            intro->fade_in = fade_in;
            menu_intro_draw(intro.get());
            menu_reference_intro_clouds(slow.data(), &intro->clouds, frame, fade_in);
            ASSERT_EQ(memcmp(intro->pixels, slow.data(), sizeof intro->pixels), 0)
                << "frame " << frame << ", fade-in " << fade_in;
        }
    menu_clouds_free(&intro->clouds);
}

// Clouds, logo and fade-out together, through the fade-in's three stages
// and the fade-out, with a logo that reaches past the screen's right and
// bottom edges.
TEST(MenuFastPaths, IntroFrameMatchesItsRule)
{
    auto intro = std::make_unique<menu_intro_t>();
    menu_reference_clouds(&intro->clouds, 29);
    const int32_t width = 360, height = 210;
    std::vector<uint32_t> logo = random_words((size_t)(width * height), 31);
    for (uint32_t& p : logo) {
        const uint32_t a = p >> 24;
        if (a < 64)
            p &= 0x00FFFFFF; // transparent
        else if (a < 128)
            p |= 0xFF000000; // opaque
    }
    intro->logo = {logo.data(), width, height};
    std::vector<uint32_t> slow(MENU_WIDTH * MENU_HEIGHT);
    const int32_t fades[][2] = {{255, 255}, {251, 255}, {128, 255}, {127, 255}, {3, 255}, {0, 255},
                                {0, 254},   {100, 200}, {0, 1},     {0, 0},     {0, -3}};
    for (const auto& fade : fades) {
        intro->frame = 77 + fade[0];
        intro->fade_in = fade[0];
        intro->fade_out = fade[1];
        menu_intro_draw(intro.get());
        menu_reference_intro_frame(slow.data(), &intro->clouds, &intro->logo, intro->frame, fade[0], fade[1]);
        ASSERT_EQ(memcmp(intro->pixels, slow.data(), sizeof intro->pixels), 0)
            << "fade-in " << fade[0] << ", fade-out " << fade[1];
    }
    // Without clouds (missing pictures) the logo and the fade-out go over
    // the last frame.
    menu_clouds_free(&intro->clouds);
    for (const auto& fade : fades) {
        memcpy(slow.data(), intro->pixels, sizeof intro->pixels);
        intro->fade_in = fade[0];
        intro->fade_out = fade[1];
        menu_intro_draw(intro.get());
        menu_reference_intro_frame(slow.data(), &intro->clouds, &intro->logo, intro->frame, fade[0], fade[1]);
        ASSERT_EQ(memcmp(intro->pixels, slow.data(), sizeof intro->pixels), 0)
            << "no clouds, fade-in " << fade[0] << ", fade-out " << fade[1];
    }
    intro->logo = {};
}

// Wide blobs over random bytes, cut at every edge, with strengths that do
// and do not saturate, each added twice.
TEST(MenuFastPaths, EllipseAddMatchesItsRule)
{
    const int32_t w = 101, h = 67;
    struct {
        int32_t cx, cy, rx, ry, k;
    } cases[] = {
        {50, 33, 40, 20, 1},   {50, 33, 40, 20, 100}, {50, 33, 17, 30, 254}, {3, 2, 45, 35, 255},
        {98, 60, 33, 18, 300}, {50, -5, 60, 12, 77},  {-20, 30, 39, 5, 9},   {120, 66, 25, 25, 200},
    };
    for (const auto& c : cases) {
        std::vector<uint32_t> noise = random_words((size_t)(w * h), 61 + c.k);
        std::vector<uint8_t> fast(noise.size());
        for (size_t i = 0; i < fast.size(); i++)
            fast[i] = noise[i] % 4 == 0 ? 0 : (uint8_t)noise[i]; // plenty of zeros
        std::vector<uint8_t> slow = fast;
        for (int32_t time = 1; time <= 2; time++) {
            menu_fill_ellipse_add(fast.data(), w, h, c.cx, c.cy, c.rx, c.ry, c.k);
            menu_reference_ellipse_add(slow.data(), w, h, c.cx, c.cy, c.rx, c.ry, c.k);
            ASSERT_EQ(fast, slow) << "centre " << c.cx << ", " << c.cy << ", k " << c.k << ", time " << time;
        }
    }
}

TEST(MenuFastPaths, TrailMatchesItsRuleForEveryPair)
{
    std::vector<uint8_t> fast, slow, blobs;
    for (int32_t t = 0; t < 256; t++)
        for (int32_t b = 0; b < 256; b++) {
            fast.push_back((uint8_t)t);
            blobs.push_back((uint8_t)b);
        }
    slow = fast;
    menu_trail_update(fast.data(), blobs.data(), (int32_t)fast.size());
    menu_reference_trail(slow.data(), blobs.data(), (int32_t)slow.size());
    EXPECT_EQ(fast, slow);
}

TEST(MenuFastPaths, ReductionMatchesTheDitherTable)
{
    for (int32_t width : {(int32_t)MENU_WIDTH, 7, 421}) {
        std::vector<uint32_t> fast = random_words((size_t)width * 9, 99 + width);
        std::vector<uint32_t> slow = fast;
        menu_reduce_colours(fast.data(), width, 9);
        menu_reference_reduce(slow.data(), width, 9);
        ASSERT_EQ(fast, slow) << "width " << width;
    }
    // Every channel value at every dither position.
    std::vector<uint32_t> ramp(256 * 16);
    for (uint32_t i = 0; i < ramp.size(); i++)
        ramp[i] = (i / 16) * 0x010101u;
    std::vector<uint32_t> slow = ramp;
    menu_reduce_colours(ramp.data(), 16, 256);
    menu_reference_reduce(slow.data(), 16, 256);
    EXPECT_EQ(ramp, slow);
}

TEST(MenuFastPaths, PreviewMatchesItsRule)
{
    std::vector<uint32_t> words = random_words(210 * 141 + 700, 3);
    std::vector<uint16_t> frame(210 * 141);
    for (size_t i = 0; i < frame.size(); i++)
        frame[i] = (uint16_t)(words[i] & 511);
    const uint32_t* shine = words.data() + frame.size();
    // The shine's phase from where the strip wraps inside a border to past
    // the width many times over.
    for (int32_t t : {0, 4 * 1234, 2 * 700 - 1330 - 3, 1 << 30})
        for (int32_t x : {-200, -199, -137, -1, 0, 1, 2, 55, 56, 63, 64, 100, 156, 157, 219, 220, 349, 356, 418, 419}) {
            std::vector<uint32_t> fast(MENU_WIDTH * MENU_HEIGHT, 0x12345678), slow = fast;
            menu_draw_preview(frame.data(), x, fast.data(), shine, 700, t);
            menu_reference_preview(frame.data(), x, slow.data(), shine, 700, t);
            ASSERT_EQ(fast, slow) << "x " << x << ", t " << t;
        }
}

// A whole logo draw at rest, against outline, shadow and paint written out
// plainly over a full copy of the buffer. The logos are larger than the
// screen in both directions, so every edge clips.
TEST(MenuFastPaths, LogoMatchesItsRule)
{
    struct {
        int32_t width, height;
        uint64_t flags;
    } cases[] = {
        {600, 520, logo_flag_outline | logo_flag_shadow_2},
        {300, 60, logo_flag_outline},
        {419, 89, logo_flag_shadow_4},
        {430, 100, logo_flag_outline | logo_flag_shadow_1},
    };
    for (const auto& c : cases) {
        std::vector<uint32_t> picture = random_words((size_t)(c.width * c.height), 17 + c.width);
        for (size_t i = 0; i < picture.size(); i++) {
            const uint32_t a = picture[i] >> 24;
            // Plenty of fully transparent, opaque and colour-key pixels.
            if (a < 64)
                picture[i] &= 0x00FFFFFF;
            else if (a < 128)
                picture[i] |= 0xFF000000;
            else if (a < 140)
                picture[i] = (picture[i] & 0xFF000000) | 0xFF00FF;
        }
        menu_logo_t logos[MENU_LOGO_COUNT] = {};
        logos[0] = {picture.data(), nullptr, c.width, c.height, c.flags, "random", nullptr, 0, nullptr};
        auto state = std::make_unique<menu_logo_state_t>();
        menu_rand_t generator = {1};
        menu_logo_setup(state.get(), &generator);
        std::vector<uint32_t> shine(640, 0);
        std::vector<uint32_t> fast = random_words(MENU_WIDTH * MENU_HEIGHT, 41);
        std::vector<uint32_t> saved = fast, slow = fast, unprepared = fast;
        // With the outline and the layout worked out at load, and drawn
        // pixel by pixel.
        menu_logo_prepare(&logos[0]);
        ASSERT_NE(logos[0].layout, nullptr);
        menu_logo_draw(state.get(), logos, fast.data(), shine.data());
        free(logos[0].edges);
        logos[0].edges = nullptr;
        logos[0].edge_count = 0;
        menu_logo_layout_free(&logos[0]);
        menu_logo_setup(state.get(), &generator);
        menu_logo_draw(state.get(), logos, unprepared.data(), shine.data());
        ASSERT_EQ(fast, unprepared) << c.width << " x " << c.height;

        const int32_t x0 = (MENU_WIDTH - c.width) / 2, y0 = (MENU_LOGO_BAND - c.height) / 2;
        const int32_t shadow = c.flags & logo_flag_shadow_1   ? 1
                               : c.flags & logo_flag_shadow_2 ? 2
                               : c.flags & logo_flag_shadow_4 ? 4
                                                              : 0;
        if (c.flags & logo_flag_outline)
            menu_reference_darken(&logos[0], saved.data(), slow.data(), x0, y0, true, 0);
        if (shadow)
            menu_reference_darken(&logos[0], saved.data(), slow.data(), x0, y0, false, shadow);
        menu_reference_paint(&logos[0], saved.data(), slow.data(), x0, y0);
        ASSERT_EQ(fast, slow) << c.width << " x " << c.height;
    }
}

// The layout's runs and blends against the same logo drawn pixel by pixel,
// with colour keys on opaque and partly transparent pixels (the rainbow,
// the shine and the plain key), through a change of logo, so that the logo
// is drawn above, across and below every screen edge.
TEST(MenuFastPaths, LogoLayoutMatchesPixelByPixel)
{
    struct {
        int32_t width, height;
        uint64_t flags;
    } cases[] = {
        {600, 520, logo_flag_key_rainbow | logo_flag_phase_run | logo_flag_shadow_3},
        {200, 40, logo_flag_key_shine | logo_flag_phase_run | logo_flag_outline},
        {419, 89, logo_flag_key_shine | logo_flag_phase_64 | logo_flag_outline | logo_flag_shadow_1},
        {420, 300, logo_flag_sway_fast | logo_flag_shadow_4},
        {1, 1, logo_flag_outline | logo_flag_shadow_2},
    };
    std::vector<uint32_t> shine = random_words(640, 43);
    for (const auto& c : cases) {
        std::vector<uint32_t> picture = random_words((size_t)(c.width * c.height), 19 + c.width);
        for (uint32_t& p : picture) {
            const uint32_t a = p >> 24;
            if (a < 90)
                p &= 0x00FFFFFF; // transparent
            else if (a < 170)
                p |= 0xFF000000; // opaque
            if ((p & 0xF00) == 0)
                p = (p & 0xFF000000) | MENU_LOGO_KEY; // keyed
        }
        menu_logo_t laid_out[MENU_LOGO_COUNT] = {}, plain[MENU_LOGO_COUNT] = {};
        for (int32_t i = 0; i < 2; i++) {
            laid_out[i] = {picture.data(), nullptr, c.width, c.height, c.flags, "random", nullptr, 0, nullptr};
            plain[i] = laid_out[i];
            menu_logo_prepare(&laid_out[i]);
            ASSERT_NE(laid_out[i].layout, nullptr);
        }
        auto fast_state = std::make_unique<menu_logo_state_t>();
        auto plain_state = std::make_unique<menu_logo_state_t>();
        menu_rand_t fast_generator = {5}, plain_generator = {5};
        menu_logo_setup(fast_state.get(), &fast_generator);
        menu_logo_setup(plain_state.get(), &plain_generator);
        menu_logo_start(&fast_state->show, 1);
        menu_logo_start(&plain_state->show, 1);
        std::vector<uint32_t> fast = random_words(MENU_WIDTH * MENU_HEIGHT, 47);
        std::vector<uint32_t> slow = fast;
        for (int32_t frame = 0; frame < 110; frame += 1) {
            menu_logo_draw(fast_state.get(), laid_out, fast.data(), shine.data());
            menu_logo_draw(plain_state.get(), plain, slow.data(), shine.data());
            ASSERT_EQ(fast, slow) << c.width << " x " << c.height << ", frame " << frame;
        }
        for (int32_t i = 0; i < 2; i++) {
            menu_logo_layout_free(&laid_out[i]);
            free(laid_out[i].edges);
        }
    }
}

// Whole main-menu frames in the data tree against their steps done one
// after the other over the whole buffer: each frame starts both from the
// same state (the preview animations put back in between). Logos are
// changed every few frames at first, so that every one of them is drawn
// coming and going, and the carousel moves, so that windows are cut at both
// screen edges.
TEST(MenuFastPaths, MainFrameMatchesItsStepsInOrder)
{
    ASSERT_TRUE(menu_test_enter_tree());
    production_table_init();
    menu_world_t* world = (menu_world_t*)calloc(1, sizeof(menu_world_t));
    menu_world_t* ref_world = (menu_world_t*)calloc(1, sizeof(menu_world_t));
    menu_main_t* menu = (menu_main_t*)calloc(1, sizeof(menu_main_t));
    menu_main_t* ref = (menu_main_t*)calloc(1, sizeof(menu_main_t));
    menu_logos_load(menu->assets.logos);
    menu_main_assets_load(&menu->assets);
    menu_rand_t generator = {7};
    menu_logo_setup(&world->logo, &generator);
    menu_handoff_t handoff;
    menu_handoff_init(&handoff);
    handoff.menu_selection = 1;
    menu_main_begin(menu, &handoff, world);

    struct saved_anim {
        size_t cursor;
        std::vector<uint16_t> frame;
    };
    auto save_anims = [] {
        std::vector<saved_anim> saved;
        for (const production_entry& e : production_table) {
            const anim_t& a = e.preview;
            const size_t n = a.frame ? (size_t)(a.width * a.height) : 0;
            saved.push_back({a.cursor, std::vector<uint16_t>(a.frame, a.frame + n)});
        }
        return saved;
    };
    auto restore_anims = [](const std::vector<saved_anim>& saved) {
        for (size_t d = 0; d < saved.size(); d++) {
            anim_t& a = production_table[d].preview;
            a.cursor = saved[d].cursor;
            if (a.frame)
                memcpy(a.frame, saved[d].frame.data(), saved[d].frame.size() * sizeof(uint16_t));
        }
    };

    for (int32_t frame = 0; frame < 420; frame++) {
        std::vector<host_event_t> keys;
        if (frame < 190 && frame % 3 == 0)
            keys.push_back(menu_test_press(HOST_KEY_L));
        if (frame == 200 || frame == 204 || frame == 320)
            keys.push_back(menu_test_press(HOST_KEY_LEFT));
        if (frame == 260 || frame == 262 || frame == 263 || frame == 380)
            keys.push_back(menu_test_press(HOST_KEY_RIGHT));
        menu_main_input(menu, keys.data(), (int32_t)keys.size(), &handoff);

        *ref_world = *world;
        *ref = *menu;
        ref->world = ref_world;
        const std::vector<saved_anim> before = save_anims();
        menu_main_frame(menu);
        const std::vector<saved_anim> after = save_anims();
        restore_anims(before);
        menu_reference_main_frame(ref);
        ASSERT_EQ(memcmp(menu->pixels, ref->pixels, sizeof menu->pixels), 0) << "frame " << frame;
        ASSERT_EQ(memcmp(world->background.trail, ref_world->background.trail, sizeof world->background.trail), 0);
        ASSERT_EQ(world->background.level, ref_world->background.level);
        ASSERT_EQ(world->logo.show.current, ref_world->logo.show.current);
        ASSERT_EQ(world->logo.show.phase, ref_world->logo.show.phase);
        ASSERT_EQ(world->logo.show.timer, ref_world->logo.show.timer);
        ASSERT_EQ(world->logo.sway, ref_world->logo.sway);
        ASSERT_EQ(world->logo.colour_phase, ref_world->logo.colour_phase);
        ASSERT_EQ(menu->scroll, ref->scroll);
        ASSERT_EQ(menu->shine_phase, ref->shine_phase);
        ASSERT_EQ(menu->bg_phase, ref->bg_phase);
        for (size_t d = 0; d < after.size(); d++)
            ASSERT_EQ(after[d].cursor, production_table[d].preview.cursor) << "entry " << d;
    }
    menu_main_assets_free(&menu->assets);
    production_table_free();
    free(ref);
    free(menu);
    free(ref_world);
    free(world);
}

} // namespace
