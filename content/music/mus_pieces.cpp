#include "content/music/mus_pieces.h"

#include "content/content_tables.h"
#include "content/music/mus_tables.h"

// Chords are scale degrees, one per bar. Keys, tempos and moods differ from
// track to track so the jukebox never sounds like one long song.
const mus_piece_t mus_pieces[MUS_PIECE_COUNT] = {
    // path, title, seed, key, mode, harmonic V, speed, swing, seconds, loop,
    // verse, chorus, bridge chords, bass verse/chorus, bass instrument,
    // arps verse/chorus, drums, lead, lead octave, sevenths, lift
    {"data/track01.ogg", "Cold Start", 0x1A2B01, 9, MUS_MINOR, 1, 6, 0, 118, 0,
     "16741675", "67156745", "41634155", MUS_BASS_OCTAVES, MUS_BASS_PUMPING, MUS_BASS_BUZZ,
     MUS_ARP_CONTINUOUS, MUS_ARP_EIGHTHS, MUS_KIT_ROCK, MUS_LEAD_SQUARE, 0, 0, 0, 0},
    {"data/track02.ogg", "Sunday Scroller", 0x1A2B02, 2, MUS_MAJOR, 0, 7, 1, 125, 0,
     "15641545", "46154515", "25362545", MUS_BASS_WALKING, MUS_BASS_WALKING, MUS_BASS_SQUARE,
     MUS_ARP_BROKEN, MUS_ARP_EIGHTHS, MUS_KIT_BREAKS, MUS_LEAD_PLUCK, 0, 1, 0, 0},
    {"data/track03.ogg", "Pixel Rain", 0x1A2B03, 4, MUS_MINOR, 0, 5, 0, 132, 0,
     "11761176", "67136715", "44667755", MUS_BASS_PUMPING, MUS_BASS_OCTAVES, MUS_BASS_BUZZ,
     MUS_ARP_CONTINUOUS, MUS_ARP_OFFBEAT, MUS_KIT_DANCE, MUS_LEAD_SQUARE, 0, 0, 2, 0},
    {"data/track04.ogg", "Bitplane Blues", 0x1A2B04, 7, MUS_MIXOLYDIAN, 0, 6, 1, 122, 0,
     "11441174", "47174711", "55441177", MUS_BASS_WALKING, MUS_BASS_SYNCOPATED, MUS_BASS_SQUARE,
     MUS_ARP_SYNCOPATED, MUS_ARP_EIGHTHS, MUS_KIT_BREAKS, MUS_LEAD_SQUARE, 0, 1, 0, 0},
    {"data/track05.ogg", "Night Raster", 0x1A2B05, 0, MUS_MINOR, 1, 8, 0, 140, 0,
     "16451645", "36473645", "64156415", MUS_BASS_LONG, MUS_BASS_SYNCOPATED, MUS_BASS_PLUCK,
     MUS_ARP_PAD, MUS_ARP_CONTINUOUS, MUS_KIT_BALLAD, MUS_LEAD_SOFT, 0, 1, 0, 0},
    {"data/track06.ogg", "Overscan", 0x1A2B06, 5, MUS_MAJOR, 0, 5, 0, 110, 0,
     "14561455", "64156415", "26352635", MUS_BASS_OFFBEAT, MUS_BASS_OCTAVES, MUS_BASS_BUZZ,
     MUS_ARP_OFFBEAT, MUS_ARP_CONTINUOUS, MUS_KIT_DANCE, MUS_LEAD_PLUCK, 0, 0, 2, 0},
    {"data/track07.ogg", "Lost Sector", 0x1A2B07, 11, MUS_MINOR, 1, 6, 0, 128, 0,
     "14731475", "63456345", "11664455", MUS_BASS_SYNCOPATED, MUS_BASS_PUMPING, MUS_BASS_BUZZ,
     MUS_ARP_EIGHTHS, MUS_ARP_CONTINUOUS, MUS_KIT_BREAKS, MUS_LEAD_SQUARE, 0, 0, 0, 0},
    {"data/track08.ogg", "Copper Sunset", 0x1A2B08, 10, MUS_MAJOR, 0, 7, 1, 135, 0,
     "14151425", "45164516", "25162545", MUS_BASS_SYNCOPATED, MUS_BASS_WALKING, MUS_BASS_PLUCK,
     MUS_ARP_EIGHTHS, MUS_ARP_BROKEN, MUS_KIT_BALLAD, MUS_LEAD_SOFT, 0, 1, 0, 0},
    {"data/track09.ogg", "Last Disk", 0x1A2B09, 6, MUS_DORIAN, 0, 6, 0, 150, 0,
     "14141417", "37143714", "44115577", MUS_BASS_OCTAVES, MUS_BASS_PUMPING, MUS_BASS_BUZZ,
     MUS_ARP_CONTINUOUS, MUS_ARP_CONTINUOUS, MUS_KIT_ROCK, MUS_LEAD_SQUARE, 0, 0, 2, 0},
    // The intro fades out after 30 seconds; it needs a few more to fade over.
    {"data/intro.ogg", "Morvane Rising", 0x2B3C01, 2, MUS_MINOR, 1, 6, 0, 42, 1,
     "16471645", "46154655", "46154655", MUS_BASS_OCTAVES, MUS_BASS_OCTAVES, MUS_BASS_BUZZ,
     MUS_ARP_CONTINUOUS, MUS_ARP_CONTINUOUS, MUS_KIT_ROCK, MUS_LEAD_SQUARE, 0, 0, 0, 0},
    // The menu's loop player plays blocks of 2920 frames and starts again
    // one block early; 2920 register frames are 882 such blocks exactly, so
    // with one spare frame at the end the loop comes round without a seam.
    {CONTENT_MORE_MUSIC_PATH, "Guest Walk", 0x2B3C02, 0, MUS_MAJOR, 0, 7, 1, 58, 1,
     "16251625", "45364525", "16251625", MUS_BASS_WALKING, MUS_BASS_WALKING, MUS_BASS_SQUARE,
     MUS_ARP_BROKEN, MUS_ARP_EIGHTHS, MUS_KIT_BREAKS, MUS_LEAD_PLUCK, 0, 1, 0, 2920},
    // As long as the hexfall show (75 s); it ends with the show.
    {"data/hexfall/hexfall.ogg", "Hexfall", 0x2B3C03, 3, MUS_MINOR, 1, 5, 0, 76, 0,
     "17651765", "64156455", "17651765", MUS_BASS_OCTAVES, MUS_BASS_PUMPING, MUS_BASS_BUZZ,
     MUS_ARP_CONTINUOUS, MUS_ARP_EIGHTHS, MUS_KIT_DANCE, MUS_LEAD_SQUARE, 0, 0, 2, 0},
    {"217.lzh", "Fifteen Candles", 0x2B3C04, 7, MUS_MINOR, 1, 6, 0, 170, 1,
     "14736251", "64156415", "44116655", MUS_BASS_OCTAVES, MUS_BASS_SYNCOPATED, MUS_BASS_BUZZ,
     MUS_ARP_CONTINUOUS, MUS_ARP_EIGHTHS, MUS_KIT_ROCK, MUS_LEAD_SQUARE, 0, 0, 0, 0},
};
