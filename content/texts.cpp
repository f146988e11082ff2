/*
 * Holds the scroll texts as arrays of paragraphs, beside the byte sets their fonts can show, and
 * joins them into finished strings on request. Both builders append the paragraphs with blanks
 * between them, then look up every byte in the matching charmap and put a blank where it is
 * absent. The menu text may have any length, while the demo text is repeated, cut and padded to a
 * fixed one.
 */
#include "content/texts.h"

#include <string.h>

// The array size counts the closing zero: 26 capitals, 8 signs with the blank, 26 small letters
// and 3 accented capitals make 63, plus 1. The zero must stay, since texts_menu_scroll searches
// the array with strchr. Digits and the colon are not in the set.
const char texts_scroller_charmap[64] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ.,()?!' abcdefghijklmnopqrstuvwxyz\xC5\xC4\xD6";

// Runs in ASCII order from the blank, so a plain character's cell is its code less 32: 'A' is 65 -
// 32 = 33. The three accented capitals take the places of the number, dollar and per cent signs,
// cells 3 to 5.
const char texts_demo_charmap[60] = " !\"\xC5\xC4\xD6&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ";

// Spaces between paragraphs give the reader a breath; the scroller repeats
// the whole text without a gap, so it ends with a long pause too.
static const char* texts_menu_parts[] = {
    "Welcome to the Morvane Anthology!",
    "Fifteen years of pixels, chip tunes and sleepless copy parties, all gathered on one shelf.",
    "Use the arrow keys to walk along the carousel, press Return or Space to start a production, "
    "Tab switches between the good old television and a crisp plain picture, "
    "Page Up and Page Down change the music, and L brings on the next logo. Escape takes you home.",
    "A little history first. Morvane was born in the winter of nineteen eighty seven, "
    "in a cold attic with one colour monitor, two joysticks and far too much coffee. "
    "Our first intro had eleven rasters and a scroller that crashed whenever it reached the letter Q. "
    "We fixed it. Mostly.",
    "Then came the demos, the guest screens, the disk magazines and the parties, "
    "the long train rides with a bag of floppies and a soldering iron, "
    "and the nights when the border was finally open at four in the morning.",
    "This anthology brings the old productions back in an emulated television, "
    "with scanlines, glow and all the little flickers you remember. "
    "Nothing was remastered, nothing was improved. It all looks exactly as wrong as it did back then!",
    "Credits for the anthology. Code by Orrin and Kestrel, graphics by Pella, "
    "music by Towa and Salvia, and moral support by the cat.",
    "Greetings fly out to our friends in Lowland Crew, Northwind, Blue Arc, Glowbyte, "
    "the Quiet Ones, Paper Moon, Cobalt Sisters, Tundra, Fjord Systems, Ember and Ash, "
    "Pixel Pilgrims, the Hollow Kings, Saltmarsh, Nova Drift, Sixteen Bit Society, "
    "Lantern, Orbit Club, Brass Monkeys, Cold Coffee Crew and everybody we met "
    "at the Harbour party, the Glowbyte party and the legendary Attic Summer meeting.",
    "Special greetings to Tundra for the best bootblock ever made, "
    "to the Cobalt Sisters for letting us sleep under their table, "
    "and to Fjord Systems for the swap letters that always arrived with a drawing on the envelope.",
    "Hej till alla v\xE4nner i norr! Sk\xE5l! \xC5ka skidor, \xC4ta sill, \xD6ppna gr\xE4nsen!",
    "Did you know? The whole menu is drawn in three bits per colour channel, "
    "just like the machine it celebrates. Every gradient you see is dithered by hand, well, by code.",
    "Look out for the More screen, where a small friend walks past burning fires "
    "to show you the guest screens and the unreleased bits we found on old backup disks. "
    "Some of them were never meant to be seen. We show them anyway!",
    "And of course the anniversary demo is here too, with bubbles, photographs and a "
    "bouncing scroller, written for the fifteenth birthday of the group.",
    "Story time! In the spring of nineteen ninety we drove four hundred kilometres to a party in a borrowed van "
    "with no heating, three computers, one monitor and a box of cables nobody could untangle. "
    "We arrived at midnight, coded until sunrise, and won second place with a scroller that said hello to the van.",
    "Another one. Towa once composed an entire tune on a train, on paper, with a pencil, "
    "and typed it in when we got home. It worked on the first try. We still do not know how.",
    "And Pella drew the famous chrome logo pixel by pixel with the mouse, in one weekend, "
    "zooming in so far that the whole screen was a single letter. You can see it again in this menu. "
    "Press L a few times and it will come along.",
    "Hello to the youngsters who found us through the emulators: yes, it really looked like this, "
    "and yes, we really thought it was the most beautiful thing in the world. It still is.",
    "Technical corner. The glowing background behind the menu is made of forty three orbiting blobs "
    "that leave trails, and the trails let a cloud pattern shine through. "
    "The colours are dithered down to five hundred and twelve, just like in the old days.",
    "That is all from us for now. Lean back, press a key and enjoy the show. "
    "Morvane signs off.    Let us wrap...",
};

// Works in two passes, join and then filter. The filter gives one byte for each byte of paragraph
// text, so the pauses keep their length.
std::string texts_menu_scroll(void)
{
    std::string s = "      ";
    // Eight blanks follow each paragraph, the last one included; with the six at the start, the
    // seam of the repeating text is 14 blanks wide.
    for (const char* p : texts_menu_parts) {
        s += p;
        s += "        ";
    }
    // Only the scroller's own characters; anything else would show as blank.
    std::string out;
    for (char ch : s) {
        // strchr also finds the closing zero of the charmap, so a zero byte would pass the test
        // below and end up in the text.
        if (ch == 0)
            continue;
        out += strchr(texts_scroller_charmap, ch) ? ch : ' ';
    }
    return out;
}

// Written in capitals because the demo charmap has no small letters; one would come out as a
// blank. Accented letters are hex escapes, and such an escape takes in every hex digit after it,
// so a letter A to F or a figure right behind one needs the literal split in two.
static const char* texts_demo_parts[] = {
    "YES! MORVANE IS FIFTEEN YEARS OLD AND STILL NOT DEAD! WELCOME TO THE ANNIVERSARY DEMO...",
    "BUBBLES, PHOTOGRAPHS AND A GOOD OLD SINE SCROLLER: NOTHING FANCY, JUST THE THINGS WE LOVE.",
    "CODE BY ORRIN, GRAPHICS BY PELLA, MUSIC BY TOWA. THE PHOTOGRAPHS WERE TAKEN ON OUR TRIPS "
    "TO THE COAST, THE HILLS AND THE HARBOUR, AND ONE OF THEM SHOWS KESTREL'S FAMOUS TEAPOT.",
    "FIFTEEN YEARS AGO WE SAT IN AN ATTIC WITH ONE COLOUR MONITOR AND A PILE OF DISKS. "
    "TODAY WE SIT IN FOUR DIFFERENT CITIES WITH FAR TOO MANY MONITORS, BUT THE SCROLLER STILL WAVES.",
    "GREETINGS TO LOWLAND CREW * NORTHWIND * BLUE ARC * GLOWBYTE * THE QUIET ONES * PAPER MOON * "
    "COBALT SISTERS * TUNDRA * FJORD SYSTEMS * EMBER AND ASH * PIXEL PILGRIMS * HOLLOW KINGS * "
    "SALTMARSH * NOVA DRIFT * SIXTEEN BIT SOCIETY * LANTERN * ORBIT CLUB * BRASS MONKEYS * "
    "COLD COFFEE CREW * AND EVERYONE WHO STILL REMEMBERS THE SOUND OF A DISK DRIVE AT 3 AM!",
    "SWEDISH CORNER: HEJ P\xC5 ER ALLA! \xC4NTLIGEN \xC4R VI H\xC4R IGEN. \xD6L OCH KAKA TILL ALLA!",
    "A FEW NUMBERS: 15 YEARS, 42 PRODUCTIONS, 7 MEMBERS, 3 CATS, 1 ANTHOLOGY AND ABOUT 9000 CUPS OF COFFEE. "
    "PRESS SPACE WHEN YOU HAVE SEEN ENOUGH, OR ESCAPE IF YOU ARE IN A HURRY.",
    "THE MORVANE ANTHOLOGY IS OUT NOW: LEAN BACK IN FRONT OF THE TELEVISION AND LET THE OLD SCREENS ROLL. "
    "WE PROMISE THE NEXT FIFTEEN YEARS WILL BE JUST AS SILLY. (MAYBE EVEN SILLIER.)",
    "A SHORT HISTORY LESSON: THE FIRST MORVANE INTRO HAD ELEVEN RASTER BARS AND A SCROLLER THAT CRASHED "
    "ON THE LETTER Q. THE SECOND ONE HAD TWELVE RASTER BARS AND NO LETTER Q AT ALL. PROBLEM SOLVED!",
    "THE BUBBLES YOU SEE ARE ROUND, THE PHOTOGRAPHS ARE GREY AND THE LOGO CANNOT DECIDE HOW BIG IT WANTS TO BE. "
    "JUST LIKE US ON A SATURDAY NIGHT AT A COPY PARTY.",
    "MESSAGE TO PELLA: YES, WE KNOW THE FONT HAS ONLY CAPITALS. NO, WE WILL NOT DRAW ANOTHER ONE. "
    "MESSAGE TO TOWA: THE TUNE IS GREAT, PLEASE DO NOT CHANGE IT AGAIN. MESSAGE TO KESTREL: WHERE IS THE TEAPOT?",
    "IF YOU ARE WATCHING THIS ON A REAL TELEVISION, TURN UP THE BRIGHTNESS AND SIT A LITTLE CLOSER. "
    "IF YOU ARE WATCHING THIS IN THE EMULATED ONE, WELL, THE SCANLINES ARE ON THE HOUSE.",
    "SPECIAL THANKS TO OUR FAMILIES FOR ALL THE PATIENCE, TO THE PARTY ORGANISERS FOR THE ELECTRICITY, "
    "AND TO YOU FOR WATCHING. <<< MORVANE >>> SIGNING OFF... NOW LET US WRAP AROUND AND DO IT ALL AGAIN!",
};

// Gathers whole rounds of the paragraphs until the length is reached, filters them, then trims or
// pads. Filtering keeps the byte count, so the length tested in the loop still holds afterwards.
std::string texts_demo_scroll(void)
{
    std::string s;
    // One round of the present paragraphs is shorter than 3395 bytes and two are longer, so the
    // loop runs twice and the cut falls in the second round.
    for (int round = 0; (int)s.size() < TEXTS_DEMO_SCROLL_LENGTH; round++) {
        for (const char* p : texts_demo_parts) {
            s += p;
            s += "     ";
        }
        // Ends the loop after the sixth round at the latest, however short the paragraphs; the
        // last resize would then fill the rest with blanks.
        if (round > 4)
            break;
    }
    std::string out;
    // Reads as "found and not zero", because && binds tighter than the conditional.
    for (char ch : s)
        out += strchr(texts_demo_charmap, ch) && ch ? ch : ' ';
    // The demo counts on its text's exact length: cut at a word, pad with blanks.
    if ((int)out.size() > TEXTS_DEMO_SCROLL_LENGTH) {
        // 3395 - 20 = 3375 bytes, which leaves room for the dots and at least 17 blanks before the
        // text starts again.
        out.resize(TEXTS_DEMO_SCROLL_LENGTH - 20);
        // Going back to the last blank drops the final word, whole or not. With no blank at all
        // the hard cut would stand.
        size_t sp = out.rfind(' ');
        if (sp != std::string::npos)
            out.resize(sp);
        out += "...";
    }
    out.resize(TEXTS_DEMO_SCROLL_LENGTH, ' ');
    return out;
}
