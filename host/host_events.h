#pragma once
// Input events and host key codes. Keys and mouse buttons share one
// numbering built from the Windows virtual-key codes (see host_keymap.cpp).
#include <stdint.h>

enum {
    HOST_EVENT_PRESS = 0,
    HOST_EVENT_RELEASE = 1,
    HOST_EVENT_DOUBLE_CLICK = 2,
    HOST_EVENT_CHAR = 3,
    HOST_EVENT_POINTER = 4,
    HOST_EVENT_MOTION = 5,
    HOST_EVENT_WHEEL = 6,
    HOST_EVENT_TABLET = 7,
};

enum { HOST_MAX_EVENTS = 1024 };

// Seven 32-bit words: the kind and six payload words. Words a kind does not
// use are 0. Float payloads (motion, wheel, pressure) share the words.
typedef struct host_event_t {
    int32_t kind;
    union {
        int32_t i[6];
        float f[6];
    } data;
} host_event_t;

// Host key codes the programs test by name.
enum {
    HOST_KEY_UNMAPPED = -1,
    HOST_KEY_MOUSE_LEFT = 1,
    HOST_KEY_MOUSE_RIGHT = 2,
    HOST_KEY_MOUSE_MIDDLE = 4,
    HOST_KEY_MOUSE_X1 = 5,
    HOST_KEY_MOUSE_X2 = 6,
    HOST_KEY_TAB = 8,
    HOST_KEY_RETURN = 10,
    HOST_KEY_SHIFT = 11,
    HOST_KEY_CONTROL = 12,
    HOST_KEY_ALT = 13,
    HOST_KEY_ESCAPE = 20,
    HOST_KEY_SPACE = 25,
    HOST_KEY_PAGE_UP = 26,
    HOST_KEY_PAGE_DOWN = 27,
    HOST_KEY_LEFT = 30,
    HOST_KEY_UP = 31,
    HOST_KEY_RIGHT = 32,
    HOST_KEY_DOWN = 33,
    HOST_KEY_L = 62,
    HOST_KEY_LEFT_SHIFT = 123,
    HOST_KEY_RIGHT_SHIFT = 124,
    HOST_KEY_LEFT_CONTROL = 125,
    HOST_KEY_RIGHT_CONTROL = 126,
    HOST_KEY_LEFT_ALT = 127,
    HOST_KEY_RIGHT_ALT = 128,
    HOST_KEY_COUNT = 170,
};

// Windows virtual-key codes the backends translate into.
enum {
    HOST_VK_LBUTTON = 0x01,
    HOST_VK_RBUTTON = 0x02,
    HOST_VK_MBUTTON = 0x04,
    HOST_VK_XBUTTON1 = 0x05,
    HOST_VK_XBUTTON2 = 0x06,
    HOST_VK_SHIFT = 0x10,
    HOST_VK_CONTROL = 0x11,
    HOST_VK_MENU = 0x12,
    HOST_VK_LSHIFT = 0xA0,
    HOST_VK_RSHIFT = 0xA1,
};
