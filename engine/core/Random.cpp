/*
 * Produces repeatable random numbers from a seed. SplitMix spreads the 64-bit seed over the four
 * state words, Next steps them, and the range methods map its output. Two function-local
 * generators back Random, and every draw moves its stream on, so results depend on the order of
 * calls.
 */
#include "engine/core/Random.h"

namespace eng {
namespace {
// k must stay within 1 to 31, as a shift by 32 is undefined.
uint32_t Rotl(uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }
uint64_t SplitMix(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
}  // namespace

void Rng::Seed(uint64_t seed) {
    uint64_t x = seed;
    uint64_t a = SplitMix(x), b = SplitMix(x);
    s_[0] = static_cast<uint32_t>(a);
    s_[1] = static_cast<uint32_t>(a >> 32);
    s_[2] = static_cast<uint32_t>(b);
    s_[3] = static_cast<uint32_t>(b >> 32);
    // From an all-zero state Next would return 0 for ever.
    if ((s_[0] | s_[1] | s_[2] | s_[3]) == 0) s_[0] = 1;
}

uint32_t Rng::Next() {
    uint32_t result = Rotl(s_[1] * 5, 7) * 9;
    uint32_t t = s_[1] << 9;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = Rotl(s_[3], 11);
    return result;
}

int Rng::Range(int min, int maxExclusive) {
    // An empty range takes no draw, so the stream stays where it was.
    if (maxExclusive <= min) return min;
    // Widened first, since the span of two ints can overflow int. For 10 to 16 the span is 6, and
    // a draw of 0x80000000 gives 3, so 13.
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - min);
    // Multiply-shift keeps the bias below 2^-32 per draw without a rejection loop.
    uint64_t r = (static_cast<uint64_t>(Next()) * span) >> 32;
    return static_cast<int>(min + static_cast<int64_t>(r));
}

// The top 24 bits fit a float exactly; the largest, 16777215, gives 1, so both ends can occur.
float Rng::Value01() { return static_cast<float>(Next() >> 8) * (1.0f / 16777215.0f); }

float Rng::Range(float min, float maxInclusive) { return min + (maxInclusive - min) * Value01(); }

namespace {
Rng& SharedRng() {
    static Rng rng(1);
    return rng;
}
// A fixed offset keeps the second stream apart from the first for every seed.
constexpr uint64_t kCosmeticOffset = 0xC2B2AE3D27D4EB4Full;
Rng& CosmeticRng() {
    static Rng rng(1 ^ kCosmeticOffset);
    return rng;
}
}  // namespace

void Random::Seed(uint64_t seed) {
    SharedRng().Seed(seed);
    CosmeticRng().Seed(seed ^ kCosmeticOffset);
}
int Random::Range(int min, int maxExclusive) { return SharedRng().Range(min, maxExclusive); }
float Random::Range(float min, float maxInclusive) { return SharedRng().Range(min, maxInclusive); }
float Random::Value() { return SharedRng().Value01(); }
Rng& Random::Shared() { return SharedRng(); }
Rng& Random::Cosmetic() { return CosmeticRng(); }

}  // namespace eng
