#include "platform/core/Random.h"

namespace engine {
namespace {
std::uint64_t SplitMix(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
std::uint32_t Rotl(std::uint32_t x, int k) {
    return (x << k) | (x >> (32 - k));
}
}  // namespace

void Rng::Seed(std::uint64_t seed) {
    std::uint64_t x = seed;
    for (int i = 0; i < 4; i += 2) {
        const std::uint64_t v = SplitMix(x);
        s_[i] = static_cast<std::uint32_t>(v);
        s_[i + 1] = static_cast<std::uint32_t>(v >> 32);
    }
    if ((s_[0] | s_[1] | s_[2] | s_[3]) == 0) s_[0] = 1;
}

std::uint32_t Rng::NextU32() {
    const std::uint32_t result = Rotl(s_[1] * 5, 7) * 9;
    const std::uint32_t t = s_[1] << 9;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = Rotl(s_[3], 11);
    return result;
}

float Rng::UnitFromBits(std::uint32_t bits) {
    // 24 bits over 2^24 - 1 steps, so both 0 and 1 can come out.
    return static_cast<float>(bits >> 8) / 16777215.0f;
}

float Rng::value() {
    return UnitFromBits(NextU32());
}

float Rng::Lerp(float a, float b, float t) {
    // a + (b - a) * t can miss b at t = 1 by a rounding step, which would make the upper end
    // unreachable; blending from both ends keeps both exact.
    if (t >= 1.0f) return b;
    const float r = t <= 0.5f ? a + (b - a) * t : b - (b - a) * (1.0f - t);
    // Guard against rounding just outside the closed range.
    const float lo = a < b ? a : b, hi = a < b ? b : a;
    return r < lo ? lo : (r > hi ? hi : r);
}

float Rng::Range(float a, float b) {
    return Lerp(a, b, value());
}

int Rng::Range(int a, int b) {
    if (a == b) return a;
    if (a < b) {
        const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(b) - a);
        return static_cast<int>(a + static_cast<std::int64_t>(NextU32() % span));
    }
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(a) - b);
    return static_cast<int>(b + 1 + static_cast<std::int64_t>(NextU32() % span));
}

Rng& Random::rng() {
    static Rng r(0x5EED);
    return r;
}

}  // namespace engine
