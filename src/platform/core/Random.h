#pragma once
#include <cstdint>

namespace engine {

// A small seedable generator (xoshiro128**) with the engine's range rules:
// Range(float a, float b) is uniform in the closed range [a, b];
// Range(int a, int b) is in [a, b) for a < b, in (b, a] for b < a, and a when equal.
class Rng {
public:
    explicit Rng(std::uint64_t seed = 1) { Seed(seed); }
    void Seed(std::uint64_t seed);
    std::uint32_t NextU32();
    float value();  // [0, 1], both ends included
    float Range(float minInclusive, float maxInclusive);
    int Range(int minInclusive, int maxExclusive);

    // The steps behind value() and Range(float): 32 random bits to [0, 1], and a blend that
    // gives exactly a at t = 0 and exactly b at t = 1.
    static float UnitFromBits(std::uint32_t bits);
    static float Lerp(float a, float b, float t);

private:
    std::uint32_t s_[4]{};
};

// The process-wide generator every game-side random draw goes through.
class Random {
public:
    static void InitState(std::uint64_t seed) { rng().Seed(seed); }
    static float value() { return rng().value(); }
    static float Range(float a, float b) { return rng().Range(a, b); }
    static int Range(int a, int b) { return rng().Range(a, b); }
    static Rng& rng();
};

}  // namespace engine
