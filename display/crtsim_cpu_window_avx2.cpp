// The CPU window pass eight pixels at a time, compiled for AVX2 and FMA and
// used only where the processor has both (crtsim_cpu_window_t.avx2).
#include <immintrin.h>
#include <string.h>

#include "display/crtsim_cpu_window.h"
#include "display/crtsim_cpu_window_lanes.h"

namespace {

// Eight lanes of AVX2 for crtsim_cpu_window_lanes.h.
struct crtsim_window_avx2_t {
    // Same names and meanings as the four-lane struct, so that one row template serves both.
    typedef __m256 f;
    typedef __m256i i;
    enum { lanes = 8 };
    static f set(float x)
    {
        return _mm256_set1_ps(x);
    }
    static i set_int(int32_t x)
    {
        return _mm256_set1_epi32(x);
    }
    static f add(f a, f b)
    {
        return _mm256_add_ps(a, b);
    }
    static f sub(f a, f b)
    {
        return _mm256_sub_ps(a, b);
    }
    // Product and sum are rounded once. The instruction belongs to FMA, not AVX2, which is why
    // resize tests for both.
    static f madd(f a, f b, f c)
    {
        return _mm256_fmadd_ps(a, b, c);
    }
    static f mul(f a, f b)
    {
        return _mm256_mul_ps(a, b);
    }
    static f div(f a, f b)
    {
        return _mm256_div_ps(a, b);
    }
    // As in the four-lane version, a NaN in either operand gives the second one, here and in max.
    static f min(f a, f b)
    {
        return _mm256_min_ps(a, b);
    }
    static f max(f a, f b)
    {
        return _mm256_max_ps(a, b);
    }
    static bool any_nonzero(f a)
    {
        // The unordered comparison counts NaN as nonzero, to agree with the four-lane test.
        return _mm256_movemask_ps(_mm256_cmp_ps(a, _mm256_setzero_ps(), _CMP_NEQ_UQ)) != 0;
    }
    static f to_float(i a)
    {
        return _mm256_cvtepi32_ps(a);
    }
    static i truncate(f a)
    {
        return _mm256_cvttps_epi32(a);
    }
    static i bits_and(i a, i b)
    {
        return _mm256_and_si256(a, b);
    }
    static i bits_or(i a, i b)
    {
        return _mm256_or_si256(a, b);
    }
    template <int K> static i shift_right(i a)
    {
        return _mm256_srli_epi32(a, K);
    }
    // Byte K of each lane: one shuffle for the middle ones.
    template <int K> static i byte(i a)
    {
        if (K == 0)
            return _mm256_and_si256(a, _mm256_set1_epi32(0xFF));
        if (K == 3)
            return _mm256_srli_epi32(a, 24);
        // An index with its top bit set yields a zero byte, so a lane gets byte K and three zeros.
        // The shuffle stays within 128-bit halves, so the sixteen indices are given twice. With K
        // = 1, the first lane takes byte 1 and the second byte 5.
        const char z = (char)0x80;
        return _mm256_shuffle_epi8(a, _mm256_setr_epi8(K, z, z, z, 4 + K, z, z, z, 8 + K, z, z, z, 12 + K, z, z, z, K,
                                                       z, z, z, 4 + K, z, z, z, 8 + K, z, z, z, 12 + K, z, z, z));
    }
    template <int K> static i shift_left(i a)
    {
        return _mm256_slli_epi32(a, K);
    }
    static f load(const float* p)
    {
        return _mm256_loadu_ps(p);
    }
    static i load_int(const void* p)
    {
        return _mm256_loadu_si256((const __m256i*)p);
    }
    static void store_int(void* p, i a)
    {
        _mm256_storeu_si256((__m256i*)p, a);
    }
    static i fractions(const uint16_t* p)
    {
        // Loads exactly sixteen bytes, eight values, and widens them with zeros.
        return _mm256_cvtepu16_epi32(_mm_loadu_si128((const __m128i*)p));
    }
    // As the four-lane path converts them.
    static f halves(const uint16_t* p)
    {
        const i h = fractions(p);
        const i magnitude = _mm256_slli_epi32(_mm256_and_si256(h, _mm256_set1_epi32(0x7FFF)), 13);
        const i sign = _mm256_slli_epi32(_mm256_and_si256(h, _mm256_set1_epi32(0x8000)), 16);
        return _mm256_or_ps(_mm256_mul_ps(_mm256_castsi256_ps(magnitude), _mm256_set1_ps(0x1p112f)),
                            _mm256_castsi256_ps(sign));
    }
    static i gather(const uint8_t* texels, i index, int32_t offset)
    {
        // The scale of 4 turns texel numbers into byte offsets.
        return _mm256_i32gather_epi32((const int*)texels, _mm256_add_epi32(index, _mm256_set1_epi32(offset)), 4);
    }
    // The texels at index plus offset and the ones right of them, as four
    // pairs and four pairs: half the elements to gather.
    static void gather_pair(const uint8_t* texels, i index, int32_t offset, i* left, i* right)
    {
        const i at = _mm256_add_epi32(index, _mm256_set1_epi32(offset));
        // Eight-byte elements at a scale of four bytes, so a pair can start at any texel, but the
        // texel right of the index must be in the buffer as well. One register holds four pairs,
        // hence the lower four indices here and the upper four next.
        const __m256 low =
            _mm256_castsi256_ps(_mm256_i32gather_epi64((const long long*)texels, _mm256_castsi256_si128(at), 4));
        // The shuffles work within 128-bit halves too, which mixes the order; 0xD8 then swaps the
        // middle two 64-bit quarters and brings the lanes back to 0 to 7.
        const __m256 high =
            _mm256_castsi256_ps(_mm256_i32gather_epi64((const long long*)texels, _mm256_extracti128_si256(at, 1), 4));
        // Lanes come out as pixels 0 1 4 5 2 3 6 7.
        *left = _mm256_permute4x64_epi64(_mm256_castps_si256(_mm256_shuffle_ps(low, high, 0x88)), 0xD8);
        *right = _mm256_permute4x64_epi64(_mm256_castps_si256(_mm256_shuffle_ps(low, high, 0xDD)), 0xD8);
    }
};

} // namespace

// Callers must have checked window->avx2, as crtsim_window_band does, because a processor without
// these instructions would fault on them. The tables and the ringed blur have to be ready by then,
// as window is const here.
void crtsim_cpu_window_rows_avx2(const crtsim_cpu_window_t* window, const crtsim_cpu_passes_t* passes,
                                 const crtsim_window_frame_t* frame, int32_t first, int32_t end)
{
    crtsim_window_rows_lanes<crtsim_window_avx2_t>(window, passes, frame, first, end);
}
