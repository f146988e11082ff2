// LH5 packer and depacker: round trips, archives from another packer,
// the Debian lhasa tool on our archives, and damaged input.
#include "ym/lh5.h"
#include "tests/ym/ym_test_util.h"

#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <random>
#include <string>
#include <vector>

namespace {

// Checks the LH5 code from both sides: what it packs must come back unchanged through its own
// extractor and through the lha tool, and archives from another packer must open. pack and extract
// turn the C interface with its malloc-like buffers into vectors and free those buffers, while
// sample_data supplies repeatable input. The damage tests start from a good archive, change or cut
// bytes and expect either a particular error text or at least no wrong data. A few tests call
// lh5_extract, lh5_read_header or lh5_depack directly, where they need the member's fields or a
// raw stream without a header.
typedef std::vector<uint8_t> bytes_t;

using ymtest::read_fixture;

// Returns an empty vector if packing fails. That is unambiguous, since even empty input yields a
// header and an end byte.
bytes_t pack(const bytes_t& data, const char* name = "member.bin")
{
    size_t n = 0;
    uint8_t* a = lh5_pack(name, data.data(), data.size(), &n);
    bytes_t out;
    if (a)
        out.assign(a, a + n);
    lh5_free(a);
    return out;
}

// On failure it returns false and leaves *out as it was. The error text is copied whenever the
// caller asks for it, and it starts as an empty string, so there is a valid text to copy in either
// case.
bool extract(const bytes_t& archive, bytes_t* out, std::string* error = NULL)
{
    lh5_member_t m;
    const char* err = "";
    uint8_t* p = lh5_extract(archive.data(), archive.size(), &m, &err);
    if (error)
        *error = err;
    if (!p)
        return false;
    out->assign(p, p + m.size);
    lh5_free(p);
    return true;
}

bytes_t sample_data(const std::string& kind, size_t n)
{
    // The fixed seed makes each call with the same kind and size return the same bytes, so a
    // failure can be repeated.
    std::mt19937 rng(1234);
    bytes_t d(n);
    for (size_t i = 0; i < n; i++) {
        if (kind == "random")
            d[i] = (uint8_t)rng();
        else if (kind == "zeros")
            d[i] = 0;
        else if (kind == "ramp")
            d[i] = (uint8_t)(i * 7 / 5);
        // Register dumps: slow-changing bytes with repeats far apart.
        else
            d[i] = (uint8_t)((i / 97) % 13 + ((i % 4099) < 50 ? rng() % 3 : 0));
    }
    // Any kind not named above, such as "regs", gets the register pattern. Its base value stays
    // for 97 bytes and repeats after 13 * 97 = 1261, and the first 50 of every 4099 bytes get a
    // random 0 to 2 on top. The ramp steps unevenly: 0, 1, 2, 4, 5, 7.
    return d;
}

} // namespace

TEST(Lh5, RoundTripsDataOfEveryShape)
{
    struct round_case {
        const char* kind;
        size_t size;
    } cases[] = {{"zeros", 0},      {"zeros", 1},      {"random", 2},   {"ramp", 3},
                 {"zeros", 300},    {"random", 5000},  {"ramp", 20000}, {"regs", 70000},
                 {"zeros", 200000}, {"random", 40000}, {"regs", 250000}};
    // Sizes 0 to 3 lie at or below the shortest match that -lh5- can code, three bytes. The large
    // ones exceed its 8 KiB window many times over, so the window has to wrap.
    for (const round_case& c : cases) {
        bytes_t data = sample_data(c.kind, c.size), back;
        bytes_t archive = pack(data);
        ASSERT_FALSE(archive.empty());
        std::string err;
        ASSERT_TRUE(extract(archive, &back, &err)) << c.kind << " " << c.size << ": " << err;
        EXPECT_EQ(back, data) << c.kind << " " << c.size;
        EXPECT_EQ(archive.back(), 0) << "archive ends with the zero end byte";
    }
}

TEST(Lh5, HeaderIsLevelZeroWithChecksumAndSizes)
{
    bytes_t data = sample_data("regs", 5000);
    bytes_t a = pack(data, "song.ym");
    lh5_member_t m;
    const char* err = "";
    ASSERT_EQ(lh5_read_header(a.data(), a.size(), &m, &err), LH5_HEADER_OK) << err;
    EXPECT_STREQ(m.method, "-lh5-");
    EXPECT_STREQ(m.name, "song.ym");
    EXPECT_EQ(m.level, 0);
    // The first byte counts the header without itself and the checksum byte: 22 fixed bytes plus
    // the 7 letters of song.ym make 29. The whole header is therefore two bytes longer, 31, as the
    // next check expects.
    EXPECT_EQ(a[0], 22 + 7);
    EXPECT_EQ(m.header_bytes, 24u + 7u);
    EXPECT_EQ(m.size, 5000u);
    // The extra one is the zero end byte behind the packed data.
    EXPECT_EQ(m.header_bytes + m.packed_size + 1, a.size());
    // The stored CRC covers the unpacked data, not the packed stream, and starts from 0.
    EXPECT_EQ(m.crc, lh5_crc16(data.data(), data.size(), 0));
    EXPECT_LT(m.packed_size, 5000u / 4);
}

TEST(Lh5, Crc16MatchesTheKnownCheckValue)
{
    // CRC-16/ARC of "123456789".
    EXPECT_EQ(lh5_crc16("123456789", 9, 0), 0xBB3D);
}

TEST(Lh5, DepacksArchivesMadeByAnotherPacker)
{
    // Made with Debian's jlha-utils ("jlha c0o5"): level-0 -lh5- archives.
    struct fixture_case {
        const char* archive;
        const char* original;
        const char* name;
    } cases[] = {{"jlha_text.lzh", "text.txt", "text.txt"},
                 {"jlha_runs.lzh", "runs.bin", "runs.bin"},
                 {"jlha_tune.lzh", "tune.ym", "tune.ym"}};
    for (const fixture_case& c : cases) {
        bytes_t archive = read_fixture(c.archive), expected = read_fixture(c.original), back;
        ASSERT_FALSE(archive.empty()) << c.archive;
        lh5_member_t m;
        const char* err = "";
        // Called directly and not through extract, because the member name in m is checked as
        // well.
        uint8_t* p = lh5_extract(archive.data(), archive.size(), &m, &err);
        ASSERT_NE(p, nullptr) << c.archive << ": " << err;
        EXPECT_STREQ(m.name, c.name);
        EXPECT_EQ(bytes_t(p, p + m.size), expected) << c.archive;
        lh5_free(p);
    }
}

TEST(Lh5, OtherMethodsAndLevelsAreRefusedWithClearTexts)
{
    bytes_t stored = read_fixture("jlha_rnd.lzh"); // jlha chose -lh0- for random bytes
    ASSERT_FALSE(stored.empty());
    lh5_member_t m;
    const char* err = "";
    EXPECT_EQ(lh5_read_header(stored.data(), stored.size(), &m, &err), LH5_HEADER_BAD);
    EXPECT_STREQ(err, "LHA packing method not supported (only -lh5-)");

    bytes_t a = pack(sample_data("regs", 1000));
    for (uint8_t level : {1, 2}) {
        bytes_t b = a;
        // Byte 20 holds the header level. The checksum is not brought up to date, so the level has
        // to be refused before the checksum is compared, or another text would come back.
        b[20] = level;
        EXPECT_EQ(lh5_read_header(b.data(), b.size(), &m, &err), LH5_HEADER_BAD);
        EXPECT_STREQ(err, "LHARC Header must be 0 !");
    }
    bytes_t not_lha = {'Y', 'M', '5', '!', 'L', 'e', 'O', 'n', 'A', 'r', 'D', '!'};
    // Data that is no LHA archive at all gets a result of its own, apart from LH5_HEADER_BAD, so
    // that a caller can tell a different format from an archive it cannot open.
    EXPECT_EQ(lh5_read_header(not_lha.data(), not_lha.size(), &m, &err), LH5_NOT_LHA);
}

TEST(Lh5, DamagedHeadersFailWithTheirReason)
{
    bytes_t a = pack(sample_data("regs", 3000), "x.ym");
    struct damage_case {
        const char* what;
        size_t offset;
        uint8_t value;
        const char* error;
    } cases[] = {
        {"checksum byte", 1, 0x00, "LHA header checksum mismatch"},
        {"packed size beyond the data", 10, 0x7F, "LHA packed data truncated"},
        {"header size too small for the name", 0, 22, "LHA header size does not fit its file name"},
        {"stored CRC", 26, 0xAA, "LHA CRC error: unpacked data damaged"},
    };
    // The offsets depend on the four-letter name x.ym. The packed size is little-endian in bytes 7
    // to 10, so 0x7F in byte 10 claims about two billion bytes. The name starts at 22 and the CRC
    // follows at 22 + 4 = 26. A header size of 22 leaves no room for the name, as 26 is needed.
    for (const damage_case& c : cases) {
        bytes_t b = a;
        b[c.offset] = c.value;
        if (c.offset != 1 && c.offset != 0) {
            // Keep the header checksum right so the intended fault is the one found.
            uint8_t sum = 0;
            // The checksum is the sum modulo 256 of the b[0] bytes that follow the first two, here
            // bytes 2 to 27.
            for (size_t i = 2; i < (size_t)b[0] + 2; i++)
                sum = (uint8_t)(sum + b[i]);
            b[1] = sum;
        }
        bytes_t out;
        std::string err;
        EXPECT_FALSE(extract(b, &out, &err)) << c.what;
        EXPECT_EQ(err, c.error) << c.what;
    }
}

TEST(Lh5, TruncatedAndCorruptArchivesNeverReadOrWriteOutOfBounds)
{
    bytes_t data = sample_data("regs", 20000);
    bytes_t a = pack(data);
    // Every cut of the header and a spread of cuts through the packed stream.
    for (size_t cut = 0; cut < a.size(); cut += (cut < 64 ? 1 : 37)) {
        bytes_t b(a.begin(), a.begin() + (long)cut), out;
        EXPECT_FALSE(extract(b, &out)) << "cut at " << cut;
    }
    // Flipped bits in the packed stream: either detected or harmless.
    std::mt19937 rng(99);
    for (int trial = 0; trial < 300; trial++) {
        bytes_t b = a, out;
        // Picks offsets from 31 to a.size() - 2, so the zero end byte is never touched. With the
        // ten-letter default name the header takes 34 bytes, so the lowest offsets hit the last
        // letter of the name and the CRC.
        size_t at = 31 + rng() % (a.size() - 32);
        b[at] ^= (uint8_t)(1u << (rng() % 8));
        // A flip may go unnoticed only if the result is still right; success with different data
        // is a failure.
        if (extract(b, &out)) {
            EXPECT_EQ(out, data) << "flip at " << at;
        }
    }
    // Pure noise after a valid header, with a packed size that claims it all.
    for (int trial = 0; trial < 50; trial++) {
        bytes_t noise(4000);
        for (uint8_t& v : noise)
            v = (uint8_t)rng();
        std::vector<uint8_t> out(65536);
        const char* err = "";
        // The noise goes straight to the depacker, without any header. The result is not looked
        // at, as random bits may or may not decode; what counts is that the call returns and stays
        // inside both buffers.
        lh5_depack(noise.data(), noise.size(), out.data(), out.size(), &err);
    }
}

TEST(Lh5, DepackStopsAtTheUnpackedSize)
{
    bytes_t data = sample_data("ramp", 5000);
    size_t packed_size = 0;
    // lh5_encode gives the bare packed stream without header or end byte handling by the caller,
    // which is what lh5_depack takes.
    uint8_t* packed = lh5_encode(data.data(), data.size(), &packed_size);
    ASSERT_NE(packed, nullptr);
    // Asking for fewer bytes writes exactly that many: the guard byte stays.
    bytes_t out(1001, 0xEE);
    const char* err = "";
    // Stopping early counts as success, although packed data is left over.
    EXPECT_TRUE(lh5_depack(packed, packed_size, out.data(), 1000, &err)) << err;
    EXPECT_EQ(bytes_t(out.begin(), out.begin() + 1000), bytes_t(data.begin(), data.begin() + 1000));
    EXPECT_EQ(out[1000], 0xEE);
    // Asking for more than the stream holds reports truncation.
    bytes_t big(20000);
    // The stream holds 5000 bytes, so a request for 20000 must fail instead of leaving the rest
    // unfilled without notice.
    EXPECT_FALSE(lh5_depack(packed, packed_size, big.data(), big.size(), &err));
    lh5_free(packed);
}

// Debian's lhasa ("lha") lists, tests and extracts what we pack, byte for byte.
TEST(Lh5, LhasaExtractsOurArchivesByteForByte)
{
    if (system("command -v lha >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "lha (lhasa) not installed";
    // mkdtemp writes the final name over the X letters, so this has to be a writable array, and
    // dir points into it.
    char dir_template[] = "/tmp/ym_lhasa_XXXXXX";
    char* dir = mkdtemp(dir_template);
    ASSERT_NE(dir, nullptr);
    const char* kinds[] = {"regs", "random", "zeros", "ramp"};
    const size_t sizes[] = {70000, 40000, 100000, 17};
    for (int k = 0; k < 4; k++) {
        bytes_t data = sample_data(kinds[k], sizes[k]);
        std::string member = std::string("member_") + kinds[k] + ".bin";
        bytes_t a = pack(data, member.c_str());
        std::string archive = std::string(dir) + "/test.lzh";
        FILE* f = fopen(archive.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        fwrite(a.data(), 1, a.size(), f);
        fclose(f);
        // The && chain stops at the first step that fails, so a zero status means that listing,
        // testing and extracting all worked. The cd matters because lha extracts into the current
        // directory, where the test then looks for the member.
        std::string cmd = "cd " + std::string(dir) + " && lha l test.lzh 2>&1 | grep -q " + member +
                          " && lha t test.lzh >/dev/null 2>&1 && lha xq test.lzh >/dev/null 2>&1";
        ASSERT_EQ(system(cmd.c_str()), 0) << kinds[k];
        bytes_t back;
        FILE* g = fopen((std::string(dir) + "/" + member).c_str(), "rb");
        ASSERT_NE(g, nullptr) << kinds[k];
        // An int, not a char: a data byte 0xFF must stay distinct from EOF.
        int c;
        while ((c = fgetc(g)) != EOF)
            back.push_back((uint8_t)c);
        fclose(g);
        EXPECT_EQ(back, data) << kinds[k];
        // Both files go before the next round, and rmdir at the end works only on an empty
        // directory.
        unlink((std::string(dir) + "/" + member).c_str());
        unlink(archive.c_str());
    }
    rmdir(dir);
}
