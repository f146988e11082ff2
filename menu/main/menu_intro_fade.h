#pragma once
// The intro's fades on four cloud pixels at once, the same arithmetic as
// the per-channel tables (menu_intro_frame.cpp) in 16-bit lanes: the
// fade-in's first half as a high multiply, its second half as a sum of two
// products, then the fade-out's scaling.
#include <stdint.h>

#if defined(__SSE2__)
#include <emmintrin.h>

// A frame's fades, for menu_intro_fade4.
typedef struct menu_intro_fade_t {
    int32_t stage;   // 0 no fade-in, 1 its first half (swelling), 2 its second (settling)
    __m128i k;       // stage 1: k << 8 in every lane; stage 2: k and 255 - k in turn
    __m128i quarter; // stage 1: k >> 3; stage 2: 31
    bool dark;       // a fade-out scales by `out`
    __m128i out;
    __m128i alpha; // what stays of a cloud pixel's alpha byte
} menu_intro_fade_t;

// Whether the frame's fades fit the lanes (fade-in 0-255), and if so the
// record for them.
static inline bool menu_intro_fade_setup(menu_intro_fade_t* fade, int32_t fade_in, int32_t fade_out)
{
    if (fade_in < 0 || fade_in > 255)
        return false;
    fade->stage = fade_in == 0 ? 0 : fade_in > 127 ? 1 : 2;
    if (fade->stage == 1) {
        const int32_t k = 2 * (255 - fade_in);
        fade->k = _mm_set1_epi16((int16_t)(uint16_t)(k << 8));
        fade->quarter = _mm_set1_epi16((int16_t)(k >> 3));
    } else {
        const int32_t k = 2 * (127 - fade_in);
        fade->k = _mm_set1_epi32((int32_t)(((uint32_t)(255 - k) << 16) | (uint32_t)k));
        fade->quarter = _mm_set1_epi16(31);
    }
    fade->dark = fade_out < 255;
    fade->out = _mm_set1_epi16((int16_t)(fade_out > 0 ? fade_out : 0));
    fade->alpha = _mm_set1_epi32(fade_in == 0 ? (int32_t)0xFF000000u : 0);
    return true;
}

// Eight channel values (16-bit lanes), faded in and out.
static inline __m128i menu_intro_fade_lanes(__m128i v, const menu_intro_fade_t* fade)
{
    const __m128i full = _mm_set1_epi16(255);
    if (fade->stage != 0) {
        const __m128i swell = _mm_add_epi16(_mm_add_epi16(v, _mm_srli_epi16(v, 1)), fade->quarter); // < 414
        if (fade->stage == 1) {
            // (swell x k) >> 8 is the high half of swell x (k << 8).
            v = _mm_min_epi16(_mm_mulhi_epu16(swell, fade->k), full);
        } else {
            const __m128i low = _mm_madd_epi16(_mm_unpacklo_epi16(v, swell), fade->k);
            const __m128i high = _mm_madd_epi16(_mm_unpackhi_epi16(v, swell), fade->k);
            v = _mm_min_epi16(_mm_packs_epi32(_mm_srli_epi32(low, 8), _mm_srli_epi32(high, 8)), full);
        }
    }
    if (fade->dark)
        v = _mm_srli_epi16(_mm_mullo_epi16(v, fade->out), 8);
    return v;
}

// Four cloud pixels, faded: the colour bytes through the fades, the alpha
// byte kept or dropped.
static inline __m128i menu_intro_fade4(__m128i c, const menu_intro_fade_t* fade)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i low = menu_intro_fade_lanes(_mm_unpacklo_epi8(c, zero), fade);
    const __m128i high = menu_intro_fade_lanes(_mm_unpackhi_epi8(c, zero), fade);
    const __m128i colour = _mm_and_si128(_mm_packus_epi16(low, high), _mm_set1_epi32(0xFFFFFF));
    return _mm_or_si128(colour, _mm_and_si128(c, fade->alpha));
}
#endif
