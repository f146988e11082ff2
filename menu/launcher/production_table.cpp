/*
 * Builds the table of entries by joining two lists on their index: the start data in
 * production_rows and the titles and short names in catalog_productions. production_table_init
 * must run before an entry is used, as it also opens the previews; production_table_free closes
 * those and leaves the texts, which the table only points to.
 */
#include <stdio.h>

#include "catalog/catalog.h"
#include "menu/menu.h"

static_assert(CATALOG_PRODUCTION_COUNT == PRODUCTION_COUNT, "one preview per production");

#define STEEM_CRT "steem\\SteemCRT.exe"
#define STEEM_PLAIN "steem\\Steem32D3D.exe"
#define ST_IMAGE(folder, name) " NONOTIFYINIT ..\\" folder "\\" name ".st"

// How each entry starts, left to right; titles and previews come from the
// content's preview list, so the generated files and the table agree.
typedef struct production_row_t {
    const char* launcher_crt;
    const char* launcher_plain;
    const char* arguments;
    const char* arguments_crt;
} production_row_t;

// Row i belongs to catalog_productions[i]. The static_assert compares only the counts, so a change
// of order must be made in both lists. ST_IMAGE("prods", "void") becomes " NONOTIFYINIT
// ..\prods\void.st", a path seen from the steem folder.
static const production_row_t production_rows[PRODUCTION_COUNT] = {
    {MENU_ENTRY_NOT_DEAD_YET, MENU_ENTRY_NOT_DEAD_YET, "", nullptr},
    {STEEM_CRT, STEEM_PLAIN, ST_IMAGE("prods", "copper"), nullptr},
    {STEEM_CRT, STEEM_PLAIN, ST_IMAGE("prods", "void"), nullptr},
    {STEEM_CRT, STEEM_PLAIN, ST_IMAGE("prods", "liquid"), nullptr},
    {STEEM_CRT, STEEM_PLAIN, ST_IMAGE("material", "spin"), nullptr},
    {STEEM_CRT, STEEM_PLAIN, ST_IMAGE("prods", "polygon"), nullptr},
    {STEEM_CRT, STEEM_PLAIN, ST_IMAGE("prods", "tunnel"), nullptr},
    {STEEM_CRT, STEEM_PLAIN, ST_IMAGE("prods", "twist"), nullptr},
    {MENU_ENTRY_GUEST, MENU_ENTRY_GUEST, "", nullptr},
    {"dosbox\\dosbox-crt.exe", "dosbox\\dosbox.exe", " -noconsole", " -noconsole -conf dosbox-crt.conf"},
    {MENU_ENTRY_PLINKUR, MENU_ENTRY_PLINKUR, "", nullptr},
    {"15th_anniversary\\Morvane2002CRT.exe", "15th_anniversary\\Morvane2002.exe", "", nullptr},
};

production_entry production_table[PRODUCTION_COUNT];

void production_table_init(void)
{
    for (int32_t i = 0; i < PRODUCTION_COUNT; i++) {
        production_entry* entry = &production_table[i];
        const production_row_t* row = &production_rows[i];
        entry->title = catalog_productions[i].title;
        entry->launcher_crt = row->launcher_crt;
        entry->launcher_plain = row->launcher_plain;
        entry->arguments = row->arguments;
        entry->arguments_crt = row->arguments_crt;
        char path[MENU_TEXT_MAX];
        snprintf(path, sizeof path, "data/%s.anm", catalog_productions[i].short_name);
        anim_open(&entry->preview, path);
    }
}

void production_table_free(void)
{
    for (int32_t i = 0; i < PRODUCTION_COUNT; i++)
        anim_close(&production_table[i].preview);
}

const char* production_launcher(const production_entry* entry, int32_t plain)
{
    return plain ? entry->launcher_plain : entry->launcher_crt;
}

// A null arguments_crt means that both modes share one text. Only the dosbox row differs: with
// plain 0 it adds "-conf dosbox-crt.conf".
const char* production_arguments(const production_entry* entry, int32_t plain)
{
    return (plain || !entry->arguments_crt) ? entry->arguments : entry->arguments_crt;
}
