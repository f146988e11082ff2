// Linux backend: SDL events become the messages a Windows window would have
// received, so the queue sees the same virtual-key codes on every platform.
#include "host/host_queue.h"
#include "host/sdl/host_sdl.h"

namespace {

// Translates SDL events into queued input and host state. host_sdl_handle_event is the entry
// point: keys are mapped by physical scancode, so the keyboard layout does not affect their codes,
// while typed characters arrive apart from them as SDL text events. Mouse buttons share the key
// queue, and motion and wheel have their own queue calls. Window events queue nothing; they set
// the quit, active and minimized flags, keep the pointer confinement in step with focus, and
// resize the presenter.
struct scancode_vk {
    SDL_Scancode scancode;
    uint8_t vk;
};

// Holds only keys that the ranges and the modifier switch in host_sdl_vk_from_scancode leave over.
// Several scancodes may share one code, as Return and keypad Enter do with 0x0D, but a scancode
// needs just one row because the search stops at the first match.
const scancode_vk scancode_table[] = {
    {SDL_SCANCODE_BACKSPACE, 0x08},
    {SDL_SCANCODE_TAB, 0x09},
    {SDL_SCANCODE_CLEAR, 0x0C},
    {SDL_SCANCODE_RETURN, 0x0D},
    {SDL_SCANCODE_KP_ENTER, 0x0D},
    {SDL_SCANCODE_PAUSE, 0x13},
    {SDL_SCANCODE_CAPSLOCK, 0x14},
    {SDL_SCANCODE_ESCAPE, 0x1B},
    {SDL_SCANCODE_SPACE, 0x20},
    {SDL_SCANCODE_PAGEUP, 0x21},
    {SDL_SCANCODE_PAGEDOWN, 0x22},
    {SDL_SCANCODE_END, 0x23},
    {SDL_SCANCODE_HOME, 0x24},
    {SDL_SCANCODE_LEFT, 0x25},
    {SDL_SCANCODE_UP, 0x26},
    {SDL_SCANCODE_RIGHT, 0x27},
    {SDL_SCANCODE_DOWN, 0x28},
    {SDL_SCANCODE_SELECT, 0x29},
    {SDL_SCANCODE_EXECUTE, 0x2B},
    {SDL_SCANCODE_PRINTSCREEN, 0x2C},
    {SDL_SCANCODE_INSERT, 0x2D},
    {SDL_SCANCODE_DELETE, 0x2E},
    {SDL_SCANCODE_HELP, 0x2F},
    {SDL_SCANCODE_LGUI, 0x5B},
    {SDL_SCANCODE_RGUI, 0x5C},
    {SDL_SCANCODE_APPLICATION, 0x5D},
    {SDL_SCANCODE_SLEEP, 0x5F},
    {SDL_SCANCODE_KP_MULTIPLY, 0x6A},
    {SDL_SCANCODE_KP_PLUS, 0x6B},
    {SDL_SCANCODE_KP_COMMA, 0x6C},
    {SDL_SCANCODE_KP_MINUS, 0x6D},
    {SDL_SCANCODE_KP_PERIOD, 0x6E},
    {SDL_SCANCODE_KP_DIVIDE, 0x6F},
    {SDL_SCANCODE_NUMLOCKCLEAR, 0x90},
    {SDL_SCANCODE_SCROLLLOCK, 0x91},
    {SDL_SCANCODE_AC_BACK, 0xA6},
    {SDL_SCANCODE_AC_FORWARD, 0xA7},
    {SDL_SCANCODE_AC_REFRESH, 0xA8},
    {SDL_SCANCODE_AC_STOP, 0xA9},
    {SDL_SCANCODE_AC_SEARCH, 0xAA},
    {SDL_SCANCODE_AC_BOOKMARKS, 0xAB},
    {SDL_SCANCODE_AC_HOME, 0xAC},
    {SDL_SCANCODE_MUTE, 0xAD},
    {SDL_SCANCODE_VOLUMEDOWN, 0xAE},
    {SDL_SCANCODE_VOLUMEUP, 0xAF},
    {SDL_SCANCODE_AUDIONEXT, 0xB0},
    {SDL_SCANCODE_AUDIOPREV, 0xB1},
    {SDL_SCANCODE_AUDIOSTOP, 0xB2},
    {SDL_SCANCODE_AUDIOPLAY, 0xB3},
    {SDL_SCANCODE_MAIL, 0xB4},
    {SDL_SCANCODE_MEDIASELECT, 0xB5},
    {SDL_SCANCODE_APP1, 0xB6},
    {SDL_SCANCODE_APP2, 0xB7},
    {SDL_SCANCODE_SEMICOLON, 0xBA},
    {SDL_SCANCODE_EQUALS, 0xBB},
    {SDL_SCANCODE_COMMA, 0xBC},
    {SDL_SCANCODE_MINUS, 0xBD},
    {SDL_SCANCODE_PERIOD, 0xBE},
    {SDL_SCANCODE_SLASH, 0xBF},
    {SDL_SCANCODE_GRAVE, 0xC0},
    {SDL_SCANCODE_LEFTBRACKET, 0xDB},
    {SDL_SCANCODE_BACKSLASH, 0xDC},
    {SDL_SCANCODE_RIGHTBRACKET, 0xDD},
    {SDL_SCANCODE_APOSTROPHE, 0xDE},
    {SDL_SCANCODE_NONUSBACKSLASH, 0xE2},
    {SDL_SCANCODE_CRSEL, 0xF7},
    {SDL_SCANCODE_EXSEL, 0xF8},
};

} // namespace

// Returns the general virtual-key code. sided_vk is written on every path: the left or right code
// for Shift, Ctrl and Alt, and 0 for other keys.
int32_t host_sdl_vk_from_scancode(SDL_Scancode sc, int32_t* sided_vk)
{
    *sided_vk = 0;
    if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z)
        return 0x41 + (sc - SDL_SCANCODE_A);
    // SDL orders the digit row 1 to 9 and then 0, whereas the virtual-key codes start at 0, so 0
    // needs its own test. SDL_SCANCODE_3 gives 0x31 + 2 = 0x33.
    if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9)
        return 0x31 + (sc - SDL_SCANCODE_1);
    if (sc == SDL_SCANCODE_0)
        return 0x30;
    // The keypad has the same order with 0 last: keypad 5 gives 0x61 + 4 = 0x65.
    if (sc >= SDL_SCANCODE_KP_1 && sc <= SDL_SCANCODE_KP_9)
        return 0x61 + (sc - SDL_SCANCODE_KP_1);
    if (sc == SDL_SCANCODE_KP_0)
        return 0x60;
    if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12)
        return 0x70 + (sc - SDL_SCANCODE_F1);
    // SDL's scancodes for F13 to F24 do not follow on from F12, so they form a second range,
    // though the resulting codes run on from 0x7B to 0x7C.
    if (sc >= SDL_SCANCODE_F13 && sc <= SDL_SCANCODE_F24)
        return 0x7C + (sc - SDL_SCANCODE_F13);
    switch (sc) {
    case SDL_SCANCODE_LSHIFT:
        *sided_vk = 0xA0;
        return HOST_VK_SHIFT;
    case SDL_SCANCODE_RSHIFT:
        *sided_vk = 0xA1;
        return HOST_VK_SHIFT;
    case SDL_SCANCODE_LCTRL:
        *sided_vk = 0xA2;
        return HOST_VK_CONTROL;
    case SDL_SCANCODE_RCTRL:
        *sided_vk = 0xA3;
        return HOST_VK_CONTROL;
    case SDL_SCANCODE_LALT:
        *sided_vk = 0xA4;
        return HOST_VK_MENU;
    case SDL_SCANCODE_RALT:
        *sided_vk = 0xA5;
        return HOST_VK_MENU;
    default:
        break;
    }
    for (const scancode_vk& row : scancode_table)
        if (row.scancode == sc)
            return row.vk;
    // An unmapped key still gets a code, so the caller queues its press and release as 0xFF rather
    // than dropping them.
    return 0xFF;
}

static int32_t host_sdl_button_vk(Uint8 button)
{
    switch (button) {
    case SDL_BUTTON_LEFT:
        return HOST_VK_LBUTTON;
    case SDL_BUTTON_RIGHT:
        return HOST_VK_RBUTTON;
    case SDL_BUTTON_MIDDLE:
        return HOST_VK_MBUTTON;
    case SDL_BUTTON_X1:
        return HOST_VK_XBUTTON1;
    default:
        // X2 and any further button end up here and cannot be told apart afterwards.
        return HOST_VK_XBUTTON2;
    }
}

// Keys for which Windows' message translation also posts a character.
static int32_t host_sdl_control_char(int32_t vk)
{
    switch (vk) {
    case 0x08:
        return 8;
    case 0x09:
        return 9;
    case 0x0D:
        return 13;
    case 0x1B:
        return 27;
    default:
        // -1 means that the key has no character of its own here; printable ones come through
        // host_sdl_text.
        return -1;
    }
}

// Decodes UTF-8 and queues one character per code point below 256. For "é", the bytes C3 A9 give 3
// from the lead byte, then (3 << 6) | 0x29 = 0xE9, which is queued; "€" decodes to 0x20AC and is
// dropped.
static void host_sdl_text(host_t* host, const char* utf8)
{
    const unsigned char* s = (const unsigned char*)utf8;
    while (*s) {
        uint32_t cp;
        int extra;
        if (*s < 0x80) {
            cp = *s;
            extra = 0;
        } else if ((*s & 0xE0) == 0xC0) {
            cp = *s & 0x1F;
            extra = 1;
        } else if ((*s & 0xF0) == 0xE0) {
            cp = *s & 0x0F;
            extra = 2;
        } else {
            cp = *s & 0x07;
            extra = 3;
        }
        ++s;
        // Stops at the first byte that is not a continuation byte. The terminating zero is one of
        // those, so a cut-off sequence cannot carry the read past the end of the string.
        for (int i = 0; i < extra && (*s & 0xC0) == 0x80; ++i, ++s)
            cp = (cp << 6) | (*s & 0x3F);
        if (cp < 256) // the programs read characters as Latin-1 bytes
            host_queue_char(host, (int32_t)cp);
    }
}

static void host_sdl_window_event(host_t* host, const SDL_WindowEvent* w)
{
    switch (w->event) {
    case SDL_WINDOWEVENT_CLOSE:
        host->quit_requested = 1;
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        host->active = 1;
        host->minimized = 0;
        // Losing focus lifted the confinement but left the clip rectangle in host, so it can be
        // set again from there.
        host_platform_apply_confinement(host);
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        host->active = 0;
        host_platform_release_confinement(host);
        break;
    case SDL_WINDOWEVENT_MINIMIZED:
        host->minimized = 1;
        break;
    case SDL_WINDOWEVENT_RESTORED:
        host->minimized = 0;
        break;
    case SDL_WINDOWEVENT_SIZE_CHANGED: {
        int32_t cw, ch;
        host_platform_client_size(host, &cw, &ch);
        // The presenter takes the drawable size in pixels, and a window without area is skipped.
        if (host->presenter_ready && cw > 0 && ch > 0)
            quadview_resize(&host->presenter, cw, ch);
        // Resized from outside while borderless: become a normal window.
        int ww = 0, wh = 0;
        // This compares window size, not drawable size, because fullscreen_width and
        // fullscreen_height come from the monitor's bounds. host_set_fullscreen clears the flag
        // before it resizes, so the size event it causes does not come back through this branch.
        SDL_GetWindowSize(host->platform->window, &ww, &wh);
        if (host->fullscreen && host->shown && (ww != host->fullscreen_width || wh != host->fullscreen_height))
            host_set_fullscreen(host, 0);
        break;
    }
    case SDL_WINDOWEVENT_MOVED:
        host_platform_apply_confinement(host);
        break;
    default:
        break;
    }
}

void host_sdl_handle_event(host_t* host, const SDL_Event* e)
{
    switch (e->type) {
    case SDL_QUIT:
        host->quit_requested = 1;
        break;
    case SDL_WINDOWEVENT:
        host_sdl_window_event(host, &e->window);
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        int32_t sided;
        const int32_t vk = host_sdl_vk_from_scancode(e->key.keysym.scancode, &sided);
        const int32_t kind = e->type == SDL_KEYDOWN ? HOST_EVENT_PRESS : HOST_EVENT_RELEASE;
        // Auto-repeated key-down events are not filtered out, so a held key queues repeated
        // presses.
        host_queue_key(host, kind, vk, sided);
        const int32_t c = host_sdl_control_char(vk);
        // The character follows its key press in the queue, and a release adds none. SDL sends no
        // text event for these control characters.
        if (kind == HOST_EVENT_PRESS && c >= 0)
            host_queue_char(host, c);
        break;
    }
    case SDL_TEXTINPUT:
        host_sdl_text(host, e->text.text);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        int32_t kind = e->type == SDL_MOUSEBUTTONUP ? HOST_EVENT_RELEASE : HOST_EVENT_PRESS;
        // SDL keeps counting quick clicks, so even counts become double clicks: four fast clicks
        // queue press, double, press, double. Releases keep their kind.
        if (kind == HOST_EVENT_PRESS && e->button.clicks >= 2 && e->button.clicks % 2 == 0)
            kind = HOST_EVENT_DOUBLE_CLICK;
        host_queue_key(host, kind, host_sdl_button_vk(e->button.button), 0);
        break;
    }
    case SDL_MOUSEMOTION:
        // One motion event feeds both queues: the relative movement first, then the position in
        // the window.
        host_queue_raw_motion(host, e->motion.xrel, e->motion.yrel);
        host_queue_pointer(host, e->motion.x, e->motion.y);
        break;
    case SDL_MOUSEWHEEL: {
        // preciseY can hold fractions of a notch. With flipped ("natural") scrolling SDL reports
        // the opposite sign, so negating it gives the same direction for both settings.
        float notches = e->wheel.preciseY;
        if (e->wheel.direction == SDL_MOUSEWHEEL_FLIPPED)
            notches = -notches;
        host_queue_wheel(host, notches);
        break;
    }
    default:
        break;
    }
}
