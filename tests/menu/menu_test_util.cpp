/*
 * Builds host events, pushes SDL events, runs a screen's hooks without a window and manages
 * scratch data folders. Screens are started and released on the same zeroed static host, so a
 * successful start has to be paired with a release. The tree functions change the working folder
 * of the whole process, which the relative "data/" paths depend on.
 */
#include "tests/menu/menu_test_util.h"

#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>

#include <SDL.h>

#include "host/host.h"

host_event_t menu_test_key(int32_t kind, int32_t key)
{
    host_event_t event = {};
    event.kind = kind;
    event.data.i[0] = key;
    return event;
}

host_event_t menu_test_press(int32_t key)
{
    return menu_test_key(HOST_EVENT_PRESS, key);
}

host_event_t menu_test_release(int32_t key)
{
    return menu_test_key(HOST_EVENT_RELEASE, key);
}

void menu_test_push_key(int32_t scancode, bool down)
{
    SDL_Event focus = {};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
    // SDL_PushEvent copies the event and may be called from any thread, so locals will do. Focus
    // goes first because the queue keeps its order.
    SDL_PushEvent(&focus);
    SDL_Event key = {};
    key.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    key.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    key.key.keysym.scancode = (SDL_Scancode)scancode;
    SDL_PushEvent(&key);
}

void menu_test_push_press(int32_t scancode)
{
    menu_test_push_key(scancode, true);
}

void menu_test_push_close(void)
{
    SDL_Event close = {};
    close.type = SDL_WINDOWEVENT;
    close.window.event = SDL_WINDOWEVENT_CLOSE;
    SDL_PushEvent(&close);
}

// Everything zero: no window, no sound device, no emulator. The screens'
// hooks then open no sound and warm no emulator up.
static host_t menu_test_windowless_host;
// Static like the host, so whatever a screen writes into either is still there for the next
// screen.
static menu_stage_t menu_test_windowless_stage;

// Each hook may be null and then counts as passed. A refused load returns without a release; a
// refused start releases first.
bool menu_test_screen_start(const menu_screen_t* screen)
{
    if (screen->load && !screen->load(screen->state))
        return false;
    if (!screen->start || screen->start(screen->state, &menu_test_windowless_host, &menu_test_windowless_stage))
        return true;
    menu_test_screen_release(screen);
    return false;
}

void menu_test_screen_release(const menu_screen_t* screen)
{
    if (screen->release)
        screen->release(screen->state, &menu_test_windowless_host);
}

bool menu_test_enter_tree(void)
{
    // "data" is relative, so it can only be looked up after the change of folder.
    return chdir(MENU_TEST_TREE) == 0 && std::filesystem::is_directory("data");
}

menu_test_scratch_tree::menu_test_scratch_tree()
{
    char cwd[4096];
    if (getcwd(cwd, sizeof cwd))
        previous_ = cwd;
    // An array, not a literal: mkdtemp writes the name into it, and dir points there.
    char pattern[] = "/tmp/menu_test_XXXXXX";
    const char* dir = mkdtemp(pattern);
    if (!dir)
        return;
    std::error_code error;
    std::filesystem::copy(std::string(MENU_TEST_TREE) + "/data", std::string(dir) + "/data",
                          std::filesystem::copy_options::recursive, error);
    if (error || chdir(dir) != 0) {
        std::filesystem::remove_all(dir, error);
        return;
    }
    // Set last, so ok() is true only when the copy and the change of folder both worked.
    root_ = dir;
}

menu_test_scratch_tree::~menu_test_scratch_tree()
{
    // Leaves the copy before deleting it.
    if (!previous_.empty() && chdir(previous_.c_str()) != 0)
        perror("chdir");
    if (!root_.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
}

void menu_test_scratch_tree::remove(const char* path)
{
    std::error_code ignored;
    std::filesystem::remove(root_ + "/" + path, ignored);
}

void menu_test_scratch_tree::truncate(const char* path, size_t bytes)
{
    std::error_code ignored;
    // 0 empties the file; a size above the present one would extend it with zeros.
    std::filesystem::resize_file(root_ + "/" + path, bytes, ignored);
}

void menu_test_scratch_tree::write(const char* path, const std::vector<uint8_t>& bytes)
{
    FILE* file = fopen((root_ + "/" + path).c_str(), "wb");
    if (!file)
        return;
    // An empty vector still leaves an empty file, since opening with "wb" has already created or
    // cut it.
    if (!bytes.empty())
        fwrite(bytes.data(), 1, bytes.size(), file);
    fclose(file);
}
