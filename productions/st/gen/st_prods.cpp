/*
 * Builds the description and music data of each ST production from a plain index. st_prod joins
 * two sources behind that index: 0-6 take their title from catalog_productions and their credits
 * from a local table, while 7-15 take everything from catalog_guests. In both cases the disk image
 * path is worked out first and the program name is cut from it. st_prod_tune uses the same index
 * on a table of tune settings, so the order of the tables must stay in step. st_music_frames
 * stands apart and only repacks register frames that the caller supplies.
 */
#include "productions/st/gen/st_prods.h"

#include <ctype.h>

#include "catalog/catalog.h"
#include "catalog/catalog.h"
#include "content/music/mus_tables.h"

namespace {

// Carousel entries 1-7: the folder of each disk image (the file name is the
// preview's short name) and the credits the scroller carries.
typedef struct carousel_row_t {
    // Direct index into catalog_productions. It runs one ahead of the row's own position, so
    // production 0 reads catalog_productions[1].
    int preview;
    const char* folder;
    const char* line2;
    const char* line3;
} carousel_row_t;

const carousel_row_t carousel_rows[7] = {
    {1, "prods", "OUR FIRST ONE-SCREENER", "CODE BY KESTREL, MUSIC BY TOWA"},
    {2, "prods", "A FLIGHT THROUGH THE STARS", "CODE BY ORRIN, MUSIC BY SALVIA"},
    {3, "prods", "PLASMA WITHOUT A PIXEL MOVED", "CODE BY KESTREL, GRAPHICS BY PELLA"},
    {4, "material", "SPRITE SHOW FROM THE ARCHIVE", "CODE BY TOWA, MUSIC BY SALVIA"},
    {5, "prods", "FILLED VECTORS AT FIFTY FRAMES", "CODE BY ORRIN, MUSIC BY TOWA"},
    {6, "prods", "DOWN THE TUNNEL WE GO", "CODE BY KESTREL, MUSIC BY SALVIA"},
    {7, "prods", "TWISTING SINCE 1993", "CODE BY TOWA, GRAPHICS BY PELLA"},
};

// More screen entries that are ST disk images, in the order of the table.
const int guest_rows[9] = {0, 1, 2, 3, 4, 6, 7, 8, 9};

// Works on its own copy, so the caller's string keeps its case.
std::string upper(std::string s)
{
    // The cast to unsigned char matters: toupper is undefined for negative values other than EOF,
    // which a signed char above 0x7F would give.
    for (char& c : s)
        c = (char)toupper((unsigned char)c);
    return s;
}

// "...\\material\\glassharbour.st" -> "material/glassharbour.st"
std::string image_of_command_line(const char* command_line)
{
    std::string s = command_line;
    // Cuts through the first "..\" and keeps the rest; without that marker the whole string stays.
    // Nothing is trimmed at the end, so the command line has to finish with the image name.
    size_t at = s.find("..\\");
    s = at == std::string::npos ? s : s.substr(at + 3);
    for (char& c : s)
        if (c == '\\')
            c = '/';
    return s;
}

// Takes the part after the last slash and before the first dot, cut to the eight characters of an
// 8.3 name: "material/glassharbour.st" gives "GLASSHAR.PRG". Images that share their first eight
// letters would get the same program name.
std::string program_of_image(const std::string& image)
{
    size_t slash = image.rfind('/');
    std::string name = image.substr(slash == std::string::npos ? 0 : slash + 1);
    name = name.substr(0, name.find('.'));
    if (name.size() > 8)
        name = name.substr(0, 8);
    return upper(name) + ".PRG";
}

} // namespace

// i must lie in 0-15; unlike st_prod_tune, there is no range check here. The strings are copies
// owned by the result.
st_prod_t st_prod(int i)
{
    st_prod_t p;
    // 7 is the length of carousel_rows and also the offset taken off below, so the two change
    // together.
    if (i < 7) {
        const carousel_row_t* row = &carousel_rows[i];
        p.image = std::string(row->folder) + "/" + catalog_productions[row->preview].short_name + ".st";
        p.title = catalog_productions[row->preview].title;
        p.line2 = row->line2;
        p.line3 = row->line3;
        p.guest = false;
    } else {
        // guest_rows leaves out index 5, so the numbers shift from there on: production 11 reads
        // catalog_guests[4], but production 12 reads catalog_guests[6].
        const catalog_guest_t* g = &catalog_guests[guest_rows[i - 7]];
        p.image = image_of_command_line(g->command_line);
        p.title = g->line1;
        p.line2 = g->line2;
        p.line3 = g->line3;
        p.guest = true;
    }
    // Comes after both branches because it needs the finished image path.
    p.program = program_of_image(p.image);
    return p;
}

// frames16 must hold count * MUS_REGS bytes. Each output frame keeps the first ST_MUSIC_REGS of
// them, and a count of 0 gives an empty vector.
std::vector<uint8_t> st_music_frames(const uint8_t* frames16, uint32_t count)
{
    std::vector<uint8_t> out((size_t)count * ST_MUSIC_REGS);
    for (uint32_t f = 0; f < count; f++) {
        // Input and output advance by different strides, and widening f first keeps the product
        // from wrapping at 32 bits where size_t is larger.
        const uint8_t* in = frames16 + (size_t)f * MUS_REGS;
        uint8_t* o = &out[(size_t)f * ST_MUSIC_REGS];
        // Register 13 is copied as it is, so a 0xFF mark for an untouched envelope has to be in
        // the input already. Only register 7 changes afterwards: 0x38 becomes 0xF8, with its low
        // six bits kept.
        for (int r = 0; r < ST_MUSIC_REGS; r++)
            o[r] = in[r];
        // Port A (drive select) and port B (printer) stay outputs.
        o[7] = (uint8_t)(in[7] | 0xC0);
    }
    return out;
}

// One tune per production; seeds, keys, tempos and styles differ so no two
// screens sound alike. Loops of about half a minute keep the programs small.
#define TUNE(seed, key, mode, hv, speed, swing, a, b, c, bass, bass_b, bass_inst, arp, arp_b, kit, lead, oct, sev)     \
    {                                                                                                                  \
        "", "", seed, key, mode, hv, speed, swing, 30, 1, a, b, c, bass, bass_b, bass_inst, arp, arp_b, kit, lead,     \
            oct, sev, 0, 0                                                                                             \
    }

// Row i belongs to production i, so reordering rows swaps the music between screens. A missing row
// would still compile and leave a zeroed piece at the end.
static const mus_piece_t st_tunes[ST_PROD_COUNT] = {
    TUNE(0x57C001, 9, MUS_MINOR, 1, 6, 0, "16741675", "67156745", "41634155", MUS_BASS_OCTAVES, MUS_BASS_PUMPING,
         MUS_BASS_BUZZ, MUS_ARP_CONTINUOUS, MUS_ARP_EIGHTHS, MUS_KIT_ROCK, MUS_LEAD_SQUARE, 0, 0),
    TUNE(0x57C002, 4, MUS_MINOR, 0, 5, 0, "11761176", "67136715", "44667755", MUS_BASS_PUMPING, MUS_BASS_OCTAVES,
         MUS_BASS_BUZZ, MUS_ARP_CONTINUOUS, MUS_ARP_OFFBEAT, MUS_KIT_DANCE, MUS_LEAD_SOFT, 0, 0),
    TUNE(0x57C003, 2, MUS_DORIAN, 0, 7, 1, "14141414", "47474141", "15641545", MUS_BASS_LONG, MUS_BASS_SYNCOPATED,
         MUS_BASS_SQUARE, MUS_ARP_PAD, MUS_ARP_BROKEN, MUS_KIT_BALLAD, MUS_LEAD_SOFT, 0, 1),
    TUNE(0x57C004, 7, MUS_MIXOLYDIAN, 0, 6, 1, "11441174", "47174711", "55441177", MUS_BASS_WALKING,
         MUS_BASS_SYNCOPATED, MUS_BASS_SQUARE, MUS_ARP_SYNCOPATED, MUS_ARP_EIGHTHS, MUS_KIT_BREAKS, MUS_LEAD_PLUCK, 0,
         1),
    TUNE(0x57C005, 0, MUS_MAJOR, 0, 5, 0, "15641564", "46154515", "25362545", MUS_BASS_OCTAVES, MUS_BASS_PUMPING,
         MUS_BASS_BUZZ, MUS_ARP_CONTINUOUS, MUS_ARP_CONTINUOUS, MUS_KIT_DANCE, MUS_LEAD_SQUARE, 1, 0),
    TUNE(0x57C006, 11, MUS_MINOR, 1, 6, 0, "16471645", "46154655", "41634155", MUS_BASS_PUMPING, MUS_BASS_OFFBEAT,
         MUS_BASS_BUZZ, MUS_ARP_EIGHTHS, MUS_ARP_CONTINUOUS, MUS_KIT_ROCK, MUS_LEAD_SQUARE, 0, 0),
    TUNE(0x57C007, 5, MUS_MAJOR, 0, 6, 1, "14561456", "26154515", "36251145", MUS_BASS_WALKING, MUS_BASS_OCTAVES,
         MUS_BASS_PLUCK, MUS_ARP_BROKEN, MUS_ARP_EIGHTHS, MUS_KIT_BREAKS, MUS_LEAD_PLUCK, 0, 1),
    TUNE(0x57C008, 1, MUS_DORIAN, 0, 7, 0, "11471147", "44171147", "77114411", MUS_BASS_LONG, MUS_BASS_OCTAVES,
         MUS_BASS_SQUARE, MUS_ARP_PAD, MUS_ARP_PAD, MUS_KIT_BALLAD, MUS_LEAD_SOFT, 0, 1),
    TUNE(0x57C009, 8, MUS_MINOR, 1, 6, 1, "16251625", "46714671", "44556677", MUS_BASS_SYNCOPATED, MUS_BASS_WALKING,
         MUS_BASS_PLUCK, MUS_ARP_OFFBEAT, MUS_ARP_BROKEN, MUS_KIT_BREAKS, MUS_LEAD_PLUCK, 0, 0),
    TUNE(0x57C00A, 3, MUS_MIXOLYDIAN, 0, 5, 0, "11771177", "44714471", "17471747", MUS_BASS_PUMPING, MUS_BASS_PUMPING,
         MUS_BASS_BUZZ, MUS_ARP_CONTINUOUS, MUS_ARP_EIGHTHS, MUS_KIT_DANCE, MUS_LEAD_SQUARE, 1, 0),
    TUNE(0x57C00B, 10, MUS_MAJOR, 0, 8, 0, "15461546", "14561456", "26452645", MUS_BASS_LONG, MUS_BASS_WALKING,
         MUS_BASS_PLUCK, MUS_ARP_PAD, MUS_ARP_BROKEN, MUS_KIT_BALLAD, MUS_LEAD_SOFT, 0, 1),
    TUNE(0x57C00C, 6, MUS_MAJOR, 0, 6, 1, "12451245", "63456345", "14251425", MUS_BASS_OFFBEAT, MUS_BASS_OCTAVES,
         MUS_BASS_SQUARE, MUS_ARP_SYNCOPATED, MUS_ARP_CONTINUOUS, MUS_KIT_DANCE, MUS_LEAD_PLUCK, 0, 1),
    TUNE(0x57C00D, 2, MUS_MINOR, 0, 7, 0, "16161616", "46464646", "55445544", MUS_BASS_LONG, MUS_BASS_LONG,
         MUS_BASS_SQUARE, MUS_ARP_PAD, MUS_ARP_OFFBEAT, MUS_KIT_BALLAD, MUS_LEAD_SOFT, 0, 1),
    TUNE(0x57C00E, 9, MUS_DORIAN, 0, 6, 0, "14741474", "11441144", "47144714", MUS_BASS_SYNCOPATED, MUS_BASS_PUMPING,
         MUS_BASS_BUZZ, MUS_ARP_BROKEN, MUS_ARP_SYNCOPATED, MUS_KIT_ROCK, MUS_LEAD_SQUARE, 0, 0),
    TUNE(0x57C00F, 4, MUS_MINOR, 1, 8, 0, "16451645", "41564156", "66554455", MUS_BASS_LONG, MUS_BASS_WALKING,
         MUS_BASS_PLUCK, MUS_ARP_PAD, MUS_ARP_PAD, MUS_KIT_BALLAD, MUS_LEAD_SOFT, 0, 1),
    TUNE(0x57C010, 0, MUS_MAJOR, 0, 5, 1, "15151545", "46154615", "14451445", MUS_BASS_WALKING, MUS_BASS_OCTAVES,
         MUS_BASS_SQUARE, MUS_ARP_EIGHTHS, MUS_ARP_CONTINUOUS, MUS_KIT_BREAKS, MUS_LEAD_PLUCK, 0, 0),
};

// The pointer leads into the static table: it stays valid for the whole run and must not be freed.
// An index outside 0-15 gives nullptr, so callers can test for it.
const mus_piece_t* st_prod_tune(int i)
{
    return i >= 0 && i < ST_PROD_COUNT ? &st_tunes[i] : nullptr;
}
