/*
 * Plays named sounds and haptic impulses in a small scene and checks volumes, copies, muting, rate
 * limits and pattern order. The fixture builds one object with both managers and a child source
 * per sound, and its first frame must run before a sound can be found by name. Impulses are caught
 * by a global callback that appends them to a list, so the tests read the haptic output as a
 * sequence. Mute and impulse times are static and outlive the scene, so they are set afresh for
 * each test.
 */
#include <gtest/gtest.h>

#include <vector>

#include "fx/SoundsMan.h"
#include "fx/Vibro.h"
#include "fx/VibroProc.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/SoundSource.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/services/Haptics.h"

namespace {

struct SoundFixture : ::testing::Test {
    engine::Scene scene;
    engine::GameObject* man = nullptr;
    std::vector<engine::HapticKind> impulses;

    void SetUp() override {
        SoundsMan::m_sfxMute = false;
        Vibro::_time = {-1, -1, -1};
        engine::Haptics::enabled(true);
        // The callback holds a pointer to this fixture, so TearDown has to remove it before the
        // fixture is destroyed.
        engine::Haptics::onImpulse = [this](engine::HapticKind k) { impulses.push_back(k); };
        scene.Build([&](engine::Scene& s) {
            man = s.CreateGameObject("Sounds");
            man->AddComponent<SoundsMan>();
            man->AddComponent<VibroProc>();
            for (const char* name : {"jewel_fly", "jetpack"}) {
                auto* child = s.CreateGameObject(name, &man->transform());
                auto* src = child->AddComponent<engine::SoundSource>();
                // The sources must stay silent until a test plays them, or the count of copies
                // would be off from the start.
                src->playOnAwake(false);
                std::vector<float> samples(44100 / 2, 0.1f);  // half a second
                src->clip(std::make_shared<engine::AudioClip>(name, std::move(samples), 44100));
            }
        });
        scene.Frame(1 / 60.f);  // Start registers the sounds
    }
    void TearDown() override { engine::Haptics::onImpulse = nullptr; }
    void Step(int n = 1, float dt = 1 / 60.f) {
        for (int i = 0; i < n; ++i) scene.Frame(dt);
    }
};

TEST_F(SoundFixture, OverlappingPlaysUseCopiesThatGoAway) {
    const int before = man->transform().childCount();
    // The first play uses the source itself and the other five overlap it, so each needs a copy:
    // six plays, five new children.
    for (int i = 0; i < 6; ++i) EXPECT_TRUE(SoundsMan::Play("jewel_fly", 0));
    EXPECT_EQ(man->transform().childCount(), before + 5);
    // Roughly 2.1 seconds of frames, well past the half-second clips.
    Step(2.1f * 60);
    EXPECT_EQ(man->transform().childCount(), before);
    EXPECT_FALSE(SoundsMan::Play("no_such_sound", 0));
}

TEST_F(SoundFixture, MuteBlocksPlayStopAndVolume) {
    SoundsMan::Volume("jetpack", 0.3f);
    SoundsMan::m_sfxMute = true;
    // A muted call returns false and leaves the stored volume as it was, while reading the volume
    // still works.
    EXPECT_FALSE(SoundsMan::Volume("jetpack", 1));
    EXPECT_FLOAT_EQ(SoundsMan::GetVolume("jetpack"), 0.3f);
    EXPECT_FALSE(SoundsMan::Play("jetpack", 0));
    EXPECT_FLOAT_EQ(SoundsMan::GetVolume("nothing"), 0);
}

TEST_F(SoundFixture, VolumeFadeReachesTheTarget) {
    man->GetComponent<SoundsMan>()->StartCoroutine(SoundsMan::VolumeFade("jetpack", 0, 0.75f, 1));
    // Thirty frames are half of the one-second fade, so the volume must be on its way; 40 more
    // take it past the end.
    Step(30);
    const float mid = SoundsMan::GetVolume("jetpack");
    EXPECT_GT(mid, 0.2f);
    EXPECT_LT(mid, 0.6f);
    Step(40);
    EXPECT_FLOAT_EQ(SoundsMan::GetVolume("jetpack"), 0.75f);
}

TEST_F(SoundFixture, RateLimitPerStrength) {
    Step(10);
    Vibro::Light();
    // The second Light comes at the same moment as the first and is dropped. Medium passes,
    // because each strength has its own limit.
    Vibro::Light();
    Vibro::Medium();
    ASSERT_EQ(impulses.size(), 2u);
    EXPECT_EQ(impulses[0], engine::HapticKind::Light);
    EXPECT_EQ(impulses[1], engine::HapticKind::Medium);
    Step(4);  // 0.066 s later
    Vibro::Light();
    EXPECT_EQ(impulses.size(), 3u);
}

TEST_F(SoundFixture, LandingPatternPlaysInOrderAndEnds) {
    // After the first number the steps run in order: 3 gives Heavy, 2 Medium, 1 Light, and 0 is a
    // step without an impulse.
    const int landing[] = {120, 3, 2, 0, 2, 0, 1};
    VibroProc::Instance->StartVibro(landing, 1, true);
    Step(120);
    const std::vector<engine::HapticKind> expected = {engine::HapticKind::Heavy, engine::HapticKind::Medium,
                                                      engine::HapticKind::Medium, engine::HapticKind::Light};
    EXPECT_EQ(impulses, expected);
    EXPECT_FALSE(VibroProc::Instance->isVibrate);
}

TEST_F(SoundFixture, RunningPatternIgnoresRequestsWithoutRestart) {
    const int thrust[] = {80, 1, 1, 1, 1, 1, 2};
    const int landing[] = {120, 3, 2, 0, 2, 0, 1};
    VibroProc::Instance->StartVibro(landing, 1, true);
    Step(2);
    VibroProc::Instance->StartVibro(thrust, 0, false);  // ignored
    // Long enough for the single landing pattern to end. Had the thrust request taken over, its
    // endless repeat would still be running and the check below would fail.
    Step(120);
    EXPECT_FALSE(VibroProc::Instance->isVibrate);
    VibroProc::Instance->StartVibro(thrust, 0, false);
    Step(60);
    EXPECT_TRUE(VibroProc::Instance->isVibrate);  // repeats 0: until stopped
    // Emptying the list makes the next impulse the first entry. The thrust pattern has no 3 in it,
    // so a Heavy can come only from the landing.
    impulses.clear();
    VibroProc::Instance->StartVibro(landing, 1, true);  // the landing interrupts it
    Step(2);
    ASSERT_FALSE(impulses.empty());
    EXPECT_EQ(impulses[0], engine::HapticKind::Heavy);
    VibroProc::Instance->StopVibro();
    EXPECT_FALSE(VibroProc::Instance->isVibrate);
}

TEST_F(SoundFixture, MuteSwitchesTheHapticLayer) {
    Step(10);
    Vibro::Mute(true);
    Vibro::Heavy();
    EXPECT_TRUE(impulses.empty());
    // The impulse asked for while muted is lost, not postponed, so only the one after unmuting is
    // counted.
    Vibro::Mute(false);
    Step(10);
    Vibro::Heavy();
    EXPECT_EQ(impulses.size(), 1u);
}

}  // namespace
