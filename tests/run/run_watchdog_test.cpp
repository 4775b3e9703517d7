// The watchdog that ends runs which would never end on their own.
#include "run/RunWatchdog.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/physics/Rigidbody.h"
#include "run/RunFixture.h"
#include "world/GameUI.h"

namespace {
// Checks the watchdog first alone, on computed motions, and then inside the run controller, on a
// real pelvis body. Alone, it is stepped with a position, a velocity and a fixed time step until
// it gives a verdict other than Fine. It keeps its progress between steps, so each motion needs a
// new watchdog or a Reset.
constexpr float kStep = 0.02f;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Steps the watchdog through `seconds` of a motion; returns the first verdict that is not Fine
// and when it came, or Fine.
struct Outcome {
    RunWatchdog::Verdict verdict = RunWatchdog::Verdict::Fine;
    float at = -1;
};
// The reported time is that of the sample that brought the verdict, counted from 0. It is summed
// in float steps of 0.02, so callers compare it with a range, not an exact value.
template <typename Motion>
Outcome Watch(RunWatchdog& w, float seconds, Motion motion) {
    for (float t = 0; t < seconds; t += kStep) {
        // Both start without a value to rely on, so a motion has to assign both on every call.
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
        // Read only when the expected verdict is not Fine; the Fine rows leave them at 0.
        float atLeast, atMost;  // when the verdict comes
    };
    // Progress means moving forward along z, not speed. The creep gains 3 m in 30 s and passes,
    // while the rocking ragdoll reports 2 m/s and still stalls. The fall keeps z at 200, so its 50
    // m/s downwards count for nothing. The stopped rider moves until t = 3 and stalls 30 s later,
    // at about 33.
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
    // The bad z must not replace the stored one, which is why the last finite distance is still
    // 42.
    EXPECT_EQ(w.Step({kNaN, 0, kNaN}, {}, kStep), RunWatchdog::Verdict::NotFinite);
    EXPECT_FLOAT_EQ(w.lastFiniteZ(), 42);

    // A stall is counted per run: a new run starts with a full 30 s.
    RunWatchdog s;
    // 29 s is just short of the limit. Without the Reset, the second loop would reach 30 s of
    // standing still after about one more second.
    for (float t = 0; t < 29; t += kStep) s.Step({0, 0, 5}, {}, kStep);
    s.Reset();
    for (float t = 0; t < 29; t += kStep) EXPECT_EQ(s.Step({0, 0, 5}, {}, kStep), RunWatchdog::Verdict::Fine);
}

// The watchdog at work in the run controller: an avatar that is only a pelvis body in space.
namespace {
class WatchedRun : public runtest::RunFixture {
protected:
    // The body is never marked as grounded, so the landing rule cannot end these runs and an end
    // must come from elsewhere. Gravity is off so that a stalled body really holds its place.
    void Build(float pelvisZ, glm::vec3 velocity) {
        BuildPelvisRun(pelvisZ);
        Avatar().m_isWaiting = false;
        Avatar().m_ragdollPelvis->isKinematic(false);
        Avatar().m_ragdollPelvis->useGravity(false);
        Avatar().m_ragdollPelvis->velocity(velocity);
    }
};
}  // namespace

TEST_F(WatchedRun, AStalledRunEndsWhereItIsAfterThirtySeconds) {
    struct Case {
        const char* name;
        float z;
        int score;
    };
    // Both places stall alike, but the score is the whole metres beyond the line: 20.5 gives 20,
    // and -3 gives 0 rather than a negative score.
    for (const Case c : {Case{"beyond the jump line", 20.5f, 20}, Case{"short of the jump line", -3, 0}}) {
        logs.clear();
        Stats::MaxFlyDistance(100);  // no record: the game over follows at once
        Build(c.z, {0, 0, 0});
        const int level = Stats::level();
        // Still running after 29 s and over within 2 s more, which encloses the 30 s limit.
        Frames(static_cast<int>(29.0f / runtest::kFrame));
        EXPECT_FALSE(Data::s_isGameOver) << c.name;
        EXPECT_TRUE(RunUntil([] { return Data::s_isGameOver; }, 2.0f)) << c.name;
        EXPECT_EQ(CountLogged("GAMOVER"), 1) << c.name;
        EXPECT_EQ(Stats::scores(), c.score) << c.name;
        EXPECT_EQ(Stats::level(), level + 1) << c.name;
        scene->ApplicationQuit();
        scene.reset();
    }
}

TEST_F(WatchedRun, ALongFastFlightIsNeverCut) {
    Build(5, {0, 0, 30});
    // Three times the stall limit: 90 s at 30 m/s from z = 5 reaches about 2705 m.
    Frames(static_cast<int>(90.0f / runtest::kFrame));
    EXPECT_FALSE(Data::s_isGameOver);
    EXPECT_GT(Data::s_playerPosition.z, 2000);
}

TEST_F(WatchedRun, ANonFiniteStateEndsTheRunAsACrashAtTheLastGoodDistance) {
    Stats::MaxFlyDistance(500);
    Build(40, {0, 0, 10});
    Frames(30);
    const float lastGood = Data::s_playerPosition.z;
    // Only the vertical velocity is broken. The 0.2 s allowed below is far too short for a stall,
    // so the end must come from the check for finite values.
    Avatar().m_ragdollPelvis->velocity({0, std::numeric_limits<float>::quiet_NaN(), 0});
    EXPECT_TRUE(RunUntil([] { return Data::s_isGameOver; }, 0.2f));
    EXPECT_TRUE(Avatar().m_isCrashed);
    EXPECT_EQ(CountLogged("GAMOVER"), 1);
    EXPECT_TRUE(std::isfinite(Data::s_discanceInAir));
    // One metre is a tenth of a second of flight at 10 m/s, which leaves room for the frames up to
    // the verdict.
    EXPECT_NEAR(Data::s_discanceInAir, lastGood, 1.0f);
    EXPECT_EQ(Stats::scores(), static_cast<int>(Data::s_discanceInAir));
    EXPECT_FLOAT_EQ(Stats::MaxFlyDistance(), 500) << "the record stays a number";
}
