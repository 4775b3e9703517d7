// The run controller: touch routing, run supervision, results, the tutorial, upgrades of the
// flight values, pause and offline earnings.
#include <cmath>

#include "platform/physics/Rigidbody.h"
#include "run/RunFixture.h"
#include "ui/UIProc.h"
#include "world/GameUI.h"

namespace runtest {
namespace {

// Game, GameManager and Data, and an avatar that is only a pelvis body floating in space.
class RunController : public RunFixture {
protected:
    // The jump line is at z = 0, so the default puts the pelvis 5 m beyond it.
    void Build(float pelvisZ = 5) { BuildPelvisRun(pelvisZ); }
    // Clears the waiting flag directly, without a touch, so that measuring starts while the input
    // state stays as the test left it.
    void SetOff() { Avatar().m_isWaiting = false; }
    // The body must stop being kinematic before a velocity can move it. Gravity is off so that no
    // fall adds to the speed under test, which the landing cases compare with a narrow limit.
    void PelvisVelocity(glm::vec3 v) {
        Avatar().m_ragdollPelvis->isKinematic(false);
        Avatar().m_ragdollPelvis->useGravity(false);
        Avatar().m_ragdollPelvis->velocity(v);
    }
};

TEST_F(RunController, ReleaseOnlyLiftsTheFinger) {
    Build();
    Game::Instance->onClick(true);
    EXPECT_TRUE(Game::Instance->m_isPressed);
    EXPECT_TRUE(Data::s_isButtonPressed);
    // Cleared by hand, so that the last check shows the release does not set the flag again.
    Data::s_isButtonPressed = false;
    Game::Instance->onClick(false);
    EXPECT_FALSE(Game::Instance->m_isPressed);
    EXPECT_FALSE(Data::s_isButtonPressed);
}

TEST_F(RunController, TouchWhileTheWorkshopIsOpenOnlyClosesIt) {
    Build();
    // The window state is a plain static flag, so no window has to exist for the touch routing to
    // see it as open.
    WndMerge::_state = true;
    Game::Instance->onClick(true);
    EXPECT_TRUE(Game::Instance->m_isPressed);
    EXPECT_FALSE(Data::s_isButtonPressed);
    // A touch that leaked through would set the avatar off during these frames, not in the call
    // itself.
    Frames(30);
    EXPECT_TRUE(Avatar().m_isWaiting);
}

TEST_F(RunController, RestartResetsTheRunStateAndLogs) {
    Build();
    Data::s_isGameOver = true;
    Data::s_firstJumpFactor = 0.7f;
    Data::s_playerPosition = {1, 2, 3};
    // Drops the lines logged while building, so that "RESTART" can only come from the call below.
    logs.clear();
    Game::Instance->Restart();
    EXPECT_FALSE(Data::s_isGameOver);
    EXPECT_EQ(Data::s_firstJumpFactor, 0);
    // -1 means that nothing has been measured yet, which differs from a measured distance of 0.
    EXPECT_EQ(Data::s_discanceInAir, -1);
    EXPECT_EQ(Data::s_playerPosition, glm::vec3(0));
    EXPECT_TRUE(Logged("RESTART"));
}

TEST_F(RunController, NothingIsMeasuredBeforeTheAvatarSetsOff) {
    Build(40);
    Frames(5);
    EXPECT_EQ(Data::s_discanceInAir, -1);
    // From here on the distance is the pelvis's z beyond the jump line, so the resting body at 40
    // reads as 40 m.
    SetOff();
    Frames(2);
    EXPECT_NEAR(Data::s_discanceInAir, 40, 1e-3);
}

struct LandingCase {
    const char* name;
    float record;   // stored best distance before the landing
    float pelvisZ;  // distance flown (the jump line is at 0)
    float vz;       // pelvis forward speed
    bool grounded;
    bool overAtOnce;   // the run is over in the same step
    bool gameOverNow;  // GameOver ran at once (no celebration delay)
};
void PrintTo(const LandingCase& c, std::ostream* os) {
    *os << c.name;
}

class Landing : public RunController, public ::testing::WithParamInterface<LandingCase> {};

// A run can be over before GameOver has run. With a record of 10, a landing at 20 m sets the
// game-over flag in this step, but the log line and the level wait for the celebration. With a
// record of 20 the same landing is no record, so everything happens at once.
TEST_P(Landing, EndsTheRunOnlyWhenGroundedSlowAndBeyondOneMetre) {
    const LandingCase& c = GetParam();
    Stats::MaxFlyDistance(c.record);
    Build(c.pelvisZ);
    SetOff();
    PelvisVelocity({0, 0, c.vz});
    Data::s_isGrounded = c.grounded;
    const int level = Stats::level();
    Frame();
    EXPECT_EQ(Data::s_isGameOver, c.overAtOnce);
    EXPECT_EQ(Logged("GAMOVER"), c.gameOverNow);
    // The level rises with GameOver, not with the flag, so a delayed record still shows the old
    // level here.
    EXPECT_EQ(Stats::level(), c.gameOverNow ? level + 1 : level);
}

// The rows close in on the limits: a speed of 0.25 still counts as stopped and 0.3 as sliding,
// while 0.9 m is too short to end a run even at rest on the ground.
INSTANTIATE_TEST_SUITE_P(Cases, Landing,
                         ::testing::Values(LandingCase{"below_record", 50, 20, 0.2f, true, true, true},
                                           LandingCase{"exactly_record", 20, 20, 0, true, true, true},
                                           LandingCase{"new_record_waits", 10, 20, 0.25f, true, true, false},
                                           LandingCase{"still_sliding", 50, 20, 0.3f, true, false, false},
                                           LandingCase{"within_one_metre", 0, 0.9f, 0, true, false, false},
                                           LandingCase{"not_grounded", 50, 20, 0, false, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RunController, ARecordEndsTheRunNowAndCallsGameOverTwoSecondsLater) {
    // No best distance is stored first, so 30 m is a new record and takes the delayed path.
    Build(30);
    SetOff();
    PelvisVelocity({0, 0, 0});
    Data::s_isGrounded = true;
    Frame();
    EXPECT_TRUE(Data::s_isGameOver);
    EXPECT_FALSE(Logged("GAMOVER"));
    // The two waits enclose the delay: nothing after about 1.9 s, exactly one call by about 2.1 s.
    Frames(static_cast<int>(1.9f / kFrame));
    EXPECT_FALSE(Logged("GAMOVER"));
    Frames(static_cast<int>(0.2f / kFrame));
    EXPECT_EQ(CountLogged("GAMOVER"), 1);
    EXPECT_TRUE(Game::Instance->lastRunWasRecord);
    EXPECT_FLOAT_EQ(Stats::MaxFlyDistance(), Data::s_discanceInAir);
}

TEST_F(RunController, ACrashEndsTheRunOnce) {
    // The pelvis is short of the jump line and never grounded, so the landing rule cannot end this
    // run; only the crash can. Ten frames give a repeated game over time to show up as a second
    // log line or a level above 2.
    Build(-3);
    SetOff();
    Avatar().m_isCrashed = true;
    Frames(10);
    EXPECT_EQ(CountLogged("GAMOVER"), 1);
    EXPECT_EQ(Stats::scores(), 0);
    EXPECT_EQ(Stats::level(), 2);
}

struct ResultCase {
    float record, distance;
    int score;
    bool isRecord;
};
void PrintTo(const ResultCase& c, std::ostream* os) {
    *os << c.record << " -> " << c.distance;
}

class Result : public RunController, public ::testing::WithParamInterface<ResultCase> {};

// Score and record use different precision. A distance of 0.99 scores 0 whole metres but still
// beats a record of 0, because the record compares the fractions too. The unmeasured distance -1
// scores 0 and is no record.
TEST_P(Result, ScoreIsTheWholeMetresAndTheRecordIsStrictlyLarger) {
    const ResultCase& c = GetParam();
    Stats::MaxFlyDistance(c.record);
    Build();
    Data::s_discanceInAir = c.distance;
    const int level = Stats::level();
    // Called directly, with no frame in between, so the distance written above is not replaced by
    // one measured from the pelvis.
    Game::Instance->OnGameOver();
    EXPECT_EQ(Stats::scores(), c.score);
    EXPECT_EQ(Game::Instance->lastRunWasRecord, c.isRecord);
    EXPECT_FLOAT_EQ(Stats::MaxFlyDistance(), std::max(c.record, c.distance));
    EXPECT_EQ(Stats::level(), level + 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, Result,
                         ::testing::Values(ResultCase{0, 57.94f, 57, true},
                                           ResultCase{100, 57.94f, 57, false},
                                           ResultCase{57.94f, 57.94f, 57, false}, ResultCase{0, -1, 0, false},
                                           ResultCase{0, 0.99f, 0, true}));

TEST_F(RunController, UseJetPackFuelNeverGoesBelowZero) {
    Build();
    // A burn larger than the tank, a burn from an empty tank, and an ordinary one: 3 - 5 stops at
    // 0, while 3 - 1 leaves 2.
    struct {
        float left, burn, after;
    } cases[] = {{3, 5, 0}, {0, 1, 0}, {3, 1, 2}};
    for (auto c : cases) {
        Manager().m_jetFlyForwardTimer = c.left;
        Manager().UseJetPackFuel(c.burn);
        EXPECT_FLOAT_EQ(Manager().m_jetFlyForwardTimer, c.after) << c.left << " - " << c.burn;
    }
}

// Level 1 is the base, so a level adds (level - 1) upgrades. Vectors get a further factor that
// times do not: at first jump level 3 the upward y is 2 + 1 * 2 * 2.1 = 6.2, but the time is 2 +
// 0.5 * 2 = 3. At forward level 5 the z is 1 + 1 * 4 * 2.25 = 10 and the time 1 + 0.25 * 4 = 2.
TEST_F(RunController, GetUpgradeScalesTheFlightWithTheLevels) {
    Build();
    GameManager& gm = Manager();
    gm.m_baseJetFlyUpVector = {0, 2, 2};
    gm.m_upgradeFlyUpVector = {0, 1, 2};
    gm.m_baseJetFlyUpTime = 2;
    gm.m_upgradeFlyUpTime = 0.5f;
    gm.m_baseJetFlyForwardVector = {0, 1, 1};
    gm.m_upgradeJetFlyForwardVector = {0, 0, 1};
    gm.m_baseJetFlyForwardTime = 1;
    gm.m_upgradeJetFlyForwardTime = 0.25f;
    // Set beforehand to show that GetUpgrade takes it back.
    gm.m_isCanParachute = true;
    Stats::firstJumpLevel(3);
    Stats::forwardLevel(5);
    Stats::parachuteLevel(2);
    gm.GetUpgrade();
    EXPECT_NEAR(gm.m_jetFlyUpVector.y, 2 + 1 * 2 * 2.1f, 1e-4);
    EXPECT_NEAR(gm.m_jetFlyUpVector.z, 2 + 2 * 2 * 2.1f, 1e-4);
    EXPECT_NEAR(gm.m_jetFlyUpTime, 2 + 0.5f * 2, 1e-5);
    EXPECT_NEAR(gm.m_jetFlyForwardVector.z, 1 + 1 * 4 * 2.25f, 1e-4);
    EXPECT_NEAR(gm.m_jetFlyForwardTime, 1 + 0.25f * 4, 1e-5);
    // The countdown that UseJetPackFuel burns from starts at the full upgraded time.
    EXPECT_FLOAT_EQ(gm.m_jetFlyForwardTimer, gm.m_jetFlyForwardTime);
    EXPECT_NEAR(gm.m_parachuteFlyTime, 2 + 0.1f, 1e-5);
    EXPECT_FALSE(gm.m_isCanParachute);
}

TEST_F(RunController, TutorialFirstHintFreezesAndATouchGoesOn) {
    // Stored before Build, because building the run decides from this count whether the tutorial
    // is on.
    Stats::IsTutorialPassed(0);
    Build();
    ASSERT_TRUE(Manager().m_isTutorial);
    SetOff();
    // A half-filled jump factor must not open the hint; only the full value 1 does.
    Data::s_firstJumpFactor = 0.5f;
    Frame();
    EXPECT_FALSE(Manager().m_isTutorialOpen);
    Data::s_firstJumpFactor = 1;
    Frame();
    EXPECT_TRUE(Manager().m_isTutorialOpen);
    // The hint stops game time, so the touch that closes it must also set the scale back to 1, or
    // the run would stay frozen.
    EXPECT_EQ(engine::Time::timeScale, 0);
    Game::Instance->onClick(true);
    EXPECT_EQ(Manager().m_tutorialState, 1);
    EXPECT_FALSE(Manager().m_isTutorialOpen);
    EXPECT_EQ(engine::Time::timeScale, 1);
    EXPECT_EQ(Stats::IsTutorialPassed(), 1);

    // Hint 2 opens without a freeze; a touch ends the tutorial for the run.
    Manager().m_tutorialState = 2;
    Frame();
    EXPECT_TRUE(Manager().m_isTutorialOpen);
    EXPECT_EQ(engine::Time::timeScale, 1);
    Game::Instance->onClick(true);
    EXPECT_EQ(Manager().m_tutorialState, 3);
    EXPECT_FALSE(Manager().m_isTutorial);
}

// The tutorial is on but no hint is open, so TutorialNext must neither advance the state nor count
// a pass. Otherwise an ordinary touch in play would use up a hint the player has not seen.
TEST_F(RunController, TutorialTouchWithoutAHintDoesNothing) {
    Stats::IsTutorialPassed(0);
    Build();
    Manager().TutorialNext();
    EXPECT_EQ(Manager().m_tutorialState, 0);
    EXPECT_EQ(Stats::IsTutorialPassed(), 0);
}

TEST_F(RunController, TutorialRunsUntilPassedTwiceAndNeverInAutoplay) {
    Stats::IsTutorialPassed(1);
    Build();
    EXPECT_TRUE(Manager().m_isTutorial);
    Stats::IsTutorialPassed(2);
    // Restart reads the count again, so the tutorial can end between two runs of one scene.
    Manager().Restart();
    EXPECT_FALSE(Manager().m_isTutorial);
    Stats::IsTutorialPassed(0);
    // Autoplay wins even over a count of 0, which would otherwise turn the tutorial on.
    Manager().m_isAutoPlay = true;
    Manager().Restart();
    EXPECT_FALSE(Manager().m_isTutorial);
}

TEST_F(RunController, GameOverEndsTheTutorial) {
    Stats::IsTutorialPassed(0);
    Build();
    // Puts the run in the middle of an open hint, so that each value checked below has something
    // to reset.
    Manager().m_tutorialState = 2;
    Manager().m_isTutorialOpen = true;
    Manager().GameOver();
    EXPECT_EQ(Manager().m_tutorialState, 0);
    EXPECT_FALSE(Manager().m_isTutorial);
    EXPECT_FALSE(Manager().m_isTutorialOpen);
    EXPECT_TRUE(Data::s_isGameOver);
}

TEST_F(RunController, FirstStartCreatesTheHatTimerFromTheRemoteDefault) {
    Build();
    EXPECT_TRUE(Stats::HasTimer("hatTimer"));
    EXPECT_NEAR(Stats::GetTimer("hatTimer"), 90, 1);
}

TEST_F(RunController, DailyGiftFromTheDayAfterTheFirstStart) {
    Build();
    EXPECT_EQ(Stats::Diamonds(), 0);
    scene->ApplicationQuit();
    scene.reset();
    // Stats outlives the scene, so its instance is dropped as well. The second Build then behaves
    // like a new start of the game, on the later date set next.
    Stats::ResetInstance();
    clock->SetLocalNow(engine::DateTime(2026, 3, 11, 9, 0, 0));
    Build();
    EXPECT_EQ(Stats::Diamonds(), 200);
}

TEST_F(RunController, PauseStoresTheSessionAndResumeChecksOfflineMoney) {
    Build();
    // The pause is only queued here; the next frame delivers it and stores the session.
    scene->QueueApplicationPause(true);
    Frame();
    ASSERT_TRUE(engine::PlayerPrefs::HasKey("lastSession"));
    const std::string stored = engine::PlayerPrefs::GetString("lastSession", "");
    engine::DateTime parsed;
    ASSERT_TRUE(Stats::ParseIndp(stored, parsed)) << stored;
    EXPECT_NEAR(parsed.SecondsSince(Stats::TimeNow()), 0, 1.5);
}

struct OfflineCase {
    double away;
    int cashLevel;
    bool opens;
};
void PrintTo(const OfflineCase& c, std::ostream* os) {
    *os << c.away << " s at cash level " << c.cashLevel;
}

class Offline : public RunController, public ::testing::WithParamInterface<OfflineCase> {};

// The first check only fixes the session start, so its result is ignored. The last one follows
// with no time passed: if the check before it had not moved the start, the cases that pay would
// open a second time.
TEST_P(Offline, PaysOnlyTenCoinsOrMoreAndAlwaysResetsTheClock) {
    const OfflineCase& c = GetParam();
    Build();
    Stats::cashLevel(c.cashLevel);
    Manager().CheckOfflineMoney();  // stores the session start
    clock->Advance(c.away);
    EXPECT_EQ(Manager().CheckOfflineMoney(), c.opens);
    EXPECT_FALSE(Manager().CheckOfflineMoney()) << "the clock starts again at every check";
}

// At cash level 1 the ten-coin limit is reached between 24 and 26 seconds away.
INSTANTIATE_TEST_SUITE_P(Cases, Offline,
                         ::testing::Values(OfflineCase{15, 1, false}, OfflineCase{24, 1, false},
                                           OfflineCase{26, 1, true}, OfflineCase{3600, 11, true}));

// An hour at 110 a minute would be 6600 coins, far above the cap of 250. The test reads the rate
// and the cap, not a payment.
TEST_F(RunController, OfflineEarningsAtTheCapAndRate) {
    Build();
    Stats::cashLevel(11);
    Manager().CheckOfflineMoney();
    clock->Advance(3600);
    Manager().CheckOfflineMoney();
    EXPECT_FLOAT_EQ(Manager().m_moneyPerMinute, 110);
    EXPECT_EQ(Manager().m_maxMoneyPerOneTime, 250);
}

}  // namespace
}  // namespace runtest
