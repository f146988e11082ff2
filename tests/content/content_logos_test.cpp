// The logo table against the logo show's flag table, and the pictures it names.
#include <gtest/gtest.h>

#include <string.h>
#include <string>

#include "content/content_tables.h"
#include "content_test_util.h"

namespace {

const uint32_t expected_flags[CONTENT_LOGO_COUNT] = {
    0x0, 0x0, 0x0, 0x200, 0x0, 0x0, 0x0, 0x0, 0x1000, 0x0,
    0x800, 0x4481, 0x80, 0x1400, 0x400, 0x200, 0x0, 0x2400, 0x1400, 0x2400,
    0x200, 0x0, 0x809, 0x200, 0x80, 0x4400, 0x204, 0x410A, 0x280, 0x2400,
    0x4409, 0x200, 0x2000, 0x0, 0x2400, 0x2400, 0x200, 0x4411, 0x2400, 0x800,
    0x2409, 0x200, 0x4000, 0x200, 0x400, 0x2400, 0x1400, 0x1400, 0x4421, 0x441,
    0x4409, 0x0, 0x2400, 0x400, 0x400, 0x0, 0x0, 0x0, 0x2400, 0x1400, 0x200,
};

TEST(ContentLogos, FlagsMatchTheShow)
{
    for (int i = 0; i < CONTENT_LOGO_COUNT; i++) EXPECT_EQ(content_logo_table[i].flags, expected_flags[i]) << "entry " << i;
}

TEST(ContentLogos, SharedImageAndBackImagesSitWhereTheShowExpects)
{
    const content_logo_entry_t *t = content_logo_table;
    for (int i : {4, 5, 6, 7}) EXPECT_STREQ(t[i].path, t[1].path);
    for (int i = 0; i < CONTENT_LOGO_COUNT; i++) {
        bool shared = i == 1 || (i >= 4 && i <= 7);
        EXPECT_EQ(strncmp(t[i].path, "data/logos/", 11), 0) << i;
        EXPECT_EQ(std::string(t[i].path).substr(strlen(t[i].path) - 4), ".png") << i;
        for (int j = 0; j < i; j++) {
            bool shared_j = j == 1 || (j >= 4 && j <= 7);
            if (shared && shared_j) continue;
            EXPECT_STRNE(t[i].path, t[j].path) << i << " and " << j;
        }
        EXPECT_EQ(t[i].back_path != nullptr, i == 2 || i == 60) << i;
    }
}

TEST(ContentLogos, PicturesFitTheBandAndCarryWhatTheirFlagsNeed)
{
    for (int i = 0; i < CONTENT_LOGO_COUNT; i++) {
        const content_logo_entry_t &e = content_logo_table[i];
        TestPic p(test_tree(e.path));
        ASSERT_GT(p.w, 0) << e.path;
        EXPECT_LE(p.w, 420) << e.path;
        if (e.flags & (0x4 | 0x80 | 0x100)) EXPECT_GT(p.h, 90) << e.path;
        else EXPECT_LE(p.h, 90) << e.path;
        int key = 0, solid = 0, soft = 0;
        for (int k = 0; k < p.w * p.h; k++) {
            const uint8_t *q = p.px + k * 4;
            if (q[3] == 255 && q[0] == 255 && q[1] == 0 && q[2] == 255) key++;
            solid += q[3] == 255;
            soft += q[3] > 0 && q[3] < 255;
        }
        if (e.flags & (0x1 | 0x2)) EXPECT_GT(key, p.w * p.h / 20) << e.path;
        else EXPECT_EQ(key, 0) << e.path;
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
    // No two table images may be the same picture under another name.
    std::vector<std::string> seen_paths, seen_bytes;
    for (int i = 0; i < CONTENT_LOGO_COUNT; i++) {
        std::string path = content_logo_table[i].path;
        bool dup = false;
        for (const std::string &s : seen_paths) dup |= s == path;
        if (dup) continue;
        seen_paths.push_back(path);
        std::string bytes = test_read_file(test_tree(path));
        for (const std::string &s : seen_bytes) EXPECT_NE(s, bytes) << path;
        seen_bytes.push_back(bytes);
    }
    EXPECT_EQ(seen_paths.size(), 57u);
}

} // namespace
