/*
 * Builds a 256-row table from virtual-key code to host key code at compile time and looks keys up
 * in it. The assertions tie its numbering to the named codes, so a changed range stops the build.
 */
#include "host/host.h"

// Host key codes number the mapped virtual-key codes consecutively, range
// after range; every other virtual key is unmapped (-1).
namespace {

struct vk_range {
    int first, last;
};

// Order and length both matter, since one counter runs through all ranges: 0x00 to 0x06 take codes
// 0 to 6, then 0x08 and 0x09 take 7 and 8.
constexpr vk_range mapped_ranges[] = {
    {0x00, 0x06}, {0x08, 0x09}, {0x0C, 0x0D}, {0x10, 0x15}, {0x17, 0x19}, {0x1B, 0x39}, {0x41, 0x5D}, {0x5F, 0x87},
    {0x90, 0x91}, {0xA0, 0xB7}, {0xBA, 0xC0}, {0xDB, 0xDF}, {0xE2, 0xE2}, {0xE5, 0xE5}, {0xF6, 0xFE},
};

struct key_row {
    int16_t vk;
    int16_t code;
};

struct key_table {
    key_row rows[256];
};

constexpr key_table build_key_table()
{
    key_table t {};
    for (int vk = 0; vk < 256; ++vk)
        t.rows[vk] = {(int16_t)vk, -1};
    int code = 0;
    for (const vk_range& r : mapped_ranges)
        for (int vk = r.first; vk <= r.last; ++vk)
            t.rows[vk].code = (int16_t)code++;
    return t;
}

constexpr key_table host_key_table = build_key_table();
static_assert(host_key_table.rows[0xFE].code == HOST_KEY_COUNT - 1, "the table ends at code 169");
static_assert(host_key_table.rows[0x1B].code == HOST_KEY_ESCAPE, "escape");
static_assert(host_key_table.rows[0x4C].code == HOST_KEY_L, "letter L");
static_assert(host_key_table.rows[0xA5].code == HOST_KEY_RIGHT_ALT, "right alt");

} // namespace

int32_t host_key_from_vk(host_t* host, int32_t vk)
{
    (void)host;
    // Out-of-range input gives 0, unlike an unmapped key inside the table, which gives -1.
    if (vk < 0 || vk > 255)
        return 0;
    const key_row& row = host_key_table.rows[vk];
    if (row.vk != vk) {
        host_log(HOST_LOG_ERROR, "Keymap definition error");
        return 0;
    }
    return row.code;
}
