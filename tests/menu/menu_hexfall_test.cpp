// The hexfall player without a window: the show's passes over hand-made
// records, the music callback, the order of closing the sound and freeing
// the music, allocation in the frame loop, and bad files.
#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <atomic>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "menu/screens/menu_hexfall.h"
#include "tests/menu/menu_test_util.h"

// ---- Counting allocations -----------------------------------------------------
// While `counting` is set every allocation of the process is counted. Under
// AddressSanitizer its allocator hooks see them; otherwise the C allocator's
// entry points are wrapped.
namespace {
// Both variables are constant-initialised, so an allocation made while other statics are still
// being constructed already finds them valid. They are atomic because any thread of the process
// may allocate.
std::atomic<bool> counting {false};
std::atomic<int32_t> allocations {0};
void count_allocation()
{
    // Relaxed order is enough: only the total matters, and no other data is published through
    // either variable.
    if (counting.load(std::memory_order_relaxed))
        allocations.fetch_add(1, std::memory_order_relaxed);
}
} // namespace

#if defined(__SANITIZE_ADDRESS__)
// Declared by hand, so this build needs no sanitizer header. A result of zero means that the hooks
// were not installed.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*on_malloc)(const volatile void*, size_t),
                                                         void (*on_free)(const volatile void*));
namespace {
void on_malloc(const volatile void*, size_t)
{
    count_allocation();
}
// Frees are not counted, but the install call takes its hooks as a pair.
void on_free(const volatile void*) { }
bool install_hooks()
{
    return __sanitizer_install_malloc_and_free_hooks(on_malloc, on_free) != 0;
}
} // namespace
#else
extern "C" {
// The C library's own entry points. The wrappers below must forward to these, since calling malloc
// from inside malloc would recurse without end. free is not replaced: the memory still comes from
// the library's allocator, so its own free fits.
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* pointer, size_t size);
void* malloc(size_t size)
{
    count_allocation();
    return __libc_malloc(size);
}
void* calloc(size_t count, size_t size)
{
    count_allocation();
    return __libc_calloc(count, size);
}
void* realloc(void* pointer, size_t size)
{
    // Counts one for each call, even when the block is resized in place.
    count_allocation();
    return __libc_realloc(pointer, size);
}
}
namespace {
bool install_hooks()
{
    // The wrappers are in force from the moment the program is linked, so there is nothing to
    // install. The function exists so that the test reads the same in both builds.
    return true;
}
} // namespace
#endif

namespace {

// ---- Hand-made shows ----------------------------------------------------------------

typedef std::vector<std::pair<uint8_t, uint8_t>> runs_t;

// One record: the (skip, count) pairs and the values they place, packed nine
// bits each, lowest bit first.
std::vector<uint8_t> record(const runs_t& runs, const std::vector<uint16_t>& values)
{
    // The record opens with the length of its pair list in bytes, not in pairs, low byte first.
    // One run gives 2, stored as 02 00.
    const size_t list = runs.size() * 2;
    std::vector<uint8_t> bytes = {(uint8_t)list, (uint8_t)(list >> 8)};
    for (const auto& run : runs) {
        bytes.push_back(run.first);
        bytes.push_back(run.second);
    }
    // Rounded up to whole bytes: two values are 18 bits and take 3 bytes, while no values take
    // none. The spare high bits of the last byte stay zero.
    std::vector<uint8_t> packed((values.size() * 9 + 7) / 8, 0);
    // Bit b of value k lands at bit 9k + b of the stream, so values straddle bytes. For RED_VALUE
    // then BLUE_VALUE, red sets bits 6 to 8 and blue bits 9 to 11, which gives the bytes C0 0F 00.
    for (size_t k = 0; k < values.size(); k++)
        for (size_t b = 0; b < 9; b++)
            if ((values[k] >> b) & 1)
                packed[(9 * k + b) / 8] |= (uint8_t)(1 << ((9 * k + b) % 8));
    bytes.insert(bytes.end(), packed.begin(), packed.end());
    return bytes;
}

const std::vector<uint8_t> still = record({}, {}); // L = 0: nothing changes

// A file of its own per test, so tests may run side by side.
std::string scratch_file(const char* suffix)
{
    // There is a current test only while one is running, so this must not be called from a static
    // initialiser. A second call in the same test with the same suffix gives the same path, and
    // the later file replaces the earlier one.
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    return std::string(MENU_TEST_SCRATCH) + "/hexfall_" + test->test_suite_name() + "_" + test->name() + suffix;
}

// Joins the records into one file with nothing between them. `cut` drops that many bytes from the
// end and must not exceed the total, or the unsigned subtraction wraps.
std::string write_show(const std::vector<std::vector<uint8_t>>& records, size_t cut = 0)
{
    std::vector<uint8_t> bytes;
    for (const auto& r : records)
        bytes.insert(bytes.end(), r.begin(), r.end());
    bytes.resize(bytes.size() - cut);
    const std::string path = scratch_file(".anm");
    FILE* file = fopen(path.c_str(), "wb");
    if (file) {
        fwrite(bytes.data(), 1, bytes.size(), file);
        fclose(file);
    }
    return path;
}

// The screen is an array inside the player, so the player lives on the heap. The unique_ptr
// releases only the struct itself: what opening and loading attach to it has to go through
// menu_hexfall_free or menu_hexfall_end first.
std::unique_ptr<menu_hexfall_t> new_player()
{
    return std::unique_ptr<menu_hexfall_t>(new menu_hexfall_t());
}

// The frame loop's passes with Escape at pass `escape_at` (-1: never): how
// many records were shown and where the cursor was after each.
std::vector<size_t> play(menu_hexfall_t* player, int32_t escape_at = -1)
{
    std::vector<size_t> cursors;
    const host_event_t escape = menu_test_press(HOST_KEY_ESCAPE);
    // The bound keeps a show that fails to end from hanging the test. Shows meant to be played to
    // their end here must have fewer than 1000 records.
    for (int32_t pass = 0; pass < 1000; pass++) {
        const bool key = pass == escape_at;
        // Update comes first and decides whether the pass happens at all. The pass that ends the
        // show neither advances nor draws, and adds no cursor: Escape at pass 2 leaves two
        // entries.
        if (!menu_hexfall_update(player, key ? &escape : nullptr, key ? 1 : 0))
            break;
        menu_hexfall_advance(player);
        menu_hexfall_draw(player);
        // Read after the advance, so it is the offset just past the record that was applied: 7
        // after a first record of 7 bytes.
        cursors.push_back(player->show.cursor);
    }
    return cursors;
}

// Pixel words, bytes R, G, B, A: each 3-bit level times 32.
constexpr uint32_t BLACK = 0xFF000000u, RED = 0xFF0000E0u, BLUE = 0xFFE00000u, GREY = 0xFFE0E0E0u;
// A value holds three 3-bit levels: red in bits 6 to 8, green in 3 to 5, blue in 0 to 2. Level 7
// becomes 7 * 32 = 224 = 0xE0, the channel byte in the pixel words above.
constexpr uint16_t RED_VALUE = 7 << 6, BLUE_VALUE = 7, GREY_VALUE = 0x1FF;

TEST(HexfallShow, PassesOverRecords)
{
    const auto first = record({{0, 2}}, {RED_VALUE, BLUE_VALUE}); // 2 + 2 + 3 bytes
    // The pair {0, 0} places no value but still takes its two bytes in the list, so the record is
    // 8 bytes long and moves the cursor from 7 to 15.
    const auto second = record({{5, 1}, {0, 0}}, {GREY_VALUE});   // 2 + 4 + 2 bytes
    struct {
        const char* why;
        std::vector<std::vector<uint8_t>> records;
        int32_t escape_at;
        std::vector<size_t> cursors;
    } cases[] = {
        {"one record per pass; the end of the file ends the show", {first, second}, -1, {7, 15}},
        {"a record with L = 0 moves the cursor by 2 bytes", {first, still, still, second}, -1, {7, 9, 11, 19}},
        {"Escape during the lead-in is seen at the first pass: nothing is shown", {first, second}, 0, {}},
        {"Escape in the middle of the show ends it before the next record", {first, still, second}, 2, {7, 9}},
    };
    for (const auto& c : cases) {
        auto player = new_player();
        ASSERT_TRUE(menu_hexfall_open(player.get(), write_show(c.records).c_str())) << c.why;
        EXPECT_EQ(play(player.get(), c.escape_at), c.cursors) << c.why;
        menu_hexfall_free(player.get());
    }
}

TEST(HexfallShow, ConvertsTheWholeColourFrameEveryPass)
{
    auto player = new_player();
    // A skip is a single byte, so a longer gap is split over pairs. The first pair fills values 0
    // and 1, the second moves from 2 to 257 without placing anything, and the third skips one more
    // and fills 258.
    const auto first = record({{0, 2}, {255, 0}, {1, 1}}, {RED_VALUE, BLUE_VALUE, GREY_VALUE});
    const auto recolour = record({{1, 1}}, {RED_VALUE});
    ASSERT_TRUE(menu_hexfall_open(player.get(), write_show({first, still, recolour}).c_str()));
    // Checked before any draw: the words are plain zero here, unlike BLACK, which a converted
    // frame writes with full alpha.
    for (uint32_t pixel : player->screen)
        ASSERT_EQ(pixel, 0u) << "the lead-in is black";

    ASSERT_TRUE(menu_hexfall_update(player.get(), nullptr, 0));
    menu_hexfall_advance(player.get());
    menu_hexfall_draw(player.get());
    // A copy, because every draw writes into the same array and the next pass is compared with
    // this one.
    const std::vector<uint32_t> shown(player->screen, player->screen + MENU_HEXFALL_PIXELS);
    EXPECT_EQ(shown[0], RED);
    EXPECT_EQ(shown[1], BLUE);
    EXPECT_EQ(shown[258], GREY) << "skips of 255 and 1 after two values";
    EXPECT_EQ(shown[2], BLACK) << "untouched values are black, with full alpha";
    EXPECT_EQ(shown[MENU_HEXFALL_PIXELS - 1], BLACK);

    ASSERT_TRUE(menu_hexfall_update(player.get(), nullptr, 0));
    menu_hexfall_advance(player.get());
    menu_hexfall_draw(player.get());
    EXPECT_TRUE(std::equal(shown.begin(), shown.end(), player->screen)) << "L = 0 leaves the picture";

    ASSERT_TRUE(menu_hexfall_update(player.get(), nullptr, 0));
    menu_hexfall_advance(player.get());
    menu_hexfall_draw(player.get());
    EXPECT_EQ(player->screen[0], RED) << "values a record does not name stay";
    EXPECT_EQ(player->screen[1], RED);
    EXPECT_EQ(player->screen[258], GREY);
    // All three records are used up, so the fourth update reports the end.
    EXPECT_FALSE(menu_hexfall_update(player.get(), nullptr, 0));
    menu_hexfall_free(player.get());
}

// Everything that allocates (the player, the records, the file, the key events) is made before
// counting starts. Inside the loop there are only the three calls and a plain counter, with the
// checks left until counting is off, so that the test's own allocations cannot be taken for the
// player's.
TEST(HexfallShow, TheFrameLoopAllocatesNothing)
{
    ASSERT_TRUE(install_hooks());
    auto player = new_player();
    // A count is one byte, at most 255, so the 610 values are split as 255 + 255 + 100. The last
    // run starts at 510 + 200 = 710.
    const auto wide = record({{0, 255}, {0, 255}, {200, 100}}, std::vector<uint16_t>(610, GREY_VALUE));
    ASSERT_TRUE(menu_hexfall_open(player.get(), write_show({wide, still, wide, still}).c_str()));
    // Neither key ends the show, and both are passed at every pass, so that the handling of input
    // is measured too.
    const host_event_t keys[2] = {menu_test_press(HOST_KEY_SPACE), menu_test_press(HOST_KEY_LEFT)};
    allocations = 0;
    counting = true;
    int32_t passes = 0;
    while (menu_hexfall_update(player.get(), keys, 2)) {
        menu_hexfall_advance(player.get());
        menu_hexfall_draw(player.get());
        passes += 1;
    }
    counting = false;
    // Guards the zero below: a loop that stopped early would allocate nothing and prove nothing.
    EXPECT_EQ(passes, 4);
    EXPECT_EQ(allocations.load(), 0);
    menu_hexfall_free(player.get());
}

// ---- Music ------------------------------------------------------------------------

// A piece of `frames` stereo frames whose samples are all distinct and nonzero.
void fill_music(menu_hexfall_music_t* music, int32_t frames)
{
    // A stereo frame is two 16-bit samples, 4 bytes.
    music->samples = (int16_t*)malloc((size_t)frames * 4);
    music->frames = frames;
    music->position = 0;
    // Starts at 1, so in the short pieces whose output is compared a zero can only be silence.
    for (int32_t i = 0; i < frames * 2; i++)
        music->samples[i] = (int16_t)(i + 1);
}

// The position is kept in the music between calls, so each call goes on where the last one
// stopped. With 10 frames and calls of 4, the third call gives 2 frames of music and 2 of silence,
// and the fourth is all silence.
TEST(HexfallSound, PlaysTheMusicOnceThenSilence)
{
    struct {
        const char* why;
        int32_t music_frames;
        std::vector<int32_t> calls; // frames asked for by each call
    } cases[] = {
        {"whole calls, then one that runs past the end, then silence", 10, {4, 4, 4, 4}},
        {"the first call already runs past the end", 3, {20, 1}},
        {"one frame at a time over the end", 2, {1, 1, 1}},
        {"a call of no frames moves nothing", 5, {0, 5, 0, 2}},
        {"no music: silence throughout", 0, {4, 4}},
    };
    for (const auto& c : cases) {
        menu_hexfall_music_t music;
        fill_music(&music, c.music_frames);
        std::vector<int16_t> heard;
        for (int32_t frames : c.calls) {
            // Filled with a nonzero pattern, so silence that the callback failed to write shows up
            // as a difference.
            std::vector<int16_t> out((size_t)frames * 2 + 2, 0x5555); // two guard samples
            menu_hexfall_sound(out.data(), frames, &music);
            EXPECT_EQ(out[(size_t)frames * 2], 0x5555) << c.why << ": wrote past the call's frames";
            heard.insert(heard.end(), out.begin(), out.begin() + (size_t)frames * 2);
        }
        std::vector<int16_t> want(music.samples, music.samples + (size_t)c.music_frames * 2);
        // Pads the music with zeros to the length heard. Each case asks for at least as many
        // frames as its music has, so nothing is cut off here.
        want.resize(heard.size(), 0);
        EXPECT_EQ(heard, want) << c.why;
        free(music.samples);
    }
}

// A sound device that never plays: it only records the order of events.
struct fake_sound_t {
    // The token and the buffer matter only for their addresses, which serve as the device and
    // buffer handles.
    int32_t token = 0;
    int32_t buffer = 0;
    // Must be set before a buffer can be released, because fake_release_buffer reads the music
    // through it.
    menu_hexfall_t* player = nullptr;
    bool samples_alive_at_release = false;
    int32_t releases = 0;
} fake_sound;

int32_t fake_open(host_t*, void** device)
{
    *device = &fake_sound.token;
    return HOST_SOUND_DEVICE_OK;
}
void fake_release_device(void*) { }
void* fake_create(void*, int32_t, sys_signal_t*, sys_signal_t*)
{
    return &fake_sound.buffer;
}
void fake_release_buffer(void*)
{
    fake_sound.releases += 1;
    // Ending the player leaves the samples pointer null, so a non-null pointer at this moment
    // means that the music has not been freed yet.
    fake_sound.samples_alive_at_release = fake_sound.player->music.samples != nullptr;
}
int32_t fake_play(void*)
{
    return 1;
}
int32_t fake_position(void*, int32_t* bytes)
{
    *bytes = 0;
    return 1;
}
// Refuses every lock and leaves the output parameters alone, so no buffer memory is ever handed
// out.
int32_t fake_lock(void*, int32_t, int32_t, void**, int32_t*, void**, int32_t*)
{
    return HOST_SOUND_LOCK_FAILED;
}
int32_t fake_unlock(void*, void*, int32_t, void*, int32_t)
{
    return 1;
}
int32_t fake_restore(void*)
{
    return 1;
}
int32_t fake_volume(void*, int32_t)
{
    return 1;
}
// Filled by position, so the order must follow the struct's fields. Several functions share a
// signature: fake_play and fake_restore could be swapped and still compile.
const host_sound_device_ops_t fake_ops = {fake_open,    fake_release_device, fake_create, fake_release_buffer,
                                          fake_play,    fake_position,       fake_lock,   fake_unlock,
                                          fake_restore, fake_volume};

TEST(HexfallSound, TheShowsEndCutsLongerMusicAndClosesTheSoundBeforeFreeingIt)
{
    auto player = new_player();
    // The fake is a global, so the counts of an earlier run are cleared before the device is
    // opened.
    fake_sound = fake_sound_t();
    fake_sound.player = player.get();
    host_t* host = (host_t*)calloc(1, sizeof(host_t));
    host_sound_device_open_with(host, &fake_ops);
    ASSERT_NE(host->sound.device, nullptr);

    ASSERT_TRUE(menu_hexfall_open(player.get(), write_show({still, still}).c_str()));
    fill_music(&player->music, 10 * HOST_SOUND_RATE); // ten seconds against two frames of show
    menu_hexfall_start_sound(host, player.get());
    EXPECT_EQ(host->sound.stream_frames, MENU_SOUND_FRAMES);
    EXPECT_EQ(host->sound.stream_callback, menu_hexfall_sound);
    // The stream holds a pointer into the player, which is why it must be closed before the
    // samples are freed.
    EXPECT_EQ(host->sound.stream_user, &player->music);

    EXPECT_EQ(play(player.get()).size(), 2u);
    menu_hexfall_end(host, player.get());
    // Checked before the device itself is closed below, so the release can only have come from
    // menu_hexfall_end.
    EXPECT_EQ(fake_sound.releases, 1) << "the stream is closed when the show ends";
    EXPECT_TRUE(fake_sound.samples_alive_at_release) << "closed while the music was still there";
    EXPECT_EQ(host->sound.stream_callback, nullptr);
    EXPECT_EQ(player->music.samples, nullptr);
    EXPECT_EQ(player->show.data, nullptr);

    host_sound_device_close(host);
    free(host);
}

// ---- Files --------------------------------------------------------------------------

TEST(HexfallFiles, TheGeneratedShowAndMusicPlayWithoutComplaint)
{
    ASSERT_TRUE(menu_test_enter_tree());
    auto player = new_player();
    test_log log;
    ASSERT_TRUE(menu_hexfall_open(player.get(), MENU_HEXFALL_SHOW_PATH));
    ASSERT_TRUE(menu_hexfall_load_music(player.get(), MENU_HEXFALL_MUSIC_PATH));
    EXPECT_GT(player->music.frames, 0);
    // Escape at pass 120 follows passes 0 to 119, so the generated show must hold at least 120
    // records.
    EXPECT_EQ(play(player.get(), 120).size(), 120u);
    EXPECT_EQ(log.lines().size(), 0u) << log.all();
    menu_hexfall_free(player.get());
}

TEST(HexfallFiles, BadFilesAreNamedInOneLine)
{
    // Begins with the four letters that open every Ogg page, so a look at those alone would not
    // reject it.
    const std::vector<uint8_t> garbage = {'O', 'g', 'g', 'S', 0, 1, 2, 3, 4, 5, 6, 7};
    struct {
        const char* why;
        const char* file;
        int32_t size; // -1: removed; -2: garbage
        bool show_opens;
        // Compared only when the show opens; the value in the rows with a bad animation is never
        // looked at.
        bool music_loads;
    } cases[] = {
        {"no animation", MENU_HEXFALL_SHOW_PATH, -1, false, true},
        {"an empty animation holds no frames", MENU_HEXFALL_SHOW_PATH, 0, false, true},
        {"no music", MENU_HEXFALL_MUSIC_PATH, -1, true, false},
        {"music that is no Ogg Vorbis stream", MENU_HEXFALL_MUSIC_PATH, -2, true, false},
        {"music cut short", MENU_HEXFALL_MUSIC_PATH, 40, true, false},
    };
    for (const auto& c : cases) {
        // A fresh tree for each case, so the damage done by one does not reach the next.
        menu_test_scratch_tree scratch;
        ASSERT_TRUE(scratch.ok());
        if (c.size == -1)
            scratch.remove(c.file);
        else if (c.size == -2)
            scratch.write(c.file, garbage);
        else
            scratch.truncate(c.file, (size_t)c.size);
        auto player = new_player();
        test_log log;
        const bool opened = menu_hexfall_open(player.get(), MENU_HEXFALL_SHOW_PATH);
        EXPECT_EQ(opened, c.show_opens) << c.why;
        if (opened) {
            EXPECT_EQ(menu_hexfall_load_music(player.get(), MENU_HEXFALL_MUSIC_PATH), c.music_loads) << c.why;
            // In every case that gets this far the music is the bad file, so a failed load must
            // leave no samples and no length behind.
            EXPECT_EQ(player->music.samples, nullptr) << c.why;
            EXPECT_EQ(player->music.frames, 0) << c.why;
        }
        EXPECT_EQ(log.lines().size(), 1u) << c.why << "\n" << log.all();
        EXPECT_EQ(log.count(c.file), 1) << c.why << "\n" << log.all();
        // Also runs after a failed open, so freeing has to cope with a player that holds no show.
        menu_hexfall_free(player.get());
    }
}

TEST(HexfallFiles, ACutShowPlaysWhatItCanAndEnds)
{
    // The last record loses its last byte: the records before it play, the
    // cut one changes nothing and ends the show.
    const auto paint = record({{0, 1}}, {RED_VALUE});
    // 2 + 4 + 3 = 9 bytes, of which 8 are written. The lost byte holds only the top two bits of
    // the second value, so the first value is complete in the file. Pixel 0 staying red therefore
    // shows that a cut record is refused whole, not applied as far as it goes.
    const auto repaint = record({{0, 1}, {0, 1}}, {BLUE_VALUE, BLUE_VALUE});
    auto player = new_player();
    const std::string path = write_show({paint, still, repaint}, 1);
    test_log log;
    ASSERT_TRUE(menu_hexfall_open(player.get(), path.c_str()));
    // The cut record still counts as a pass; the update after it ends the show.
    EXPECT_EQ(play(player.get()).size(), 3u);
    EXPECT_EQ(player->screen[0], RED) << "the cut record is not applied";
    EXPECT_EQ(player->screen[1], BLACK);
    EXPECT_EQ(log.lines().size(), 1u) << log.all();
    EXPECT_EQ(log.count(path.c_str()), 1) << log.all();
    menu_hexfall_free(player.get());
}

} // namespace
