// The frame loop of every production: two screens in turn, the shown one
// switched at the vertical blank together with its raster table, the
// scroller and the effect drawn into the hidden one, the keyboard read
// straight from the ACIA. Missed vertical blanks are counted and reported
// through NatFeats at the end.
#include "engine/engine.h"

#define HW8(a) (*(volatile u8*)(a))
#define HW16(a) (*(volatile u16*)(a))

enum {
    SCROLL_TOP = 182,
    SCROLL_ROWS = 16,
    SCROLL_WORDS = 21, // 20 on screen and the one being fed
    SCROLL_STEP = 2,   // pixels per frame
    WARM_UP = 3        // frames before the count of missed blanks starts
};

static u8 screens[2 * ENG_SCREEN_BYTES + 256];
static eng_rast_t rasters[2][ENG_RAST_ENTRIES];
static u16 scroll_buf[SCROLL_ROWS * SCROLL_WORDS];

typedef struct scroller_t {
    const u8* text;
    const u8* at;
    const u16* font;
    int phase; // frames into the glyph that is being fed
} scroller_t;

void eng_fill_words(void* dst, u16 value, u32 count)
{
    u16* d = (u16*)dst;
    while (count--)
        *d++ = value;
}

void eng_copy_words(void* dst, const void* src, u32 count)
{
    u16* d = (u16*)dst;
    const u16* s = (const u16*)src;
    while (count--)
        *d++ = *s++;
}

// gcc may call these for struct copies and clears.
void* memcpy(void* dst, const void* src, unsigned long n)
{
    u8* d = (u8*)dst;
    const u8* s = (const u8*)src;
    while (n--)
        *d++ = *s++;
    return dst;
}
void* memset(void* dst, int c, unsigned long n)
{
    u8* d = (u8*)dst;
    while (n--)
        *d++ = (u8)c;
    return dst;
}

void eng_rast_base(const eng_t* e, eng_rast_t* table)
{
    const u16* base = (const u16*)eng_blob(e->head->raster);
    for (int i = 0; i < ENG_RAST_ENTRIES; i++, base += 2) {
        table[i].c0 = base[0];
        table[i].c1 = base[1];
        table[i].lines = 1;
    }
}

// The base raster as entries only where a colour changes, for effects
// that leave the raster alone.
static void rast_compact(const eng_t* e, eng_rast_t* table)
{
    const u16* base = (const u16*)eng_blob(e->head->raster);
    eng_rast_t* at = table;
    at->c0 = base[0];
    at->c1 = base[1];
    int since = 0;
    for (int i = 1; i < ENG_RAST_ENTRIES; i++) {
        const u16* c = base + 2 * i;
        if (c[0] != at->c0 || c[1] != at->c1 || i - since == 255) {
            at->lines = (u8)(i - since);
            at++;
            at->c0 = c[0];
            at->c1 = c[1];
            since = i;
        }
    }
    at->lines = 255;
}

// A block of whole lines (first line, count, bytes) into both screens.
static void blit_lines(eng_t* e, u32 offset)
{
    if (!offset)
        return;
    const u16* block = (const u16*)eng_blob(offset);
    u16 first = block[0], lines = block[1];
    for (int s = 0; s < 2; s++)
        eng_copy_words(e->screen[s] + (u32)first * ENG_LINE_BYTES, block + 2, (u32)lines * (ENG_LINE_BYTES / 2));
}

static void scroller_step(scroller_t* sc, u8* screen)
{
    eng_scroll_shift(scroll_buf, screen + SCROLL_TOP * ENG_LINE_BYTES);
    if (++sc->phase == 16 / SCROLL_STEP) {
        // The last word has gone: feed the next glyph into it.
        sc->phase = 0;
        if (*sc->at == 0xFF)
            sc->at = sc->text;
        const u16* glyph = sc->font + (u32)(*sc->at++) * SCROLL_ROWS;
        for (int r = 0; r < SCROLL_ROWS; r++)
            scroll_buf[r * SCROLL_WORDS + SCROLL_WORDS - 1] = glyph[r];
    }
}

static void set_screen(const u8* screen)
{
    u32 a = (u32)screen;
    HW8(0xFFFF8201) = (u8)(a >> 16);
    HW8(0xFFFF8203) = (u8)(a >> 8);
}

// The display line the beam is on (0 in the top border, 200 in the bottom).
static int beam_line(const u8* shown)
{
    u32 a = ((u32)HW8(0xFFFF8205) << 16) | ((u32)HW8(0xFFFF8207) << 8) | HW8(0xFFFF8209);
    u32 off = a - (u32)shown;
    if (off >= ENG_SCREEN_BYTES)
        return off == ENG_SCREEN_BYTES ? ENG_LINES : 0;
    return (int)(((u32)(u16)(off >> 5) * 205u) >> 10);
}

static int key_pressed(void)
{
    int end = 0;
    while (HW8(0xFFFFFC00) & 1) {
        u8 code = HW8(0xFFFFFC02);
        if (code == 0x01 || code == 0x39 || code == 0x1C)
            end = 1;
    }
    return end;
}

static char* put_text(char* p, const char* s)
{
    while (*s)
        *p++ = *s++;
    return p;
}

static char* put_number(char* p, u32 n)
{
    char digits[10];
    int k = 0;
    do {
        // Decimal by repeated subtraction: no long division on a 68000.
        u32 q = 0, r = n;
        while (r >= 10000) {
            r -= 10000;
            q += 1000;
        }
        while (r >= 10) {
            r -= 10;
            q++;
        }
        digits[k++] = (char)('0' + r);
        n = q;
    } while (n && k < 10);
    while (k)
        *p++ = digits[--k];
    return p;
}

static void report(u32 frames, u32 missed, int worst_line, int worst_ticks)
{
    char text[160];
    char* p = put_text(text, "st engine: frames ");
    p = put_number(p, frames);
    p = put_text(p, " missed ");
    p = put_number(p, missed);
    p = put_text(p, " worst line ");
    p = put_number(p, (u32)worst_line);
    p = put_text(p, " busiest frame ");
    p = put_number(p, (u32)worst_ticks);
    p = put_text(p, "/245 ticks");
    p = put_text(p, "\n");
    *p = 0;
    eng_print(text);
}

static void send_ikbd(u8 byte)
{
    for (int i = 0; i < 20000 && !(HW8(0xFFFFFC00) & 2); i++)
        ;
    HW8(0xFFFFFC02) = byte;
}

void eng_main(void)
{
    eng_t eng;
    eng_t* e = &eng;
    e->head = &prod_blob;
    e->sine = (const s16*)eng_blob(e->head->sine);
    u8* base = (u8*)(((u32)screens + 255) & ~255ul);
    e->screen[0] = base;
    e->screen[1] = base + ENG_SCREEN_BYTES;
    e->rast[0] = rasters[0];
    e->rast[1] = rasters[1];
    e->frame = 0;
    e->back = 1;

    HW8(0xFFFF8260) = 0; // low resolution
    for (int i = 0; i < 16; i++)
        HW16(0xFFFF8240 + 2 * i) = e->head->palette[i];
    eng_fill_words(base, 0, ENG_SCREEN_BYTES); // both screens
    blit_lines(e, e->head->picture);
    blit_lines(e, e->head->logo);
    int kind = e->head->kind;
    if (kind == ENG_KIND_BARS || kind == ENG_KIND_ROAD) {
        eng_rast_base(e, rasters[0]);
        eng_rast_base(e, rasters[1]);
    } else {
        rast_compact(e, rasters[0]);
        e->rast[1] = rasters[0];
    }
    send_ikbd(0x12); // no mouse packets: only key codes arrive

    if (kind == ENG_KIND_STARS)
        fx_stars_init(e);
    else if (kind == ENG_KIND_SPRITES)
        fx_sprites_init(e);
    else if (kind == ENG_KIND_CUBE)
        fx_cube_init(e);

    scroller_t sc;
    sc.text = (const u8*)eng_blob(e->head->text);
    sc.at = sc.text;
    sc.font = (const u16*)eng_blob(e->head->font);
    sc.phase = 16 / SCROLL_STEP - 1;
    eng_fill_words(scroll_buf, 0, sizeof scroll_buf / 2);

    const u16* palanim = e->head->palanim ? (const u16*)eng_blob(e->head->palanim) : 0;
    u16 pal_frame = 0, pal_hold = 0;

    const u32* music = (const u32*)eng_blob(e->head->music);
    const u8* frames = (const u8*)(music + 2);
    eng_mus_end = frames + music[0] * 14;
    eng_mus_loop = frames + music[1] * 14;

    set_screen(e->screen[0]);
    eng_rast_front = rasters[0];
    eng_mus_ptr = frames;
    eng_irq_start();

    u16 seen = eng_vbl_count;
    u32 missed = 0;
    int worst = 0, worst_ticks = 0;
    for (;;) {
        u16 now;
        while ((now = eng_vbl_count) == seen)
            ;
        seen = now;

        u8* screen = e->screen[e->back];
        eng_rast_t* rast = e->rast[e->back];
        switch (kind) {
        case ENG_KIND_BARS:
            fx_bars_frame(e, screen, rast);
            break;
        case ENG_KIND_ROAD:
            fx_road_frame(e, screen, rast);
            break;
        case ENG_KIND_STARS:
            fx_stars_frame(e, screen, rast);
            break;
        case ENG_KIND_SPRITES:
            fx_sprites_frame(e, screen, rast);
            break;
        case ENG_KIND_CUBE:
            fx_cube_frame(e, screen, rast);
            break;
        case ENG_KIND_TWIST:
            fx_twist_frame(e, screen, rast);
            break;
        default:
            break;
        }
        scroller_step(&sc, screen);
        if (palanim) {
            if (++pal_hold >= palanim[1]) {
                pal_hold = 0;
                if (++pal_frame >= palanim[0])
                    pal_frame = 0;
            }
            eng_pal_pending = palanim + 2 + (u32)pal_frame * 14;
        }

        if (e->frame > WARM_UP) {
            int line = beam_line(e->screen[e->back ^ 1]);
            if (line > worst)
                worst = line;
            int ticks = eng_ticks();
            if (ticks > worst_ticks)
                worst_ticks = ticks;
        }
        // Both take effect at the next vertical blank; after a late frame
        // that blank has not come yet, and the next frame must wait for it
        // rather than draw into the screen still shown.
        u16 late = (u16)(eng_vbl_count - seen);
        if (e->frame > WARM_UP)
            missed += late;
        eng_rast_front = rast;
        set_screen(screen);
        seen = (u16)(seen + late);
        e->back ^= 1;
        e->frame++;

        if (key_pressed()) {
            eng_irq_stop();
            report(e->frame, missed, worst, worst_ticks);
            eng_exit();
        }
    }
}
