// The logo table as the logo show reads it: flags the show knows and acts
// on, the entries that share a picture or carry a back picture, and
// pictures that give every flag something to do.
#include <gtest/gtest.h>

#include <string.h>
#include <string>
#include <vector>

#include "catalog/catalog.h"
#include "content_test_util.h"
#include "menu/main/menu_logo.h"

namespace {

struct flag_name_t {
    uint64_t flag;
    const char* name;
};

// Every flag the show acts on.
const flag_name_t show_flags[] = {
    {logo_flag_key_rainbow, "key_rainbow"}, {logo_flag_key_shine, "key_shine"},
    {logo_flag_top_align, "top_align"},     {logo_flag_phase_run, "phase_run"},
    {logo_flag_phase_32, "phase_32"},       {logo_flag_phase_64, "phase_64"},
    {logo_flag_phase_96, "phase_96"},       {logo_flag_sway_fast, "sway_fast"},
    {logo_flag_sway_slow, "sway_slow"},     {logo_flag_hide_background, "hide_background"},
    {logo_flag_outline, "outline"},         {logo_flag_shadow_1, "shadow_1"},
    {logo_flag_shadow_2, "shadow_2"},       {logo_flag_shadow_3, "shadow_3"},
    {logo_flag_shadow_4, "shadow_4"},
};

const uint64_t key_flags = logo_flag_key_rainbow | logo_flag_key_shine;
const uint64_t phase_flags = logo_flag_phase_run | logo_flag_phase_32 | logo_flag_phase_64 | logo_flag_phase_96;
const uint64_t shadow_flags = logo_flag_shadow_1 | logo_flag_shadow_2 | logo_flag_shadow_3 | logo_flag_shadow_4;
const uint64_t tall_flags = logo_flag_top_align | logo_flag_sway_fast | logo_flag_sway_slow;

int count_bits(uint64_t v)
{
    int n = 0;
    for (; v; v &= v - 1)
        n++;
    return n;
}

// The five entries that show one picture.
bool names_the_shared_picture(int entry)
{
    return entry == 1 || (entry >= 4 && entry <= 7);
}

TEST(ContentLogos, EveryFlagIsOneTheShowKnows)
{
    uint64_t known = 0;
    for (const flag_name_t& f : show_flags)
        known |= f.flag;
    for (int i = 0; i < CATALOG_LOGO_COUNT; i++) {
        uint64_t flags = catalog_logos[i].flags;
        EXPECT_EQ(flags & ~known, 0u) << "entry " << i << " sets a bit the show ignores";
        EXPECT_EQ(flags >> 15, 0u) << "entry " << i << " sets a bit above 0x4000";
    }
}

TEST(ContentLogos, NoFlagIsOneTheShowWouldNeverRead)
{
    for (int i = 0; i < CATALOG_LOGO_COUNT; i++) {
        uint64_t flags = catalog_logos[i].flags;
        // The show takes the first shadow and the first phase bit it finds.
        EXPECT_LE(count_bits(flags & shadow_flags), 1) << "entry " << i;
        EXPECT_LE(count_bits(flags & phase_flags), 1) << "entry " << i;
        // The colour phase only moves the colour-key colours.
        if (flags & phase_flags) {
            EXPECT_NE(flags & key_flags, 0u) << "entry " << i << " has a colour phase but no colour key";
        }
    }
}

TEST(ContentLogos, EveryFlagHasALogoToShowIt)
{
    for (const flag_name_t& f : show_flags) {
        int users = 0;
        for (int i = 0; i < CATALOG_LOGO_COUNT; i++)
            users += (catalog_logos[i].flags & f.flag) != 0;
        EXPECT_GT(users, 0) << "no logo shows " << f.name;
    }
}

TEST(ContentLogos, SharedPictureAndBackPicturesSitWhereTheShowExpects)
{
    const catalog_logo_t* t = catalog_logos;
    for (int i = 0; i < CATALOG_LOGO_COUNT; i++) {
        std::string path = t[i].path;
        EXPECT_EQ(path.compare(0, 11, "data/logos/"), 0) << path;
        EXPECT_EQ(path.substr(path.size() - 4), ".png") << path;
        for (int j = 0; j < i; j++) {
            bool same = strcmp(t[i].path, t[j].path) == 0;
            EXPECT_EQ(same, names_the_shared_picture(i) && names_the_shared_picture(j))
                << "entries " << j << " and " << i;
        }
        EXPECT_EQ(t[i].back_path != nullptr, i == 2 || i == 60) << "entry " << i;
        if (t[i].back_path) {
            for (int j = 0; j < CATALOG_LOGO_COUNT; j++)
                EXPECT_STRNE(t[i].back_path, t[j].path) << "a back picture is no logo of its own";
        }
    }
}

TEST(ContentLogos, PicturesFitTheBandAndCarryWhatTheirFlagsNeed)
{
    for (int i = 0; i < CATALOG_LOGO_COUNT; i++) {
        const catalog_logo_t& e = catalog_logos[i];
        TestPic p(test_tree(e.path));
        ASSERT_GT(p.w, 0) << e.path;
        EXPECT_LE(p.w, 420) << e.path;
        // Top alignment and sway only act on a logo taller than the band.
        if (e.flags & tall_flags)
            EXPECT_GT(p.h, MENU_LOGO_BAND) << e.path;
        else
            EXPECT_LE(p.h, MENU_LOGO_BAND) << e.path;
        int key = 0, solid = 0, soft = 0;
        for (int k = 0; k < p.w * p.h; k++) {
            const uint8_t* q = p.px + k * 4;
            uint32_t rgb = (uint32_t)q[0] << 16 | q[1] << 8 | q[2];
            if (q[3] == 255 && rgb == MENU_LOGO_KEY)
                key++;
            solid += q[3] == 255;
            soft += q[3] > 0 && q[3] < 255;
        }
        // Colour-key flags recolour the magenta pixels; without them magenta
        // would show as a flat white patch.
        if (e.flags & key_flags)
            EXPECT_GT(key, p.w * p.h / 20) << e.path;
        else
            EXPECT_EQ(key, 0) << e.path;
        EXPECT_GT(solid, p.w * p.h / 6) << e.path;
        EXPECT_GT(soft, 0) << e.path << ": no soft edge";
        if (e.back_path) {
            TestPic b(test_tree(e.back_path));
            EXPECT_EQ(b.w, p.w) << e.back_path;
            EXPECT_EQ(b.h, p.h) << e.back_path;
        }
    }
}

TEST(ContentLogos, DistinctPicturesLookDifferent)
{
    // No two table pictures may be the same picture under another name.
    std::vector<std::string> seen_paths, seen_bytes;
    for (int i = 0; i < CATALOG_LOGO_COUNT; i++) {
        std::string path = catalog_logos[i].path;
        bool dup = false;
        for (const std::string& s : seen_paths)
            dup |= s == path;
        if (dup)
            continue;
        seen_paths.push_back(path);
        std::string bytes = test_file_read(test_tree(path));
        for (const std::string& s : seen_bytes)
            EXPECT_NE(s, bytes) << path;
        seen_bytes.push_back(bytes);
    }
    // Five entries share one picture.
    EXPECT_EQ(seen_paths.size(), (size_t)CATALOG_LOGO_COUNT - 4);
}

} // namespace
