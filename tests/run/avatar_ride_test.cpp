// The avatar on the real scene: touch windows, the ride, the launch zones, the launch and the
// flight, crashes. The ramp zone is timed for a ride that starts with a tap at 0.5 s: the
// early launch zone is entered at about 3.15 s, the perfect one at 3.47 s, the late one at
// 3.75 s, the obstacle at 4.08 s.
#include <cmath>

#include "content/Tuning.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Text.h"
#include "run/RunFixture.h"
#include "run/StartZoneJumpFactor.h"
#include "ui/UIProc.h"
#include "ui/WndGameOver.h"
#include "world/LevelController.h"

namespace runtest {
namespace {

// Plays the complete game scene through simulated touches and checks how a ride develops from the
// starting tap to a launch, a crash or a landing. StartRide builds the scene and makes the
// starting tap, and Until and TapAt then move to a chosen game time. From there a test reads the
// avatar, the statics in Data, the Stats totals or the log. Some tests write a timer, factor or
// road state directly to reach a boundary without waiting for it. The times given in the tests
// depend on StartRide tapping at 0.5 s.
class AvatarRide : public RunFixture {
protected:
    // Passing false leaves the tutorial running, which changes how an early tap is judged. The
    // small tolerance keeps rounding in the summed frame times from costing an extra frame.
    void StartRide(bool tutorialPassed = true) {
        BuildGame(false, tutorialPassed);
        RunUntil([] { return engine::Time::unscaledTime >= 0.5f - 1e-4f; }, 1);
        Tap();
    }
    // Runs until the game clock reads `t` seconds (frames are 1/60 s).
    void Until(float t) {
        // The limit of t + 1 seconds is counted from now, so it is long enough even from time
        // zero. If `t` has already passed, no frame runs.
        RunUntil([t] { return engine::Time::time >= t - 1e-4f; }, t + 1);
    }
    void TapAt(float t) {
        Until(t);
        Tap();
    }
};

// One second tap and its expected outcome.
struct TouchCase {
    const char* name;
    float at;          // game time of the second tap
    bool tutorial;     // the tutorial is still running
    bool crashed;      // the tap crashed the avatar at once (early jump)
    float jumpFactor;  // factor of the launch it gave, 0 = no launch
};
void PrintTo(const TouchCase& c, std::ostream* os) {
    *os << c.name;
}

class TouchWindows : public AvatarRide, public ::testing::WithParamInterface<TouchCase> {};

// The ride clock runs about 0.5 s behind game time. A tap at 1.5 s falls near 1.0 on it, before
// the 1.8 mark, and is ignored. One at 2.6 s falls near 2.1, past the mark but before the zones,
// and crashes unless the tutorial is running. Taps at 3.3, 3.6 and 3.9 s fall in the early,
// perfect and late zones and launch with that zone's factor.
TEST_P(TouchWindows, EachTapIsJudgedByTheStartRideClockAndTheZone) {
    const TouchCase& c = GetParam();
    StartRide(!c.tutorial);
    TapAt(c.at);
    // An extra frame after the press and release, so that a physics step has had time to act on
    // the touch.
    Frame();
    EXPECT_EQ(Avatar().m_isCrashed, c.crashed);
    EXPECT_EQ(Avatar().m_isRocketLaunchUsed, c.jumpFactor != 0);
    if (c.jumpFactor != 0) {
        EXPECT_FLOAT_EQ(Avatar().m_jumpFactor, c.jumpFactor);
    }
    if (c.crashed) {
        EXPECT_EQ(Avatar().m_jumpState, -1);
        EXPECT_FALSE(Avatar().m_isOnBike);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TouchWindows,
    ::testing::Values(TouchCase{"first_seconds_ignored", 1.5f, false, false, 0},
                      TouchCase{"before_the_zones_crashes", 2.6f, false, true, 0},
                      TouchCase{"tutorial_forgives_early", 2.6f, true, false, 0},
                      TouchCase{"early_zone", 3.3f, false, false, tuning::kLaunchZones[0].factor},
                      TouchCase{"perfect_zone", 3.6f, false, false, 1},
                      TouchCase{"late_zone", 3.9f, false, false, tuning::kLaunchZones[2].factor}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AvatarRide, AnIgnoredTouchLeavesTheNextOneToBeJudgedOnItsOwn) {
    StartRide();
    // Near 0.5 on the ride clock, so it is ignored. If it were remembered, it could spoil the good
    // tap that follows.
    TapAt(1.0f);
    TapAt(3.6f);
    Frame();
    EXPECT_TRUE(Avatar().m_isRocketLaunchUsed);
    EXPECT_FLOAT_EQ(Avatar().m_jumpFactor, 1);
}

TEST_F(AvatarRide, EarlyJumpCrashesScoresZeroAndStillCountsTheRun) {
    StartRide();
    TapAt(2.6f);
    ASSERT_TRUE(RunUntil([] { return Data::s_isGameOver; }, 2));
    EXPECT_EQ(Stats::scores(), 0);
    // The crashed run scores nothing but still moves the level on to 2.
    EXPECT_EQ(Stats::level(), 2);
    // The fall and the removal of the riding body follow the game over with a delay, so about 0.7
    // s of frames run before they are checked.
    Frames(static_cast<int>(0.7f / kFrame));
    EXPECT_TRUE(Logged("EarlyJumpToRagdoll"));
    EXPECT_FALSE(Avatar().m_PlayerRigidbody) << "the riding body goes with the fall";
}

TEST_F(AvatarRide, NoTapRidesIntoTheObstacle) {
    StartRide();
    ASSERT_TRUE(RunUntil([] { return PlayerController::Instance->m_isCrashed; }, 6));
    // The obstacle is reached at about 4.08 s, or 3.58 on the ride clock, so it ends the ride
    // before the launch window closes at 3.8.
    EXPECT_LT(Avatar().m_readyForJumpTimer, 3.8f);
    EXPECT_EQ(Avatar().m_jumpState, -1);
    EXPECT_TRUE(RunUntil([] { return Data::s_isGameOver; }, 1));
    EXPECT_EQ(Stats::scores(), 0);
}

TEST_F(AvatarRide, TheStartRideClockOpensTheWindowsStrictly) {
    StartRide();
    Until(1.5f);
    // The clock adds one step before the touch is judged; land it exactly on 1.8.
    float before = 1.8f - engine::Time::fixedDeltaTime;
    while (before + engine::Time::fixedDeltaTime > 1.8f) before = std::nextafter(before, 0.0f);
    while (before + engine::Time::fixedDeltaTime < 1.8f) before = std::nextafter(before, 2.0f);
    // Subtracting the step and adding it again can miss 1.8 by a rounding error, so the loops
    // above move the start value by one float at a time until the sum is exact. Without that, the
    // test would land beside the boundary.
    ASSERT_EQ(before + engine::Time::fixedDeltaTime, 1.8f);
    Avatar().m_readyForJumpTimer = before;
    Tap();
    EXPECT_FALSE(Avatar().m_isCrashed) << "a touch at exactly 1.8 s is not an early jump";

    Until(3.3f);  // in the ready state
    // The second half is about the closing edge of the launch window, so the rider must already be
    // in the ready state. Otherwise a missing launch would prove nothing about the clock.
    ASSERT_EQ(Avatar().m_jumpState, 1);
    before = 3.8f - engine::Time::fixedDeltaTime;
    while (before + engine::Time::fixedDeltaTime > 3.8f) before = std::nextafter(before, 0.0f);
    while (before + engine::Time::fixedDeltaTime < 3.8f) before = std::nextafter(before, 4.0f);
    Avatar().m_readyForJumpTimer = before;
    Tap();
    EXPECT_FALSE(Avatar().m_isRocketLaunchUsed) << "a touch at exactly 3.8 s does not launch";
}

// The speed factor stays 0 for the first 0.2 s of the ride clock and then rises to about 1, where
// the bike moves at about 8 units per second.
TEST_F(AvatarRide, SpeedFactorWaitsThenRisesToEightUnitsPerSecond) {
    StartRide();
    float last = 0;
    bool sawRise = false;
    while (engine::Time::time < 2.2f) {
        Frame();
        const PlayerController& p = Avatar();
        if (p.m_readyForJumpTimer <= 0.2f + 1e-4f) {
            EXPECT_EQ(p.m_speedUpSpeed, 0);
        }
        if (p.m_speedUpSpeed > last) sawRise = true;
        // The factor may pass 1 by a single step at 1.25 per second, which is 0.025 for a step of
        // 0.02 s.
        EXPECT_LE(p.m_speedUpSpeed, 1 + 1.25f * engine::Time::fixedDeltaTime);
        last = p.m_speedUpSpeed;
    }
    EXPECT_TRUE(sawRise);
    EXPECT_GE(last, 1);
    EXPECT_NEAR(glm::length(Avatar().m_PlayerRigidbody->velocity()), 8, 0.3f);
}

TEST_F(AvatarRide, ReadyZoneWithoutALaunchZoneLeavesTheStateAtRiding) {
    StartRide();
    // Well before the first launch zone at about 3.15 s, so no zone has supplied a jump factor
    // yet.
    Until(2.0f);
    engine::GameObject* ready = scene->Find("ReadyZone");
    ASSERT_NE(ready, nullptr);
    Avatar().GetCollide(ready, true, &Avatar().gameObject(), "TRIGGER");
    EXPECT_EQ(Avatar().m_jumpState, 2);
    // Stands in for having passed a launch zone. With it set, entering the ReadyZone moves the
    // state from 2 to 1.
    Data::s_firstJumpFactor = 0.5f;
    Avatar().GetCollide(ready, false, &Avatar().gameObject(), "TRIGGER");
    EXPECT_EQ(Avatar().m_jumpState, 2) << "a leave event does nothing";
    Avatar().GetCollide(ready, true, &Avatar().gameObject(), "TRIGGER");
    EXPECT_EQ(Avatar().m_jumpState, 1);
}

// After a launch in the early zone the avatar still passes the perfect and late ones. By 4.2 s
// both are behind it, and the factor must still be the early zone's.
TEST_F(AvatarRide, LaunchZonesAfterTheLaunchDoNotChangeTheFactor) {
    StartRide();
    TapAt(3.3f);
    RunUntil([] { return engine::Time::time > 4.2f; }, 2);
    EXPECT_FLOAT_EQ(Data::s_firstJumpFactor, tuning::kLaunchZones[0].factor);
}

TEST_F(AvatarRide, AutoplayJumpsOnlyInThePerfectZone) {
    // The ride is not started with StartRide, since autoplay has to drive it without any tap from
    // the test.
    BuildGame(true);
    Frames(2);
    // Make the perfect zone merely good: the bot then never jumps and rides into the obstacle.
    for (auto* zone : scene->FindObjectOfType<LevelController>()
                          ->m_jumpZone->GetComponentsInChildren<StartZoneJumpFactor>())
        if (zone->m_jumpFactor == 1) zone->m_jumpFactor = 0.9f;
    ASSERT_TRUE(RunUntil([] { return Data::s_isGameOver; }, 10));
    EXPECT_FALSE(Avatar().m_isRocketLaunchUsed);
    EXPECT_TRUE(Avatar().m_isCrashed);
}

TEST_F(AvatarRide, AWeakZoneHalvesTheBoost) {
    StartRide();
    Until(3.3f);
    ASSERT_EQ(Avatar().m_jumpState, 1);
    GameManager& gm = Manager();
    // Puts the launch timer and state back before the throttle call, so that both measurements
    // start from the same first step. Otherwise the second call would carry on from the first
    // one's timer.
    auto boostAfterFirstStep = [&](float f) {
        PlayerController& p = Avatar();
        p.m_rltFirstRun = false;
        p.m_rltTimer = 0;
        p.m_roadState = 0;
        p.RocketLaunchThrottle(gm.m_jetFlyUpTime, gm.m_jetFlyUpVector, f);
        return glm::length(p.m_PlayerRigidbody->velocity());
    };
    const float vz = gm.m_jetFlyUpVector.z;
    // After one 0.02 s step the fraction is 0.78 / 0.8 = 0.975, so the boost is close to its full
    // 25. With a vz of 5, for example, it would be 5 + 20 * 0.975 = 24.5, and a factor of 0.5
    // would give 12.25.
    const float s = vz + (25 - vz) * std::min(std::abs(0.02f - 0.8f) / 0.8f, 1.0f);
    EXPECT_NEAR(boostAfterFirstStep(1), s, 1e-3);
    EXPECT_NEAR(boostAfterFirstStep(0.5f), 0.5f * s, 1e-3);
    // From 0.8 s on the climb velocity, scaled the same way.
    Avatar().m_rltTimer = 0.9f;
    Avatar().RocketLaunchThrottle(gm.m_jetFlyUpTime, gm.m_jetFlyUpVector, 0.5f);
    EXPECT_NEAR(glm::length(Avatar().m_PlayerRigidbody->velocity() - 0.5f * gm.m_jetFlyUpVector), 0, 1e-3);
}

TEST_F(AvatarRide, HoldingThroughTheJumpEndsTheUpFlightAboutASecondLater) {
    StartRide();
    Until(3.6f);
    // The finger is not lifted again. Holding is what separates this flight from one started with
    // Tap().
    Touch(true);
    ASSERT_TRUE(RunUntil([this] { return Avatar().m_isRocketLaunchUsed; }, 0.1f));
    const float jumpedAt = engine::Time::time;
    ASSERT_TRUE(RunUntil([this] { return Logged("SKIP UP FLY"); }, 3));
    EXPECT_NEAR(engine::Time::time - jumpedAt, 1.0f, 0.1f);
    EXPECT_FALSE(Avatar().m_isOnUpFly);
    // Three frames last 0.05 s, enough for two steps of 0.02 s.
    Frames(3);
    EXPECT_FALSE(Avatar().m_rltInUse) << "the launch ends within the next two steps";
}

TEST_F(AvatarRide, ReleasingBeforeTheLaunchEndsAsksForTheHoldHintEvenWithoutTheTutorial) {
    StartRide();
    // TapAt lifts the finger one frame after pressing it, so it is already up when the launch
    // ends.
    TapAt(3.6f);
    ASSERT_FALSE(Manager().m_isTutorial);
    ASSERT_TRUE(RunUntil([this] { return !Avatar().m_rltInUse; }, 3));
    EXPECT_EQ(Manager().m_tutorialState, 2);
    EXPECT_FALSE(Manager().m_isTutorialOpen) << "only an active tutorial shows the hint";
}

TEST_F(AvatarRide, AnEmptyTankIsThrownOffOnTheNextTouchNotBefore) {
    StartRide();
    TapAt(3.6f);
    // The touch below must reach a flying avatar that accepts taps, so both the launch and the tap
    // block have to be over first.
    ASSERT_TRUE(RunUntil([this] { return !Avatar().m_rltInUse && !Avatar().m_tapIsBlocked; }, 3));
    // Empties the tank. The ten frames that follow show that this alone does not throw the jetpack
    // off.
    Manager().m_jetFlyForwardTimer = 0;
    Frames(10);
    EXPECT_FALSE(Avatar().IsJetPackDetached());
    Touch(true);
    Frames(2);
    EXPECT_TRUE(Avatar().IsJetPackDetached());
}

TEST_F(AvatarRide, RidingPastTheEndIsACrashAsARagdoll) {
    StartRide();
    Until(2.0f);
    // Road state 3 means that the road has ended. Setting it directly saves riding that far.
    Avatar().SetRoadState(3);
    Frames(2);
    EXPECT_TRUE(Avatar().m_isCrashed);
    EXPECT_FALSE(Avatar().m_ragdollPelvis->isKinematic());
    // The crash and the ragdoll show within two frames, while detaching the bike and removing the
    // riding body take a little longer.
    Frames(10);
    EXPECT_TRUE(Logged("BikeDetach"));
    EXPECT_FALSE(Avatar().m_PlayerRigidbody);
}

TEST_F(AvatarRide, APerfectFlightLandsRaisesDustAndEndsTheRun) {
    StartRide();
    Until(3.6f);
    Touch(true);  // jump and hold
    ASSERT_TRUE(RunUntil([] { return Data::s_isGrounded; }, 15));
    EXPECT_GT(Data::s_discanceInAir, 20);
    EXPECT_TRUE(Avatar().IsJetPackDetached());
    // Gives the landing a few frames to create its dust objects, which are counted below by name
    // among the children of the level's game root.
    Frames(3);
    auto dust = [this] {
        int n = 0;
        engine::GameObject* root = LevelController::Instance->m_game.get();
        for (int i = 0; i < root->transform().childCount(); ++i)
            n += root->transform().GetChild(i)->gameObject().name() == "DropSmoke";
        return n;
    };
    EXPECT_GT(dust(), 0);
    // The run ends some time after the landing, and the score and level are read once that has
    // been logged.
    ASSERT_TRUE(RunUntil([this] { return Logged("GAMOVER"); }, 10));
    EXPECT_GT(Stats::scores(), 20);
    EXPECT_EQ(Stats::level(), 2);
}

// A crash ends the run at once, but its result window waits so the crash is seen, and says why
// the run ended; a landing says nothing of the kind.
TEST_F(AvatarRide, ACrashIsSeenForAMomentAndTheResultSaysWhy) {
    struct Case {
        const char* name;
        float tapAt;  // 0 = no second tap: the bike rides into the ramp's obstacle
        const char* reason;
    };
    // One run taps at 2.6 s, before the launch zones. The other never taps again and meets the
    // obstacle at about 4.08 s, which the 6 s limit below leaves room for.
    for (const Case& c : {Case{"too early", 2.6f, WndGameOver::kTooEarly},
                          Case{"no jump at the ramp", 0, WndGameOver::kMissedTheRamp}}) {
        SCOPED_TRACE(c.name);
        StartRide();
        if (c.tapAt > 0) TapAt(c.tapAt);
        ASSERT_TRUE(RunUntil([] { return Data::s_isGameOver; }, 6));
        // The window belongs to this run's scene, so it is looked up again in each pass and not
        // used after the reset below.
        const WndGameOver& window = *UIProc::Instance->m_wndGameOver;
        // The window is still hidden about 1 s after the game over and must appear within the
        // following second.
        Frames(static_cast<int>(1.0f / kFrame));
        EXPECT_FALSE(window.IsVisible()) << "shown before the crash could be seen";
        ASSERT_TRUE(RunUntil([&] { return window.IsVisible(); }, 1));
        EXPECT_EQ(window.m_txtReason->text(), c.reason);
        // Shuts the scene down in the same order as TearDown, so that the next pass builds its
        // game with the previous one gone. After the last pass TearDown finds no scene and skips
        // this step.
        scene->ApplicationQuit();
        scene.reset();
    }
}

}  // namespace
}  // namespace runtest
