// The checks in front of the Vorbis decoder, with hand-made streams: the
// stream and the whole-file decoder refuse the same damaged headers with one
// line naming the file, and nothing the decoder allocates outlives a failed
// open (the sanitizer build's leak check watches that).
#include <gtest/gtest.h>
#include <math.h>
#include <stdlib.h>

#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

#include <algorithm>
#include <string>
#include <vector>

#include "media/music.h"
#include "media/ogg_vorbis.h"
#include "media/pcm.h"
#include "tests/media/media_test_dir.h"
#include "tests/media/ogg_fixture.h"

namespace {

std::string le32(uint32_t v)
{
    return std::string {(char)(v & 255), (char)(v >> 8 & 255), (char)(v >> 16 & 255), (char)(v >> 24)};
}

// An Ogg page with the given lacing values and data. The decoder does not
// check page CRCs, so they stay 0.
std::string ogg_page_raw(uint8_t flags, uint32_t sequence, const std::string& lacing, const std::string& body)
{
    return "OggS" + std::string(1, '\0') + std::string(1, (char)flags) + std::string(8, '\0') + le32(1) +
           le32(sequence) + le32(0) + std::string(1, (char)lacing.size()) + lacing + body;
}

// One page holding one whole packet (under 64 KB).
std::string ogg_page(uint8_t flags, uint32_t sequence, const std::string& packet)
{
    std::string lacing(packet.size() / 255, (char)255);
    lacing += (char)(packet.size() % 255);
    return ogg_page_raw(flags, sequence, lacing, packet);
}

std::string identification(uint8_t channels = 2, uint32_t rate = 44100, uint8_t block_sizes = 0xB8)
{
    return "\x01vorbis" + le32(0) + std::string(1, (char)channels) + le32(rate) + le32(0) + le32(0) + le32(0) +
           std::string(1, (char)block_sizes) + "\x01";
}

// A comment header: vendor length and text, the declared count, then the
// comment fields exactly as given (so they may claim more than they hold).
std::string comments(uint32_t vendor_length, const std::string& vendor, uint32_t count, const std::string& fields)
{
    return "\x03vorbis" + le32(vendor_length) + vendor + le32(count) + fields + "\x01";
}

// Bits least significant first, as Vorbis packs its setup header.
struct bit_writer {
    std::string bytes;
    int used = 8;
    void put(uint32_t value, int count)
    {
        for (int i = 0; i < count; i++) {
            if (used == 8) {
                bytes += '\0';
                used = 0;
            }
            bytes.back() = (char)(bytes.back() | (char)(((value >> i) & 1) << used++));
        }
    }
};

// The start of a setup header with one unordered codebook, up to its entry
// lengths; `finish` adds the padding the header walk may read into.
bit_writer one_codebook(uint32_t dimensions, uint32_t entries, bool sparse)
{
    bit_writer w;
    w.put(0, 8);         // one codebook
    w.put(0x564342, 24); // sync "BCV"
    w.put(dimensions, 16);
    w.put(entries, 24);
    w.put(0, 1); // not ordered
    w.put(sparse, 1);
    return w;
}

std::string finish(const bit_writer& w, size_t padding)
{
    return "\x05vorbis" + w.bytes + std::string(padding, '\0');
}

// A sparse codebook of 2000 entries, three of them present with length 1:
// no prefix code has three one-bit words, so the decoder gives up with the
// entry lengths it allocated for the sparse table still held.
std::string sparse_codebook_setup()
{
    bit_writer w = one_codebook(1, 2000, true);
    for (int e = 0; e < 2000; e++) {
        w.put(e < 3, 1); // present...
        if (e < 3)
            w.put(0, 5); // ...with length 1
    }
    w.put(0, 4); // no lookup table
    return finish(w, 16);
}

// A codebook whose lookup table the decoder sizes with (int) pow(2, 40).
std::string lookup_overflow_setup()
{
    bit_writer w = one_codebook(40, 1, false);
    w.put(0, 5);  // the entry's length 1
    w.put(1, 4);  // lookup type 1
    w.put(0, 32); // minimum
    w.put(0, 32); // delta
    w.put(0, 4);  // one bit per value
    w.put(0, 1);
    return finish(w, 16);
}

// A sparse codebook whose first entry has the length 32 no codebook may have.
std::string length_32_setup()
{
    bit_writer w = one_codebook(1, 2000, true);
    w.put(1, 1);
    w.put(31, 5); // length 31 + 1
    return finish(w, 300);
}

std::string stream(const std::string& id, const std::string& comment, const std::string& setup)
{
    return ogg_page(2, 0, id) + ogg_page(0, 1, comment) + ogg_page(0, 2, setup);
}

const std::string good_comments = comments(4, "test", 1, le32(5) + "A=one");

class OggVorbisTest : public MediaScratchDirTest {
protected:
    void TearDown() override
    {
        music_stream_close();
        MediaScratchDirTest::TearDown();
    }
};

} // namespace

TEST_F(OggVorbisTest, DamagedHeadersAreRefusedBeforeTheDecoderSeesThem)
{
    const std::string setup = sparse_codebook_setup();
    struct {
        const char* why;
        std::string bytes;
        const char* reason;
    } cases[] = {
        // The decoder allocates count x 8 bytes; when that fails it walks
        // the missing list while cleaning up.
        {"comment count far beyond the packet", stream(identification(), comments(4, "test", 0x20000000, ""), setup),
         "more comments declared than the comment header holds"},
        // A failed allocation part way leaves later entries unwritten, and
        // the clean-up frees them.
        {"a comment length that wraps",
         stream(identification(), comments(4, "test", 2, le32(0xFFFFFFFF) + le32(0)), setup),
         "a comment runs past the comment header"},
        // It used to allocate and fill a gigabyte before giving up.
        {"a gigabyte comment", stream(identification(), comments(4, "test", 1, le32(1000000000) + "xyz"), setup),
         "a comment runs past the comment header"},
        {"vendor text past the packet", stream(identification(), comments(9999, "test", 0, ""), setup),
         "vendor text runs past the comment header"},
        {"no framing bit after the comments",
         stream(identification(), "\x03vorbis" + le32(0) + le32(0) + std::string(1, '\0'), setup),
         "comment header lacks its framing bit"},
        {"comment header missing", ogg_page(2, 0, identification()), "header page damaged or cut short"},
        {"comment header's second page not marked as continuing it",
         ogg_page(2, 0, identification()) +
             ogg_page_raw(0, 1, "\xff", good_comments + std::string(255 - good_comments.size(), 'x')) +
             ogg_page(0, 2, "tail"),
         "header pages are not linked as packets"},
        {"no channels", stream(identification(0), good_comments, setup), "channel count out of range"},
        {"seventeen channels", stream(identification(17), good_comments, setup), "channel count out of range"},
        {"no sample rate", stream(identification(2, 0), good_comments, setup), "sample rate out of range"},
        {"long blocks shorter than short ones", stream(identification(2, 44100, 0x9B), good_comments, setup),
         "block sizes out of range"},
        {"identification header shares its page",
         ogg_page(2, 0, identification() + "x") + ogg_page(0, 1, good_comments), "identification header alone"},
        // The decoder converts 2^40 to an int while sizing the table.
        {"codebook lookup table of 2^40 values", stream(identification(), good_comments, lookup_overflow_setup()),
         "codebook lookup table out of range"},
        {"codebook entry of length 32", stream(identification(), good_comments, length_32_setup()),
         "codebook lengths damaged"},
        {"setup header cut short", stream(identification(), good_comments, setup.substr(0, 40)),
         "setup header cut short"},
        {"no setup header", ogg_page(2, 0, identification()) + ogg_page(0, 1, good_comments),
         "header page damaged or cut short"},
        {"not Ogg at all", std::string(64, 'x'), "not an Ogg stream"},
        {"empty", std::string(), "not an Ogg stream"},
    };
    for (const auto& c : cases) {
        ogg_vorbis_headers_t headers;
        const char* reason = ogg_vorbis_check((const uint8_t*)c.bytes.data(), c.bytes.size(), &headers);
        ASSERT_NE(reason, nullptr) << c.why;
        EXPECT_NE(std::string(reason).find(c.reason), std::string::npos) << c.why << ": " << reason;

        // Both decoders go through the same check, each with one line.
        const std::string path = dir + "/bad.ogg";
        ASSERT_TRUE(media_test_write(path, c.bytes.data(), c.bytes.size()));
        testing::internal::CaptureStdout();
        EXPECT_FALSE(music_stream_open(path.c_str())) << c.why;
        int32_t channels = 0, rate = 0;
        int16_t* samples = nullptr;
        EXPECT_LT(pcm_decode_file(path.c_str(), &channels, &rate, &samples), 0) << c.why;
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_EQ(samples, nullptr);
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 2) << c.why << ": " << log;
        EXPECT_NE(log.find("Can't decode \"" + path + "\": " + reason), std::string::npos) << log;
    }
}

// Headers that pass the checks but a codebook the decoder fails on inside
// its own setup, having allocated from our arena only: nothing leaks.
TEST_F(OggVorbisTest, DecoderFailingInItsSetupLeavesNothingBehind)
{
    const std::string bytes = stream(identification(), good_comments, sparse_codebook_setup());
    ogg_vorbis_headers_t headers;
    ASSERT_EQ(ogg_vorbis_check((const uint8_t*)bytes.data(), bytes.size(), &headers), nullptr);
    EXPECT_EQ(headers.channels, 2);
    EXPECT_EQ(headers.sample_rate, 44100);
    // vendor 4 + 1, one list slot, comment 5 + 1, each in steps of 8
    EXPECT_EQ(headers.comment_bytes, 8u + 8u + 8u);
    for (int i = 0; i < 3; i++) {
        ogg_vorbis_t vorbis;
        testing::internal::CaptureStdout();
        EXPECT_FALSE(ogg_vorbis_open(&vorbis, (const uint8_t*)bytes.data(), bytes.size(), "sparse.ogg"));
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_NE(log.find("Can't decode \"sparse.ogg\": damaged Vorbis stream"), std::string::npos) << log;
        EXPECT_EQ(vorbis.decoder, nullptr);
        EXPECT_EQ(vorbis.arena, nullptr);
    }
}

TEST_F(OggVorbisTest, ACommentSplitOverPagesIsGatheredAndChecked)
{
    // 300 bytes of comment: one full segment of 255 ends the first page, the
    // rest continues on the next.
    const std::string packet = comments(4, "test", 1, le32(276) + std::string(276, 'c'));
    ASSERT_EQ(packet.size(), 300u);
    const std::string first = ogg_page_raw(0, 1, "\xff", packet.substr(0, 255));
    const std::string rest = packet.substr(255);
    const std::string second = ogg_page_raw(1, 2, std::string(1, (char)rest.size()), rest);
    const std::string bytes =
        ogg_page(2, 0, identification()) + first + second + ogg_page(0, 3, sparse_codebook_setup());
    ogg_vorbis_headers_t headers;
    EXPECT_EQ(ogg_vorbis_check((const uint8_t*)bytes.data(), bytes.size(), &headers), nullptr);
    EXPECT_EQ(headers.comment_bytes, 8u + 8u + 280u); // vendor, list, 276 + 1 rounded up
    const std::string cut = ogg_page(2, 0, identification()) + first + second.substr(0, second.size() - 1);
    EXPECT_STREQ(ogg_vorbis_check((const uint8_t*)cut.data(), cut.size(), &headers),
                 "header page damaged or cut short");
}

// Our rounding is the decoder's for sound data: a real file decodes to the
// very samples of stb's own 16-bit output.
TEST_F(OggVorbisTest, SamplesMatchTheDecodersOwnConversion)
{
    const std::string path = dir + "/tone.ogg";
    ASSERT_TRUE(ogg_fixture_write_music(path.c_str(), 1));
    size_t size = 0;
    std::vector<uint8_t> bytes;
    {
        FILE* f = fopen(path.c_str(), "rb");
        ASSERT_NE(f, nullptr);
        uint8_t buffer[4096];
        while ((size = fread(buffer, 1, sizeof buffer, f)) > 0)
            bytes.insert(bytes.end(), buffer, buffer + size);
        fclose(f);
    }
    int error = 0;
    stb_vorbis* reference = stb_vorbis_open_memory(bytes.data(), (int)bytes.size(), &error, nullptr);
    ASSERT_NE(reference, nullptr);
    std::vector<int16_t> expect(2 * 50000), got(2 * 50000);
    const int want = stb_vorbis_get_samples_short_interleaved(reference, 2, expect.data(), (int)expect.size());
    stb_vorbis_close(reference);
    ogg_vorbis_t vorbis;
    ASSERT_TRUE(ogg_vorbis_open(&vorbis, bytes.data(), bytes.size(), "tone.ogg"));
    EXPECT_EQ(ogg_vorbis_read(&vorbis, got.data(), 2, 50000), want);
    ogg_vorbis_close(&vorbis);
    EXPECT_GT(want, 40000);
    EXPECT_EQ(expect, got);
}

TEST(OggVorbisSample, OutOfRangeValuesClampAndNanIsSilent)
{
    struct {
        float in;
        int16_t out;
    } cases[] = {
        {0.0f, 0},
        {1.0f, 32767},
        {-1.0f, -32768},
        {1.4999f, 32767},
        {1e30f, 32767},
        {-1e30f, -32768},
        {INFINITY, 32767},
        {-INFINITY, -32768},
        {NAN, 0},
        {1.0f / 32768, 1},
        // x * 32768 is rounded to the nearest integer, ties to the even one
        {0.5f / 32768, 0},
        {1.5f / 32768, 2},
        {-2.5f / 32768, -2},
        {0.6f / 32768, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ogg_vorbis_sample_to_short(c.in), c.out) << c.in;
}
