// The run-length frame decoder and the two compiled-in stored forms.
#include <string.h>

#include <vector>

#include <gtest/gtest.h>

#include "display/frame_image.h"

namespace {

// One pair of a stream. make_stream narrows count to a byte, so a run longer than 255 has to be
// split first, as runs_covering does.
struct run_t {
    int count;
    uint8_t value;
};

// Lays out an 8-byte header and then one count byte and one value byte per run. header_extra
// changes only the length written in the header, never the data, so a test can make the two
// disagree.
std::vector<uint8_t> make_stream(const std::vector<run_t>& runs, int header_extra = 0)
{
    std::vector<uint8_t> s(8, 0);
    for (const run_t& r : runs) {
        s.push_back((uint8_t)r.count);
        s.push_back(r.value);
    }
    // The length leaves out the header itself and goes in lowest byte first; header bytes 4 to 7
    // stay zero. One run with header_extra -1 declares 1 byte while 2 follow.
    uint32_t n = (uint32_t)(s.size() - 8 + header_extra);
    for (int i = 0; i < 4; ++i)
        s[i] = (uint8_t)(n >> (8 * i));
    return s;
}

// Runs of 255 adding up to `pixels` (the last one shorter).
std::vector<run_t> runs_covering(size_t pixels, uint8_t value)
{
    std::vector<run_t> runs;
    // 600 pixels become runs of 255, 255 and 90; zero pixels give no runs, hence a stream that is
    // only a header.
    while (pixels > 0) {
        int n = pixels > 255 ? 255 : (int)pixels;
        runs.push_back({n, value});
        pixels -= (size_t)n;
    }
    return runs;
}

// Puts the bytes together by shifts, so the expected words read the same on any byte order: alpha
// on top, the three grey bytes below.
uint32_t word_at(const std::vector<uint8_t>& img, size_t pixel)
{
    const uint8_t* p = &img[pixel * 4];
    return (uint32_t)p[0] | ((uint32_t)p[1] << 8) | ((uint32_t)p[2] << 16) | ((uint32_t)p[3] << 24);
}

TEST(FrameImageDecode, GreyThenAlphaMakeOnePixelWord)
{
    std::vector<uint8_t> img(CRTSIM_FRAME_BYTES, 0xAB);
    // The two streams change value at different pixels, so pixel 1 must pair the first grey run
    // with the second alpha run.
    auto grey = make_stream({{2, 0x40}, {1, 0x80}});
    auto alpha = make_stream({{1, 0xFF}, {2, 0x10}});
    EXPECT_TRUE(crtsim_decode_frame_runs(img.data(), grey.data(), grey.size(), alpha.data(), alpha.size()));
    EXPECT_EQ(word_at(img, 0), 0xFF404040u);
    EXPECT_EQ(word_at(img, 1), 0x10404040u);
    EXPECT_EQ(word_at(img, 2), 0x10808080u);
    EXPECT_EQ(word_at(img, 3), 0xABABABABu); // neither stream reached it
}

// A stream longer than 1024 rows ends after the last pixel: the destination
// is exactly one frame, so anything past it would be a write out of bounds.
TEST(FrameImageDecode, StreamsStopAtTheLastPixel)
{
    std::vector<uint8_t> img(CRTSIM_FRAME_BYTES, 0);
    auto grey_runs = runs_covering(2u * CRTSIM_FRAME_PIXELS, 7);
    grey_runs.back().value = 9; // never reached
    // 300 is more than one run can hold, so at least one whole run lies past the end, beyond any
    // run that crosses it.
    auto alpha_runs = runs_covering(CRTSIM_FRAME_PIXELS + 300, 0x22);
    auto grey = make_stream(grey_runs);
    auto alpha = make_stream(alpha_runs);
    EXPECT_TRUE(crtsim_decode_frame_runs(img.data(), grey.data(), grey.size(), alpha.data(), alpha.size()));
    EXPECT_EQ(word_at(img, CRTSIM_FRAME_PIXELS - 1), 0x22070707u);
}

struct short_case_t {
    const char* name;
    size_t grey_pixels;
    size_t alpha_pixels;
};

// A stream that runs out leaves the rest of the buffer as it was.
TEST(FrameImageDecode, ShortStreamsLeaveTheRest)
{
    const short_case_t cases[] = {
        {"empty grey", 0, 10},
        {"grey one row", 1024, 0},
        {"both part", 5000, 3000},
        {"alpha longer than grey", 100, 200},
    };
    for (const short_case_t& c : cases) {
        std::vector<uint8_t> img(CRTSIM_FRAME_BYTES, 0x5A);
        auto grey = make_stream(runs_covering(c.grey_pixels, 0x30));
        auto alpha = make_stream(runs_covering(c.alpha_pixels, 0x01));
        // Running out early is no error as long as the header agrees with the data.
        EXPECT_TRUE(crtsim_decode_frame_runs(img.data(), grey.data(), grey.size(), alpha.data(), alpha.size()))
            << c.name;
        size_t last = c.grey_pixels > c.alpha_pixels ? c.grey_pixels : c.alpha_pixels;
        // Probes sit where the result changes: the first pixel each stream no longer reaches, the
        // one after the longer stream, and both ends of the image.
        for (size_t i : {(size_t)0, c.grey_pixels, c.alpha_pixels, last, last + 1, (size_t)CRTSIM_FRAME_PIXELS - 1}) {
            if (i >= CRTSIM_FRAME_PIXELS)
                continue;
            // Grey replaces the whole word, clearing the old alpha, while alpha is only ORed in.
            // With 100 grey and 200 alpha pixels, pixel 100 therefore expects 0x5B5A5A5A: the old
            // fill with 0x01 added to its top byte.
            uint32_t want = 0x5A5A5A5Au;
            if (i < c.grey_pixels)
                want = 0x00303030u;
            if (i < c.alpha_pixels)
                want |= 0x01000000u;
            EXPECT_EQ(word_at(img, i), want) << c.name << " pixel " << i;
        }
    }
}

TEST(FrameImageDecode, ZeroCountsWriteNothing)
{
    std::vector<uint8_t> img(CRTSIM_FRAME_BYTES, 0x11);
    // Empty runs before and between the real ones must not move the position: 0x20 and 0x21 still
    // land on pixels 0 and 1.
    auto grey = make_stream({{0, 0x99}, {1, 0x20}, {0, 0x99}, {1, 0x21}});
    auto alpha = make_stream({{0, 0x80}});
    EXPECT_TRUE(crtsim_decode_frame_runs(img.data(), grey.data(), grey.size(), alpha.data(), alpha.size()));
    EXPECT_EQ(word_at(img, 0), 0x00202020u);
    EXPECT_EQ(word_at(img, 1), 0x00212121u);
    EXPECT_EQ(word_at(img, 2), 0x11111111u);
}

// Corrupt headers: a count beyond the data decodes what is there and reports
// it; no header at all decodes nothing.
TEST(FrameImageDecode, BadHeadersAreReportedAndStayInBounds)
{
    std::vector<uint8_t> img(CRTSIM_FRAME_BYTES, 0x11);
    // The header claims 1000002 bytes where 2 follow.
    auto grey = make_stream({{3, 0x44}}, 1000000);
    auto alpha = make_stream({{1, 0x80}});
    EXPECT_FALSE(crtsim_decode_frame_runs(img.data(), grey.data(), grey.size(), alpha.data(), alpha.size()));
    EXPECT_EQ(word_at(img, 2), 0x00444444u);
    EXPECT_EQ(word_at(img, 3), 0x11111111u);
    // The alpha stream is still applied after the grey one was found to be bad.
    EXPECT_EQ(word_at(img, 0), 0x80444444u);

    std::vector<uint8_t> fresh(CRTSIM_FRAME_BYTES, 0x11);
    // Five bytes are too few for the 8-byte header, even though the length field could be read as
    // 2.
    const uint8_t stub[5] = {2, 0, 0, 0, 0};
    EXPECT_FALSE(crtsim_decode_frame_runs(fresh.data(), stub, sizeof stub, nullptr, 0));
    EXPECT_FALSE(crtsim_decode_frame_runs(nullptr, grey.data(), grey.size(), alpha.data(), alpha.size()));
    EXPECT_EQ(word_at(fresh, 0), 0x11111111u);
    // An odd count leaves the half pair unread.
    auto odd = make_stream({{2, 0x66}}, -1);
    // Eight zero bytes are a valid stream that writes nothing. Declaring fewer bytes than are
    // present, as odd does, is not reported either.
    auto empty = make_stream({});
    EXPECT_TRUE(crtsim_decode_frame_runs(fresh.data(), odd.data(), odd.size(), empty.data(), empty.size()));
    EXPECT_EQ(word_at(fresh, 0), 0x11111111u);
}

// Adds up the run lengths of a stored stream and checks its form on the way: the header matches
// the size, the pairs are whole and no run is empty. A failed check is recorded and the sum still
// returned.
size_t stream_pixels(const uint8_t* s, size_t size)
{
    uint32_t n = (uint32_t)s[0] | ((uint32_t)s[1] << 8) | ((uint32_t)s[2] << 16) | ((uint32_t)s[3] << 24);
    EXPECT_EQ(n + 8u, size);
    EXPECT_EQ(n % 2, 0u);
    size_t total = 0;
    for (size_t i = 8; i + 1 < size; i += 2) {
        EXPECT_NE(s[i], 0) << "zero run at " << i;
        total += s[i];
    }
    return total;
}

// The opening (alpha below 16) of an image, in stored rows and columns.
struct opening_t {
    // Inverted start values let the first matching pixel set all four edges. An image without an
    // opening keeps top at 1 << 30, which the callers' upper limit on top then catches.
    int top = 1 << 30, bottom = -1, left = 1 << 30, right = -1;
};

// Gives the inclusive bounding box of the low-alpha pixels, so a single stray one outside the tube
// widens it and fails the limits.
opening_t find_opening(const uint8_t* img)
{
    opening_t o;
    for (int y = 0; y < CRTSIM_FRAME_SIZE; ++y)
        for (int x = 0; x < CRTSIM_FRAME_SIZE; ++x)
            if (img[((size_t)y * CRTSIM_FRAME_SIZE + x) * 4 + 3] < 16) {
                o.top = y < o.top ? y : o.top;
                o.bottom = y > o.bottom ? y : o.bottom;
                o.left = x < o.left ? x : o.left;
                o.right = x > o.right ? x : o.right;
            }
    return o;
}

TEST(FrameImageStored, RunLengthFormDecodesToAGreyFrame)
{
    // Both streams must cover the frame exactly; a shorter one would leave pixels unwritten.
    EXPECT_EQ(stream_pixels(crtsim_frame_grey_runs, crtsim_frame_grey_runs_size), (size_t)CRTSIM_FRAME_PIXELS);
    EXPECT_EQ(stream_pixels(crtsim_frame_alpha_runs, crtsim_frame_alpha_runs_size), (size_t)CRTSIM_FRAME_PIXELS);

    std::vector<uint8_t> img(CRTSIM_FRAME_BYTES, 0xEE);
    crtsim_decode_frame_image(img.data());
    for (size_t i = 0; i < CRTSIM_FRAME_PIXELS; ++i) {
        const uint8_t* p = &img[i * 4];
        if (p[0] != p[1] || p[1] != p[2]) {
            ADD_FAILURE() << "pixel " << i << " is not grey";
            // One report is enough; a wrong image could otherwise log a failure for every pixel.
            break;
        }
    }
    opening_t o = find_opening(img.data());
    EXPECT_GE(o.top, 32);
    EXPECT_LE(o.bottom, 983);
    EXPECT_GE(o.left, 36);
    EXPECT_LE(o.right, 983);
    EXPECT_LT(o.top, 200); // the opening is the tube, not a pinhole
    // Byte 3 is the alpha of the first pixel: the corner of the frame is opaque.
    EXPECT_EQ(img[3], 255);
}

TEST(FrameImageStored, RawFormHasTheColourOpening)
{
    const uint8_t* img = (const uint8_t*)crtsim_frame_raw_image();
    opening_t o = find_opening(img);
    // These limits are tighter than those of the run-length form: rows 139 to 865 here, 32 to 983
    // there.
    EXPECT_GE(o.top, 139);
    EXPECT_LE(o.bottom, 865);
    EXPECT_GE(o.left, 122);
    EXPECT_LE(o.right, 890);
    EXPECT_LT(o.top, 300);
    EXPECT_EQ(img[3], 255);
}

} // namespace
