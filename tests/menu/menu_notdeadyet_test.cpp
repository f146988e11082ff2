// The not-dead-yet screen without a window: which events end it, and its
// picture.
#include <gtest/gtest.h>

#include <stb_image_write.h>

#include <string>
#include <vector>

#include "menu/screens/menu_notdeadyet.h"
#include "tests/menu/menu_test_util.h"

namespace {

// A case passes one batch of events to the update and checks two signs that have to agree: the
// return value, false on the last frame, and done, nonzero on that same frame.
TEST(NotDeadYetScreen, WhichEventsEndIt)
{
    struct {
        const char* why;
        std::vector<host_event_t> events;
        bool last_frame;
    } cases[] = {
        {"Escape", {menu_test_key(HOST_EVENT_PRESS, HOST_KEY_ESCAPE)}, true},
        {"Space", {menu_test_key(HOST_EVENT_PRESS, HOST_KEY_SPACE)}, true},
        {"Return", {menu_test_key(HOST_EVENT_PRESS, HOST_KEY_RETURN)}, true},
        {"a key that ends it after others in the same frame",
         {menu_test_key(HOST_EVENT_PRESS, HOST_KEY_LEFT), menu_test_key(HOST_EVENT_PRESS, HOST_KEY_RETURN)},
         true},
        {"no events", {}, false},
        {"other keys",
         {menu_test_key(HOST_EVENT_PRESS, HOST_KEY_LEFT), menu_test_key(HOST_EVENT_PRESS, HOST_KEY_TAB),
          menu_test_key(HOST_EVENT_PRESS, HOST_KEY_L), menu_test_key(HOST_EVENT_PRESS, HOST_KEY_UNMAPPED)},
         false},
        {"mouse buttons",
         {menu_test_key(HOST_EVENT_PRESS, HOST_KEY_MOUSE_LEFT), menu_test_key(HOST_EVENT_PRESS, HOST_KEY_MOUSE_RIGHT),
          menu_test_key(HOST_EVENT_PRESS, HOST_KEY_MOUSE_MIDDLE), menu_test_key(HOST_EVENT_DOUBLE_CLICK, 1)},
         false},
        {"releasing a key that would end it", {menu_test_key(HOST_EVENT_RELEASE, HOST_KEY_ESCAPE)}, false},
        {"the character of Space", {menu_test_key(HOST_EVENT_CHAR, ' ')}, false},
    };
    for (const auto& c : cases) {
        // A zeroed screen for each case, so that done set by one case can't carry over into the
        // next.
        menu_notdeadyet_t screen = {};
        // For "no events" the count is 0 and data() may be null, a pair the update has to take as
        // a frame that goes on.
        const bool more = menu_notdeadyet_update(&screen, c.events.data(), (int32_t)c.events.size());
        EXPECT_EQ(!more, c.last_frame) << c.why;
        EXPECT_EQ(screen.done != 0, c.last_frame) << c.why;
    }
}

// Loads two files of different size through the same call, which shows that the size comes from
// the file and not from a constant.
TEST(NotDeadYetScreen, ThePictureAtItsOwnSize)
{
    ASSERT_TRUE(menu_test_enter_tree());
    menu_notdeadyet_t screen = {};
    ASSERT_TRUE(menu_notdeadyet_load(&screen));
    EXPECT_EQ(screen.picture.width, 420);
    EXPECT_EQ(screen.picture.height, 300);
    // The same struct is loaded again below, so the first picture is released before its pointer
    // is replaced.
    menu_notdeadyet_free(&screen);

    // The load takes no path, so the tree has to be in place before the file written under its
    // root can be found.
    menu_test_scratch_tree tree;
    ASSERT_TRUE(tree.ok());
    // 64 by 48 differs from 420 by 300 in both directions, so a size left over from the first load
    // fails the checks.
    const std::vector<uint32_t> pixels(64 * 48, 0xFF00FF00u);
    const std::string path = tree.root() + "/" + MENU_NOTDEADYET_PICTURE;
    ASSERT_TRUE(stbi_write_png(path.c_str(), 64, 48, 4, pixels.data(), 64 * 4));
    ASSERT_TRUE(menu_notdeadyet_load(&screen));
    EXPECT_EQ(screen.picture.width, 64);
    EXPECT_EQ(screen.picture.height, 48);
    menu_notdeadyet_free(&screen);
}

// A failed load returns false, leaves no pixels behind and logs a single line that holds the
// picture's path.
TEST(NotDeadYetScreen, ABadPictureIsNamedInOneLine)
{
    struct {
        const char* why;
        std::vector<uint8_t> bytes; // empty: the file is removed
    } cases[] = {
        {"no picture", {}},
        {"not a picture", {'n', 'o', 't', ' ', 'a', ' ', 'P', 'N', 'G'}},
        {"a PNG cut after its signature", {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0}},
    };
    for (const auto& c : cases) {
        menu_test_scratch_tree tree;
        ASSERT_TRUE(tree.ok());
        if (c.bytes.empty())
            tree.remove(MENU_NOTDEADYET_PICTURE);
        else
            tree.write(MENU_NOTDEADYET_PICTURE, c.bytes);
        menu_notdeadyet_t screen = {};
        // Created after the tree is prepared and right before the load, whose messages are the
        // ones to be counted.
        test_log log;
        EXPECT_FALSE(menu_notdeadyet_load(&screen)) << c.why;
        EXPECT_EQ(screen.picture.pixels, nullptr) << c.why;
        EXPECT_EQ(log.lines().size(), 1u) << c.why << "\n" << log.all();
        EXPECT_EQ(log.count(MENU_NOTDEADYET_PICTURE), 1) << c.why << "\n" << log.all();
    }
}

} // namespace
