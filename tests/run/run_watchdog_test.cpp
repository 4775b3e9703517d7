// The watchdog that ends runs which would never end on their own.
#include "run/RunWatchdog.h"

#include <gtest/gtest.h>

#include <limits>

namespace {
constexpr float kStep = 0.02f;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Steps the watchdog through `seconds` of a motion; returns the first verdict that is not Fine
// and when it came, or Fine.
struct Outcome {
    RunWatchdog::Verdict verdict = RunWatchdog::Verdict::Fine;
    float at = -1;
};
template <typename Motion>
Outcome Watch(RunWatchdog& w, float seconds, Motion motion) {
    for (float t = 0; t < seconds; t += kStep) {
        glm::vec3 p, v;
        motion(t, p, v);
        const auto verdict = w.Step(p, v, kStep);
        if (verdict != RunWatchdog::Verdict::Fine) return {verdict, t};
    }
    return {};
}
}  // namespace

TEST(RunWatchdog, EndsBrokenAndStalledRunsButNeverAFlight) {
    using V = RunWatchdog::Verdict;
    struct Case {
        const char* name;
        float seconds;
        void (*motion)(float t, glm::vec3& p, glm::vec3& v);
        V verdict;
        float atLeast, atMost;  // when the verdict comes
    };
    const Case cases[] = {
        {"a flight of ten minutes at 40 m/s", 600,
         [](float t, glm::vec3& p, glm::vec3& v) {
             p = {0, 5, 40 * t}, v = {0, 0, 40};
         },
         V::Fine, 0, 0},
        {"a slow creep of 0.1 m/s still moves on", 120,
         [](float t, glm::vec3& p, glm::vec3& v) {
             p = {0, 0, 0.1f * t}, v = {0, 0, 0.1f};
         },
         V::Fine, 0, 0},
        {"a rider stopped short of the jump line", 60,
         [](float t, glm::vec3& p, glm::vec3& v) {
             p = {0, 0, std::min(t, 3.0f) * 8}, v = {};
         },
         V::Stalled, 32.9f, 33.1f},
        {"an endless fall straight down", 120,
         [](float t, glm::vec3& p, glm::vec3& v) {
             p = {0, -50 * t, 200}, v = {0, -50, 0};
         },
         V::Stalled, 29.9f, 30.1f},
        {"a ragdoll rocking back and forth in place", 120,
         [](float t, glm::vec3& p, glm::vec3& v) {
             p = {0, 0, 300 + 0.4f * std::sin(t * 5)}, v = {0, 0, 2};
         },
         V::Stalled, 29.9f, 30.3f},
        {"a position that turns NaN", 20,
         [](float t, glm::vec3& p, glm::vec3& v) {
             p = {0, 0, t < 5 ? 10 * t : kNaN}, v = {0, 0, 10};
         },
         V::NotFinite, 4.9f, 5.1f},
        {"a velocity that turns infinite", 20,
         [](float t, glm::vec3& p, glm::vec3& v) {
             p = {0, 0, 10 * t}, v = {0, t < 2 ? 10 : kInf, 0};
         },
         V::NotFinite, 1.9f, 2.1f},
    };
    for (const Case& c : cases) {
        RunWatchdog w;
        const Outcome o = Watch(w, c.seconds, c.motion);
        EXPECT_EQ(o.verdict, c.verdict) << c.name;
        if (c.verdict != V::Fine) {
            EXPECT_GE(o.at, c.atLeast) << c.name;
            EXPECT_LE(o.at, c.atMost) << c.name;
        }
    }
}

TEST(RunWatchdog, KeepsTheLastFiniteDistanceAndStartsOverOnReset) {
    RunWatchdog w;
    w.Step({0, 0, 42}, {0, 0, 1}, kStep);
    EXPECT_EQ(w.Step({kNaN, 0, kNaN}, {}, kStep), RunWatchdog::Verdict::NotFinite);
    EXPECT_FLOAT_EQ(w.lastFiniteZ(), 42);

    // A stall is counted per run: a new run starts with a full 30 s.
    RunWatchdog s;
    for (float t = 0; t < 29; t += kStep) s.Step({0, 0, 5}, {}, kStep);
    s.Reset();
    for (float t = 0; t < 29; t += kStep) EXPECT_EQ(s.Step({0, 0, 5}, {}, kStep), RunWatchdog::Verdict::Fine);
}
