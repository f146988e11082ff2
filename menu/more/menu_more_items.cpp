// Where the More screen's items stand: the table of items along the two
// floors and the zones in front of them, shared by the start of a run and
// its frames.
#include "menu/more/menu_more.h"

const menu_more_item_t guest_items[MENU_MORE_ITEM_COUNT] = {
    {MENU_MORE_UPPER, 1, 0},  {MENU_MORE_LOWER, 2, 1},
    {MENU_MORE_UPPER, 3, 2},  {MENU_MORE_STAIRS, 5, MENU_MORE_NO_ENTRY},
    {MENU_MORE_LOWER, 7, 3},  {MENU_MORE_UPPER, 9, 4},
    {MENU_MORE_LOWER, 11, 5}, {MENU_MORE_STAIRS, 12, MENU_MORE_NO_ENTRY},
    {MENU_MORE_UPPER, 14, 6}, {MENU_MORE_LOWER, 15, 7},
    {MENU_MORE_LOWER, 17, 8}, {MENU_MORE_UPPER, 19, 9},
};

bool menu_more_in_zone(int32_t column, int32_t x)
{
    const int32_t right = MENU_MORE_ZONE_RIGHT - MENU_MORE_ZONE_WIDTH * column;
    return x >= right - MENU_MORE_ZONE_WIDTH && x <= right;
}

int32_t menu_more_zone_centre(int32_t column)
{
    return MENU_MORE_ZONE_RIGHT - MENU_MORE_ZONE_WIDTH * column - MENU_MORE_ZONE_WIDTH / 2;
}
