#pragma once
// Shared by the menu's tests: the generated data tree, scratch copies of it
// with files missing or damaged, and a log catcher.
#include <stdint.h>

#include <string>
#include <vector>

#include "host/host_events.h"
#include "menu/common/menu_screen.h"
#include "tests/common/test_log.h"

// Host events as a screen's frame takes them.
host_event_t menu_test_key(int32_t kind, int32_t key);
host_event_t menu_test_press(int32_t key);
host_event_t menu_test_release(int32_t key);

// SDL events pushed from another thread into a running host_run, as a
// user's would come: another test's window may hold the focus and an
// inactive host drops key presses, so the window is activated first.
void menu_test_push_key(int32_t scancode, bool down);
void menu_test_push_press(int32_t scancode);
void menu_test_push_close(void);

// A screen's load and start as the runner does them, but on a host with no
// window and no sound device and a stage without an emulator; false when
// either refuses (a refused start has released the screen, as the runner
// does). Frames then go through menu_screen_step; menu_test_screen_release
// ends the screen on the same host.
bool menu_test_screen_start(const menu_screen_t* screen);
void menu_test_screen_release(const menu_screen_t* screen);

// Makes the generated anthology folder (with its "data/") the working
// folder, as the menu program runs; returns false when it is missing.
bool menu_test_enter_tree(void);

// A scratch copy of the anthology's data tree in a new temporary folder,
// made the working folder; restores the previous one and removes the copy
// when it goes out of scope. Files can be removed, emptied or cut.
class menu_test_scratch_tree {
public:
    menu_test_scratch_tree();
    ~menu_test_scratch_tree();
    const std::string& root() const
    {
        return root_;
    }
    bool ok() const
    {
        return !root_.empty();
    }
    // `path` relative to the tree, e.g. "data/clouds1.tga".
    void remove(const char* path);
    void truncate(const char* path, size_t bytes);
    void write(const char* path, const std::vector<uint8_t>& bytes);

private:
    std::string root_;
    std::string previous_;
};
