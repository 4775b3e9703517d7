// The seedable generator and its range rules.
#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <vector>

#include "platform/core/Random.h"

using engine::Random;
using engine::Rng;

TEST(Random, SameSeedSameSequence) {
    Rng a(42), b(42), c(43);
    std::vector<std::uint32_t> sa, sb, sc;
    for (int i = 0; i < 64; ++i) {
        sa.push_back(a.NextU32());
        sb.push_back(b.NextU32());
        sc.push_back(c.NextU32());
    }
    EXPECT_EQ(sa, sb);
    EXPECT_NE(sa, sc);
    a.Seed(42);
    EXPECT_EQ(a.NextU32(), sa[0]) << "reseeding restarts the sequence";

    // Sixteen draws must give more than eight different values; a generator stuck at zero would
    // give one.
    Rng zero(0);
    std::set<std::uint32_t> distinct;
    for (int i = 0; i < 16; ++i) distinct.insert(zero.NextU32());
    EXPECT_GT(distinct.size(), 8u) << "seed 0 still gives a working generator";

    // InitState restarts the sequence behind both calls, so the replay has to make them in the
    // same order.
    Random::InitState(7);
    const float f1 = Random::value();
    const int i1 = Random::Range(0, 1000);
    Random::InitState(7);
    EXPECT_EQ(Random::value(), f1);
    EXPECT_EQ(Random::Range(0, 1000), i1);
}

TEST(Random, FloatRangeIsClosedAndCoversTheEnds) {
    EXPECT_EQ(Rng::UnitFromBits(0), 0.0f);
    EXPECT_EQ(Rng::UnitFromBits(0xFFFFFFFFu), 1.0f);
    // 0xFFFFFEFF lies 256 below the largest input and must already map below 1, so the closed
    // upper end stays a rare result.
    EXPECT_LT(Rng::UnitFromBits(0xFFFFFEFFu), 1.0f);
    struct Case {
        float a, b;
    };
    // The last pair tests coarse rounding: near 1e6 adjacent floats are 0.0625 apart, so a
    // tolerance of 0.0001 is met only if both ends are actually drawn.
    for (const Case c :
         {Case{0, 1}, Case{-3.5f, 2.25f}, Case{0.1f, 0.7f}, Case{5, -5}, Case{1e6f, 1e6f + 1}}) {
        const float lo = std::min(c.a, c.b), hi = std::max(c.a, c.b);
        // The ends themselves: the mapping gives exactly a at 0 and exactly b at 1.
        EXPECT_EQ(Rng::Lerp(c.a, c.b, 0.0f), c.a);
        EXPECT_EQ(Rng::Lerp(c.a, c.b, 1.0f), c.b);
        Rng r(11);
        float mn = hi, mx = lo;
        // Needs double: 200000 values near 1e6 add up to 2e11, where a float would lose the
        // fractions.
        double sum = 0;
        const int n = 200000;
        for (int i = 0; i < n; ++i) {
            const float v = r.Range(c.a, c.b);
            ASSERT_GE(v, lo);
            ASSERT_LE(v, hi);
            mn = std::min(mn, v);
            mx = std::max(mx, v);
            sum += v;
        }
        const float span = hi - lo;
        EXPECT_LT(mn - lo, span * 1e-4f);
        EXPECT_LT(hi - mx, span * 1e-4f);
        EXPECT_NEAR(sum / n, (lo + hi) / 2.0, span * 0.01);
    }
    Rng r(3);
    EXPECT_EQ(r.Range(2.5f, 2.5f), 2.5f);
}

TEST(Random, IntRangeRules) {
    struct Case {
        const char* name;
        int a, b;
        std::set<int> values;
    };
    // One rule covers the table: a can be drawn and b cannot, unless they are equal. Range(0, 3)
    // gives 0 to 2, Range(3, 0) gives 3 down to 1.
    const Case cases[] = {
        {"half-open", 0, 3, {0, 1, 2}},
        {"negative", -2, 1, {-2, -1, 0}},
        {"reversed: (b, a]", 3, 0, {1, 2, 3}},
        {"reversed negative", -1, -4, {-3, -2, -1}},
        {"equal ends", 5, 5, {5}},
        {"width one", 7, 8, {7}},
    };
    for (const Case& c : cases) {
        Rng r(99);
        std::set<int> seen;
        for (int i = 0; i < 2000; ++i) seen.insert(r.Range(c.a, c.b));
        EXPECT_EQ(seen, c.values) << c.name;
    }
    // The full int span does not overflow.
    Rng r(5);
    // INT_MAX - INT_MIN is 2^32 - 1, too wide for an int. Seeing both signs shows that the draws
    // are not confined to one half.
    bool negative = false, positive = false;
    for (int i = 0; i < 1000; ++i) {
        const int v = r.Range(INT_MIN, INT_MAX);
        EXPECT_LT(v, INT_MAX);
        negative |= v < 0;
        positive |= v > 0;
    }
    EXPECT_TRUE(negative && positive);
    for (int i = 0; i < 100; ++i) EXPECT_GT(r.Range(INT_MAX, INT_MIN), INT_MIN);
}

TEST(Random, IntRangeIsEven) {
    Rng r(2024);
    int counts[6] = {};
    const int n = 60000;
    for (int i = 0; i < n; ++i) ++counts[r.Range(0, 6)];
    // Each of the six values is expected 10000 times, give or take 1000. The standard deviation is
    // about 91, so an even generator passes with a wide margin.
    for (int k : counts) EXPECT_NEAR(k, n / 6, n / 60);
}
