/*
 * Paints glowing clouds into the black parts of a 32-bit picture. menu_clouds_load reads the
 * images and has menu_clouds_prepare turn them into byte planes and a transposed palette, without
 * which nothing is drawn. For each frame, menu_blobs_draw fills a byte layer with soft moving
 * ellipses, menu_trail_update lets such a layer feed a slowly fading trail, and the draw functions
 * use the trail as the light on the cloud colours. The SSE2 paths and the plain loops must give
 * the same bytes, since both can work on one row.
 */
#include "menu/main/menu_background.h"

#include <math.h>
#include <stdlib.h>
#include <string.h>

#include "menu/common/menu_image.h"
#include "menu/main/menu_cloud_simd.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

static const char* const menu_cloud_paths[3] = {"data/clouds1.tga", "data/clouds2.tga", "data/clouds3.tga"};

bool menu_clouds_load(menu_clouds_t* clouds)
{
    bool ok = true;
    for (int32_t i = 0; i < 3; i++)
        ok &= menu_image_load(&clouds->clouds[i], menu_cloud_paths[i], MENU_CLOUD_SIZE, MENU_CLOUD_SIZE);
    ok &= menu_image_load(&clouds->palette, "data/palette.tga", MENU_PALETTE_SIZE, MENU_PALETTE_SIZE);
    menu_clouds_prepare(clouds);
    return ok;
}

void menu_clouds_free(menu_clouds_t* clouds)
{
    for (int32_t i = 0; i < 3; i++)
        image_free(&clouds->clouds[i]);
    image_free(&clouds->palette);
    free(clouds->red1);
    free(clouds->palette_t);
    clouds->red1 = clouds->red2 = clouds->green2 = clouds->green3 = nullptr;
    clouds->palette_t = nullptr;
}

// Takes one byte of each pixel: shift 0 the lowest, shift 8 the next, so 0xAABBCC gives 0xCC or
// 0xBB. Each row is written twice side by side, so a read that starts in the first copy can run on
// into the second without wrapping. MENU_CLOUD_STRIDE must hold both copies.
static void menu_clouds_plane(uint8_t* plane, const image_t* image, int32_t shift)
{
    for (int32_t y = 0; y < MENU_CLOUD_SIZE; y++) {
        uint8_t* row = plane + y * MENU_CLOUD_STRIDE;
        for (int32_t x = 0; x < MENU_CLOUD_SIZE; x++)
            row[x] = row[x + MENU_CLOUD_SIZE] = (uint8_t)(image->pixels[y * MENU_CLOUD_SIZE + x] >> shift);
    }
}

// May be called again: the old tables are released first, so the pointers must be null or from an
// earlier call. On a missing image or failed allocation they stay null, and menu_clouds_ready then
// says no.
bool menu_clouds_prepare(menu_clouds_t* clouds)
{
    free(clouds->red1);
    free(clouds->palette_t);
    clouds->red1 = clouds->red2 = clouds->green2 = clouds->green3 = nullptr;
    clouds->palette_t = nullptr;
    for (int32_t i = 0; i < 3; i++)
        if (!clouds->clouds[i].pixels)
            return false;
    if (!clouds->palette.pixels)
        return false;
    const size_t plane = MENU_CLOUD_STRIDE * MENU_CLOUD_SIZE;
    // One block holds all four planes, and red1 is its start. That is why only red1 is ever freed,
    // while the other three are just set to null.
    uint8_t* planes = (uint8_t*)malloc(4 * plane);
    uint32_t* transposed = (uint32_t*)malloc(sizeof(uint32_t) * MENU_PALETTE_SIZE * MENU_PALETTE_SIZE);
    if (!planes || !transposed) {
        free(planes);
        free(transposed);
        return false;
    }
    clouds->red1 = planes;
    clouds->red2 = planes + plane;
    clouds->green2 = planes + 2 * plane;
    clouds->green3 = planes + 3 * plane;
    menu_clouds_plane(clouds->red1, &clouds->clouds[0], 0);
    menu_clouds_plane(clouds->red2, &clouds->clouds[1], 0);
    menu_clouds_plane(clouds->green2, &clouds->clouds[1], 8);
    menu_clouds_plane(clouds->green3, &clouds->clouds[2], 8);
    // Swaps the two palette axes: the colour at u = 3, v = 5 moves from 3 + 5 * MENU_PALETTE_SIZE
    // to 5 + 3 * MENU_PALETTE_SIZE. An index into palette_t therefore has v as its low part.
    for (int32_t v = 0; v < MENU_PALETTE_SIZE; v++)
        for (int32_t u = 0; u < MENU_PALETTE_SIZE; u++)
            transposed[v + MENU_PALETTE_SIZE * u] = clouds->palette.pixels[u + MENU_PALETTE_SIZE * v];
    clouds->palette_t = transposed;
    return true;
}

bool menu_clouds_ready(const menu_clouds_t* clouds)
{
    return clouds->red1 && clouds->palette_t;
}

// Single precision throughout; the sines and cosines are taken in double of
// the float argument and brought back to float.
static float menu_sin(float p)
{
    return (float)sin((double)p);
}

static float menu_cos(float p)
{
    return (float)cos((double)p);
}

// Swings around the middle of lo..hi and stays within it, because the product of a sine and a
// cosine lies in -1..1. For 40..210, h is 85 and the middle 125. The factor 1.93 keeps the two out
// of step, so the curve does not repeat with each turn of p.
float menu_wave_a(float p, float lo, float hi)
{
    const float h = (hi - lo) / 2.0f;
    return lo + h + h * menu_sin(p) * menu_cos(1.93f * p + 3.0f);
}

float menu_wave_b(float p, float lo, float hi)
{
    const float h = (hi - lo) / 2.0f;
    return lo + h + h * menu_cos(p) * menu_cos(1.34f * p + 2.0f);
}

// The picture depends on the frame number alone, with no state kept between calls. Frame 100 gives
// t = 15 and a = 1.5. All blobs share one orbit of radii rx and ry around cx, cy; the angle v sets
// them apart, and each adds its own drift of up to 30 across and 20 down.
void menu_blobs_draw(uint8_t* layer, int32_t w, int32_t h, int32_t cx, int32_t cy, int32_t frame)
{
    memset(layer, 0, (size_t)w * (size_t)h);
    const float two_pi = 6.2831855f;
    const float t = 0.15f * (float)frame;
    const float a = 0.1f * t;
    const float b = 0.173f * (t + 32.0f);
    const float wv = 0.0871f * (t + 48.0f);
    const float rx = menu_wave_a(a, 40.0f, 210.0f);
    const float ry = menu_wave_b(a, 16.0f, 50.0f);
    for (int32_t i = 0; i < MENU_BLOB_COUNT; i++) {
        const float v = (float)i * 2.9224117f;
        const float x = (float)cx + rx * menu_sin(0.07f * wv + menu_wave_a(0.1f * a + 0.1f * v, -two_pi, two_pi) + v) +
                        menu_wave_a(v + b, -30.0f, 30.0f);
        const float y = (float)cy + ry * menu_cos(0.07f * wv + menu_wave_b(0.1f * a + 0.1f * v, -two_pi, two_pi) + v) +
                        menu_wave_b(v + b, -20.0f, 20.0f);
        const float radius_x = menu_wave_a(0.3f * b + 1.25f * v, 20.0f, 40.0f);
        const float radius_y = menu_wave_b(0.3f * b + 1.25f * v, 17.0f, 35.0f);
        // The range reaches below zero on purpose of the clamp: a blob whose wave is negative gets
        // 0, and menu_fill_ellipse_add then skips it, so blobs go out for a while and come back.
        // The brightest is about 30.
        float bright = menu_wave_b(3.0f * a + 2.5f * v, -22.0f, 30.0f);
        bright = bright < 0.0f ? 0.0f : bright > 255.0f ? 255.0f : bright;
        menu_fill_ellipse_add(layer, w, h, (int32_t)x, (int32_t)y, (int32_t)radius_x, (int32_t)radius_y,
                              (int32_t)bright);
    }
}

static void menu_span_add(uint8_t* layer, int32_t w, int32_t h, int32_t row, int32_t start, int32_t count, int32_t k)
{
    if (row < 0 || row >= h)
        return;
    // Taken before start is clipped, or the span would slide right: start -5 with count 20 must
    // end at 15, not at 20. A span wholly outside leaves end <= start, and neither loop runs.
    int32_t end = start + count; // exclusive
    if (start < 0)
        start = 0;
    if (end > w)
        end = w;
    uint8_t* p = layer + (size_t)row * (size_t)w;
    int32_t x = start;
#if defined(__SSE2__)
    // Sixteen at a time with a saturating add; past 255, k saturates anyway.
    const __m128i add = _mm_set1_epi8((char)(uint8_t)(k < 255 ? k : 255));
    for (; x + 16 <= end; x += 16)
        _mm_storeu_si128((__m128i*)(p + x), _mm_adds_epu8(_mm_loadu_si128((const __m128i*)(p + x)), add));
#endif
    for (; x < end; x++) {
        const int32_t v = p[x] + k;
        p[x] = (uint8_t)(v > 255 ? 255 : v);
    }
}

// Walks the outline in two parts using whole numbers only, adding a horizontal span for each pair
// of rows above and below the centre. Because k is added, a row drawn twice would glow twice as
// much. With rx = ry = 2 the rows from -2 to 2 are 2, 4, 4, 4 and 2 pixels wide, each added once.
// The test for k also serves menu_span_add, whose vector add would take -1 as 255.
void menu_fill_ellipse_add(uint8_t* layer, int32_t w, int32_t h, int32_t cx, int32_t cy, int32_t rx, int32_t ry,
                           int32_t k)
{
    // Two zero radii would keep the second part from ever ending; such an
    // ellipse covers nothing anyway.
    if ((rx == 0 && ry == 0) || k <= 0)
        return;
    // 64 bits are needed for the products: a radius of 2,000 already makes 2 * A * ry
    // 16,000,000,000.
    const int64_t A = (int64_t)rx * rx;
    const int64_t B = (int64_t)ry * ry;

    int32_t x = 0, y = ry;
    int64_t px = 0, py = 2 * A * ry;
    int64_t p = A / 4 - A * ry;
    // The flat part, from the top: x grows by one each time, and p tells whether the point half a
    // row lower is still inside the ellipse. A span is drawn only when y is about to drop, when x
    // is the widest for that row. The part ends where the outline becomes steeper than 45 degrees.
    do {
        p += px + B;
        if (p >= 0) {
            py -= 2 * A;
            p -= py;
            menu_span_add(layer, w, h, cy - y, cx - x, 2 * x, k);
            menu_span_add(layer, w, h, cy + y, cx - x, 2 * x, k);
            y -= 1;
        }
        px += 2 * B;
        x += 1;
    } while (px < py);

    // The centre row has no mirror image, so it is drawn alone; the part below starts with the
    // rows next to it.
    menu_span_add(layer, w, h, cy, cx - rx, 2 * rx, k);

    x = rx;
    y = 0;
    px = 2 * B * rx;
    py = 0;
    p = B / 4 - B * rx;
    // The steep part, from the centre row outwards: y grows by one each time, so each turn is a
    // new pair of rows, and x shrinks when p says the outline has moved in. It stops before the
    // rows that the flat part covers.
    for (;;) {
        p += py + A;
        if (p >= 0) {
            px -= 2 * B;
            p -= px;
            x -= 1;
        }
        py += 2 * A;
        y += 1;
        if (py > px)
            break;
        menu_span_add(layer, w, h, cy - y, cx - x, 2 * x, k);
        menu_span_add(layer, w, h, cy + y, cx - x, 2 * x, k);
    }
}

// A trail drops by 1 (1 becomes 0) and grows by blob x 18 / 255 where a blob
// glows, up to 255. Written without branches in 16-bit steps so that it runs
// on whole vectors: a blob of 0 adds 0, a grown trail is below 255 - e
// exactly when the sum stays below 255, and for the products up to
// 255 x 18 the division by 255 is ((product + 1) x 257) >> 16.
void menu_trail_update(uint8_t* trail, const uint8_t* blobs, int32_t count)
{
    int32_t i = 0;
#if defined(__SSE2__)
    // Sixteen at a time: the fade and the capped sum are saturating byte
    // operations, the glow a 16-bit multiply per half.
    const __m128i zero = _mm_setzero_si128();
    const __m128i one = _mm_set1_epi8(1);
    const __m128i eighteen = _mm_set1_epi16(18);
    const __m128i one16 = _mm_set1_epi16(1);
    const __m128i scale = _mm_set1_epi16(257);
    for (; i + 16 <= count; i += 16) {
        const __m128i t = _mm_loadu_si128((const __m128i*)(trail + i));
        const __m128i b = _mm_loadu_si128((const __m128i*)(blobs + i));
        // Widened to 16 bits, the largest value is 255 x 18 + 1 = 4,591, which fits. The high half
        // of the product with 257 is the shift by 16 of the plain loop.
        const __m128i low = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(b, zero), eighteen), one16);
        const __m128i high = _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(b, zero), eighteen), one16);
        const __m128i glow = _mm_packus_epi16(_mm_mulhi_epu16(low, scale), _mm_mulhi_epu16(high, scale));
        _mm_storeu_si128((__m128i*)(trail + i), _mm_adds_epu8(_mm_subs_epu8(t, one), glow));
    }
#endif
    // Handles what is left after the vectors, or everything without SSE2. A trail of 100 under a
    // blob of 30 gives 541 x 257 >> 16 = 2, so 100 - 1 + 2 = 101. Blobs below 15 add nothing, and
    // 15 to 28 add 1, which just holds a lit trail level.
    for (; i < count; i++) {
        const uint16_t t = trail[i];
        const uint16_t faded = (uint16_t)(t - (t > 0));
        const uint16_t product = (uint16_t)(blobs[i] * 18 + 1);
        const uint16_t glow = (uint16_t)(((uint32_t)product * 257u) >> 16);
        const uint16_t grown = (uint16_t)(faded + glow);
        trail[i] = (uint8_t)(grown < 255 ? grown : 255);
    }
}

// One pixel of the background: kept when it already has a colour, else the
// cloud colour lit by bright (0 gives black).
static inline uint32_t menu_background_pixel(uint32_t p, const menu_cloud_row_t* clouds_row, int32_t X, uint32_t bright)
{
    // Only the colour bits decide, so a pixel with nothing but alpha counts as black and is
    // overwritten.
    if ((p & 0xFFFFFF) != 0)
        return p;
    if (bright == 0)
        return 0;
    const uint32_t c = menu_cloud_at(clouds_row, X);
    // The shift by 8 stands in for a division by 255: a channel of 200 at brightness 128 gives
    // 100, and at 255 it gives 199.
    const uint32_t r = ((c & 0xFF) * bright) >> 8;
    const uint32_t g = (((c >> 8) & 0xFF) * bright) >> 8;
    const uint32_t b = (((c >> 16) & 0xFF) * bright) >> 8;
    return r | (g << 8) | (b << 16);
}

#if defined(__SSE2__)
// Four palette colours lit by their four brightnesses (16-bit lanes 0-3 of
// `bright`), alpha 0: each pixel's channels in four 16-bit lanes, each
// multiplied by its own brightness.
static inline __m128i menu_background_light4(const uint32_t* palette, const uint32_t* indexes, __m128i bright)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i colours = _mm_set_epi32((int32_t)palette[indexes[3]], (int32_t)palette[indexes[2]],
                                          (int32_t)palette[indexes[1]], (int32_t)palette[indexes[0]]);
    const __m128i pairs = _mm_unpacklo_epi16(bright, bright); // b0 b0 b1 b1 b2 b2 b3 b3
    // Doubling the pairs once more gives b0 four times, then b1 four times, lined up with the
    // channels of the first two pixels. A product can reach 65,025, which only fits as an unsigned
    // value, so the shift further down must be the logical one.
    const __m128i first = _mm_mullo_epi16(_mm_unpacklo_epi8(colours, zero), _mm_unpacklo_epi32(pairs, pairs));
    const __m128i second = _mm_mullo_epi16(_mm_unpackhi_epi8(colours, zero), _mm_unpackhi_epi32(pairs, pairs));
    const __m128i lit = _mm_packus_epi16(_mm_srli_epi16(first, 8), _mm_srli_epi16(second, 8));
    return _mm_and_si128(lit, _mm_set1_epi32(0xFFFFFF));
}

// Eight pixels from x (taken as black on a black row): the cloud is looked
// up only when one of them is black and lit.
static inline void menu_background_eight(uint32_t* row, const uint8_t* glow, const menu_cloud_row_t* clouds_row,
                                         __m128i k, int32_t x, bool black_row)
{
    const __m128i zero = _mm_setzero_si128();
    // On a black row these starting values stand: all pixels black, and the picture's memory is
    // not read.
    __m128i p0 = zero, p1 = zero, black0 = _mm_cmpeq_epi32(zero, zero), black1 = black0;
    if (!black_row) {
        const __m128i colour = _mm_set1_epi32(0xFFFFFF);
        p0 = _mm_loadu_si128((const __m128i*)(row + x));
        p1 = _mm_loadu_si128((const __m128i*)(row + x + 4));
        black0 = _mm_cmpeq_epi32(_mm_and_si128(p0, colour), zero);
        black1 = _mm_cmpeq_epi32(_mm_and_si128(p1, colour), zero);
    }
    const __m128i black = _mm_packs_epi32(black0, black1);
    if (_mm_movemask_epi8(black) == 0)
        return;
    // glow x k stays below 65,536.
    const __m128i bright =
        _mm_srli_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(_mm_loadl_epi64((const __m128i*)(glow + x)), zero), k), 8);
    // Lit means black and with a brightness above 0. Coloured pixels are kept in out0 and out1,
    // and the black ones start as 0, so unlit ones come out as 0 just as in menu_background_pixel.
    const __m128i lit = _mm_andnot_si128(_mm_cmpeq_epi16(bright, zero), black);
    __m128i out0 = _mm_andnot_si128(black0, p0), out1 = _mm_andnot_si128(black1, p1);
    if (_mm_movemask_epi8(lit) != 0) {
        uint32_t indexes[8];
        menu_cloud_indexes8(clouds_row, 2 * x, 2, indexes);
        out0 =
            _mm_or_si128(out0, _mm_and_si128(black0, menu_background_light4(clouds_row->palette_t, indexes, bright)));
        // The upper four brightnesses are moved down to lanes 0-3, where menu_background_light4
        // expects them.
        out1 = _mm_or_si128(out1, _mm_and_si128(black1, menu_background_light4(clouds_row->palette_t, indexes + 4,
                                                                               _mm_unpackhi_epi64(bright, bright))));
    }
    _mm_storeu_si128((__m128i*)(row + x), out0);
    _mm_storeu_si128((__m128i*)(row + x + 4), out1);
}
#endif

// Pixels x0..x1-1 of row y, taken as black on a black row; k is the
// level's strength.
static void menu_background_span(uint32_t* pixels, const uint8_t* trail, const menu_clouds_t* clouds, int32_t phase,
                                 int32_t k, int32_t y, int32_t x0, int32_t x1, bool black_row)
{
    uint32_t* row = pixels + y * MENU_WIDTH;
    const uint8_t* glow = trail + y * MENU_WIDTH;
    // The clouds are sampled at every second position in both directions, 2 * y here and 2 * x
    // below. The vector path must use the same positions, or a seam would show where the plain
    // loop takes over.
    const menu_cloud_row_t clouds_row = menu_cloud_row(clouds, phase, 2 * y);
    int32_t x = x0;
#if defined(__SSE2__)
    // The 16-bit products hold for the strengths of levels 0-255.
    const __m128i k16 = _mm_set1_epi16((int16_t)k);
    // A strength outside 0-255 leaves x at x0, so the plain loop draws the whole span.
    if (k >= 0 && k <= 255)
        for (; x + 8 <= x1; x += 8)
            menu_background_eight(row, glow, &clouds_row, k16, x, black_row);
#endif
    for (; x < x1; x++)
        row[x] = menu_background_pixel(black_row ? 0 : row[x], &clouds_row, 2 * x, (uint32_t)((glow[x] * k) >> 8));
}

// With no covers and no black rows, each pixel is read and only the black ones are filled.
void menu_background_draw(uint32_t* pixels, const uint8_t* trail, const menu_clouds_t* clouds, int32_t phase,
                          int32_t level)
{
    menu_background_draw_covered(pixels, trail, clouds, phase, level, nullptr, 0);
}

void menu_background_draw_covered(uint32_t* pixels, const uint8_t* trail, const menu_clouds_t* clouds, int32_t phase,
                                  int32_t level, const menu_cover_t* covers, int32_t cover_count)
{
    menu_background_draw_onto_black(pixels, trail, clouds, phase, level, covers, cover_count, 0);
}

// Pixels under a cover are not written at all, so something else must paint them. Rows above
// black_rows are treated as black whatever they hold, which overwrites any colour there outside
// the covers. Without prepared clouds the picture stays untouched.
void menu_background_draw_onto_black(uint32_t* pixels, const uint8_t* trail, const menu_clouds_t* clouds, int32_t phase,
                                     int32_t level, const menu_cover_t* covers, int32_t cover_count, int32_t black_rows)
{
    if (!menu_clouds_ready(clouds))
        return;
    // Rises fast and then flattens: level 0 gives 1, 128 gives 192 and 255 gives 255. A strength
    // of 1 still lights nothing, since (glow * 1) >> 8 is 0 for every byte.
    const int32_t k = 255 - (((255 - level) * (255 - level)) >> 8);
    for (int32_t y = 0; y < MENU_HEIGHT; y++) {
        // The covers on this row, left to right.
        menu_cover_t row_covers[MENU_BACKGROUND_MAX_COVERS];
        int32_t n = 0;
        for (int32_t i = 0; i < cover_count && n < MENU_BACKGROUND_MAX_COVERS; i++) {
            if (y < covers[i].y0 || y >= covers[i].y1 || covers[i].x0 >= covers[i].x1)
                continue;
            // Inserts the cover by its left edge, moving those further right up by one. Empty
            // covers were skipped above; once the row's list is full, further covers are ignored
            // and their pixels are drawn like the others.
            int32_t j = n++;
            for (; j > 0 && row_covers[j - 1].x0 > covers[i].x0; j--)
                row_covers[j] = row_covers[j - 1];
            row_covers[j] = covers[i];
        }
        // x is the first pixel not yet dealt with, and it only moves right, so covers may overlap
        // or lie inside each other. Covers 10..50 and 30..40 draw 0 to 9, move x to 50, change
        // nothing for the second, and leave the rest from 50 on to the last call.
        int32_t x = 0;
        for (int32_t i = 0; i < n; i++) {
            const int32_t from = row_covers[i].x0 < 0 ? 0 : row_covers[i].x0;
            if (from > x)
                menu_background_span(pixels, trail, clouds, phase, k, y, x, from < MENU_WIDTH ? from : MENU_WIDTH,
                                     y < black_rows);
            if (row_covers[i].x1 > x)
                x = row_covers[i].x1;
        }
        if (x < MENU_WIDTH)
            menu_background_span(pixels, trail, clouds, phase, k, y, x, MENU_WIDTH, y < black_rows);
    }
}
