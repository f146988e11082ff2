// The ST productions' data, checked off the emulator: the tunes the engine
// plays against our YM player's reading of the same tunes, the names
// against the menu's tables, and the blob's layout against what the engine
// reads.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <string.h>

#include <set>
#include <string>

#include "catalog/catalog.h"
#include "content/music/mus_make.h"
#include "productions/st/gen/st_prods.h"
#include "ym/lh5.h"
#include "ym/ym_song.h"

namespace {

uint32_t be32(const std::vector<uint8_t>& b, size_t at)
{
    return (uint32_t)b[at] << 24 | (uint32_t)b[at + 1] << 16 | (uint32_t)b[at + 2] << 8 | b[at + 3];
}

// Offset of the music in the blob: the sixth offset after kind, flags,
// sixteen parameters and sixteen colours.
const size_t MUSIC_OFFSET_AT = 4 + 32 + 32 + 5 * 4;

// Every production's register frames as the engine will play them are the
// frames our YM player reads from the YM5 file of the same tune: registers
// 0-13 alike, except the port direction bits the ST needs in register 7.
TEST(StData, TunesMatchTheYmPlayersReading)
{
    for (int i = 0; i < ST_PROD_COUNT; i++) {
        SCOPED_TRACE(st_prod(i).title);
        st_blob_t blob;
        ASSERT_TRUE(st_prod_blob(i, &blob));
        std::vector<uint8_t> bytes = st_blob_bytes(&blob);
        size_t music = be32(bytes, MUSIC_OFFSET_AT);
        ASSERT_LT(music + 8, bytes.size());
        uint32_t frames = be32(bytes, music), loop = be32(bytes, music + 4);
        ASSERT_LE(music + 8 + (size_t)frames * ST_MUSIC_REGS, bytes.size());
        EXPECT_EQ(loop, 0u);

        size_t archive_size = 0;
        uint8_t* archive = mus_make_ym_archive(st_prod_tune(i), &archive_size);
        ASSERT_NE(archive, nullptr);
        lh5_member_t member;
        const char* error = "";
        uint8_t* ym = lh5_extract(archive, archive_size, &member, &error);
        ASSERT_NE(ym, nullptr) << error;
        ym_song_t song;
        ASSERT_TRUE(ym_song_decode(&song, ym, member.size, &error)) << error;
        ASSERT_EQ(song.frame_count, frames);
        EXPECT_EQ(song.clock, 2000000u) << "the ST's YM2149 runs at 2 MHz";
        EXPECT_EQ(song.frame_rate, 50u) << "one frame per PAL vertical blank";
        const uint8_t* ours = &bytes[music + 8];
        int differences = 0;
        for (uint32_t f = 0; f < frames; f++)
            for (int r = 0; r < ST_MUSIC_REGS; r++) {
                uint8_t want = song.regs[(size_t)f * YM_REGS + (size_t)r];
                if (r == 7)
                    want |= 0xC0;
                differences += ours[(size_t)f * ST_MUSIC_REGS + (size_t)r] != want;
            }
        EXPECT_EQ(differences, 0);
        // Not silent: some frame sounds a voice at some volume.
        bool sounds = false;
        for (uint32_t f = 0; f < frames && !sounds; f++)
            sounds = (ours[f * ST_MUSIC_REGS + 8] | ours[f * ST_MUSIC_REGS + 9] | ours[f * ST_MUSIC_REGS + 10]) & 0x1F;
        EXPECT_TRUE(sounds);
        ym_song_free(&song);
        lh5_free(ym);
        lh5_free(archive);
    }
}

// Each production names itself as the menu does and lands in its own
// image; the More screen's nine ST entries are all there.
TEST(StData, NamesFollowTheMenusTables)
{
    std::set<std::string> images, programs;
    for (int i = 0; i < ST_PROD_COUNT; i++) {
        st_prod_t p = st_prod(i);
        EXPECT_TRUE(images.insert(p.image).second) << p.image;
        EXPECT_TRUE(programs.insert(p.program).second) << p.program;
        EXPECT_LE(p.program.size(), 12u) << "8.3 name";
        EXPECT_TRUE(p.image.rfind("prods/", 0) == 0 || p.image.rfind("material/", 0) == 0) << p.image;
    }
    for (int g = 0; g < CATALOG_GUEST_COUNT; g++) {
        std::string cl = catalog_guests[g].command_line;
        if (cl.empty())
            continue; // the hexfall show plays inside the menu
        std::string image = cl.substr(cl.find("..\\") + 3);
        for (char& c : image)
            if (c == '\\')
                c = '/';
        EXPECT_EQ(images.count(image), 1u) << image;
    }
    EXPECT_EQ(st_prod(0).title, "COPPER CRUISE (1987)");
    EXPECT_EQ(st_prod(3).image, "material/spin.st");
}

// Tables the engine indexes without checks must hold what it assumes.
TEST(StData, EffectTablesFitTheEngine)
{
    for (int i = 0; i < ST_PROD_COUNT; i++) {
        SCOPED_TRACE(st_prod(i).title);
        st_blob_t b;
        ASSERT_TRUE(st_prod_blob(i, &b));
        // Scroller text: glyphs of the font, ended.
        ASSERT_FALSE(b.text.empty());
        EXPECT_EQ(b.text.back(), 0xFF);
        for (size_t k = 0; k + 1 < b.text.size(); k++)
            EXPECT_LT(b.text[k], 59);
        // Nothing of the picture or logo reaches the scroller's lines.
        EXPECT_LE(b.logo.first_line + b.logo.lines, 182);
        if (b.picture.lines) {
            EXPECT_LE(b.picture.first_line + b.picture.lines, 182);
        }
        if (!b.palanim.empty()) {
            EXPECT_EQ(b.palanim.size() % ST_PALANIM_COLOURS, 0u);
        }
        switch (b.kind) {
        case ST_KIND_SPRITES:
            EXPECT_EQ(b.table_words[0].size(), 16u * 16 * 2 * 6) << "16 shifts of 16 rows of two groups";
            EXPECT_LE(b.param[0], 16);
            break;
        case ST_KIND_TWIST:
            EXPECT_EQ(b.table_words[0].size(), 32u * 16 * 32) << "32 turns, 16 shifts, 32 words";
            // The widest sway keeps every 128-pixel window on the screen.
            EXPECT_GE(b.param[0] - b.param[5] - 64 * b.param[7] - 15, 0);
            EXPECT_LE(b.param[0] + b.param[5] + 64 * b.param[7], 320);
            EXPECT_LE(b.param[1] + b.param[2], 182);
            break;
        case ST_KIND_STARS:
            EXPECT_EQ(b.table_words[1].size(), 256u);
            EXPECT_LE(b.param[0], 128);
            break;
        case ST_KIND_CUBE:
            EXPECT_EQ(b.table_words[0].size(), 48u);
            EXPECT_EQ(b.table_words[1].size(), 256u);
            break;
        default:
            break;
        }
    }
}

} // namespace
