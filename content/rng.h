// Random numbers for every generator of the content (pictures, animations,
// music): one xorshift stream, seeded as each part needs, and one integer
// hash for values that must follow from an index alone (a star's place, a
// tile's delay), so a picture never depends on the order it was drawn in.
// Everything here is fixed arithmetic: the same seed gives the same files on
// every machine.
#pragma once
#include <stdint.h>

typedef struct rng_t {
    uint32_t s;
} rng_t;

// A stream that starts from `state` as given; zero, which xorshift would
// never leave, becomes 1.
static inline rng_t rng_from_state(uint32_t state)
{
    rng_t r = {state ? state : 1u};
    return r;
}
// A stream for a small seed: the golden-ratio multiply puts seeds 1, 2, 3
// far apart.
static inline rng_t rng_make(uint32_t seed)
{
    return rng_from_state(seed * 2654435761u + 0x9E3779B9u);
}
static inline uint32_t rng_next(rng_t* r)
{
    uint32_t x = r->s;
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    r->s = x;
    return x;
}
// The top 24 bits of a random word as a float in [0, 1).
static inline float rng_unit(uint32_t bits)
{
    return (bits >> 8) * (1.0f / 16777216.0f);
}
static inline float rng_float(rng_t* r)
{
    return rng_unit(rng_next(r));
}
static inline int rng_range(rng_t* r, int n)
{
    return n > 0 ? (int)(rng_next(r) % (uint32_t)n) : 0;
} // 0..n-1
static inline float rng_between(rng_t* r, float a, float b)
{
    return a + (b - a) * rng_float(r);
}

// A well-mixed 32-bit hash: neighbouring inputs give unrelated outputs.
static inline uint32_t hash_u32(uint32_t x)
{
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}
static inline float hash_unit(uint32_t x)
{
    return rng_unit(hash_u32(x));
} // [0, 1)
