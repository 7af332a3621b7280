#pragma once
#include <cstdint>

namespace eng {

// A small seeded generator (xoshiro128**). Our own range mapping keeps every platform on the
// same sequence, which the standard distributions do not promise.
class Rng {
public:
    explicit Rng(uint64_t seed = 1) { Seed(seed); }
    void Seed(uint64_t seed);
    uint32_t Next();
    int Range(int min, int maxExclusive);   // min when the range is empty
    float Range(float min, float maxInclusive);
    float Value01();

private:
    uint32_t s_[4];
};

// The game's random sources, both seeded by --seed; never from the clock. Range, Value and
// Shared draw from the gameplay stream (what the rules depend on); Cosmetic is a second
// stream for what the player only sees or hears, so a new effect never changes the game.
class Random {
public:
    static void Seed(uint64_t seed);
    static int Range(int min, int maxExclusive);
    static float Range(float min, float maxInclusive);
    static float Value();
    static Rng& Shared();
    static Rng& Cosmetic();
};

}  // namespace eng
