/*
 * Steps scenes through frames of a chosen length, so the time that passes is the number of frames
 * times that length, and checks what delayed calls, a fading background and two quality components
 * have done by then. The results are read from counters, from the material's colours, or from the
 * global QualitySettings and PlayerPrefs. Tests that touch PlayerPrefs run in a fixture with an
 * in-memory store, because a value left by one test could change what the next one does.
 */
#include <gtest/gtest.h>

#include "fx/AutoQuality.h"
#include "fx/BGColor.h"
#include "fx/QualitySwitcher.h"
#include "fx/TimerCall.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/prefs/MemoryPreferenceStore.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/render/Material.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/QualitySettings.h"
#include "support/PrefsScope.h"
#include "support/Reset.h"

namespace {

// Members are built in the order they are declared and destroyed in reverse. The store must stay
// above the scope that takes it, so that it exists first and goes last.
struct PrefsFixture : ::testing::Test {
    testsupport::ResetScope reset;
    engine::MemoryPreferenceStore store;
    testsupport::PrefsScope prefs{store};
};

TEST(TimerCallTest, RunsInALaterFrameAndWhilePaused) {
    engine::Scene scene;
    scene.CreateGameObject("timer")->AddComponent<TimerCall>();
    int calls = 0;
    TimerCall::RunLater([&] { ++calls; }, 0);
    EXPECT_EQ(calls, 0);
    scene.Frame(1 / 60.f);
    EXPECT_EQ(calls, 1);

    engine::Time::timeScale = 0;
    // With the time scale at 0 the delay still runs down. Half a second is 30 frames at 1/60 s, so
    // nothing may fire after 25 frames (0.42 s), and the call must have fired after 35 (0.58 s).
    TimerCall::RunLater([&] { ++calls; }, 0.5f);
    TimerCall::RunLater([&] { ++calls; }, -1);  // dropped
    TimerCall::RunLater(nullptr, 0.1f);         // dropped
    for (int i = 0; i < 25; ++i) scene.Frame(1 / 60.f);
    EXPECT_EQ(calls, 1);
    for (int i = 0; i < 10; ++i) scene.Frame(1 / 60.f);
    EXPECT_EQ(calls, 2);
    // The time scale is static and outlives the scene, so it is put back by hand for later tests.
    engine::Time::timeScale = 1;
}

TEST(BGColorTest, HexToColor) {
    struct Case {
        const char* hex;
        glm::vec4 expected;
    };
    for (const Case& c : {Case{"#FF8000", {1, 128 / 255.f, 0, 1}}, Case{"#00000080", {0, 0, 0, 128 / 255.f}},
                          Case{"0xFF8000", {1, 128 / 255.f, 0, 1}}, Case{"ffffff", {1, 1, 1, 1}}}) {
        const glm::vec4 got = BGColor::HexToColor(c.hex);
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(got[i], c.expected[i], 1e-4f) << c.hex << " channel " << i;
    }
}

TEST(BGColorTest, RedOverBlackAtOnceThenFades) {
    engine::Scene scene;
    auto mat = engine::Material::Create(engine::ShaderKind::Gradient, glm::vec4(1));
    BGColor* bg = nullptr;
    scene.Build([&](engine::Scene& s) {
        auto* go = s.CreateGameObject("Background");
        go->AddComponent<engine::MeshRenderer>(engine::MeshBuilder::Quad(1, 1), mat);
        bg = go->AddComponent<BGColor>();
    });
    EXPECT_EQ(mat->GetColor("_Color0"), glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(mat->GetColor("_Color1"), glm::vec4(0, 0, 0, 1));
    bg->ChangeColor({0, 0, 1, 1}, {1, 1, 1, 1}, 1.0f);
    // Thirty frames are half of the one-second fade, so blue should be near 0.5 on its way from 0
    // to 1. The 40 frames after that bring the total to 1.17 s, past the end.
    for (int i = 0; i < 30; ++i) scene.Frame(1 / 60.f);
    const glm::vec4 mid = mat->GetColor("_Color0");
    EXPECT_GT(mid.b, 0.3f);
    EXPECT_LT(mid.b, 0.7f);
    for (int i = 0; i < 40; ++i) scene.Frame(1 / 60.f);
    EXPECT_EQ(bg->c1(), glm::vec4(0, 0, 1, 1));
    EXPECT_NEAR(mat->GetColor("_Color0").b, 1.0f, 0.05f);
}

TEST_F(PrefsFixture, SetQualityThresholdAt30Fps) {
    engine::Scene scene;
    engine::PlayerPrefs::SetInt("FPS", 60);  // stored: no measurement
    auto* aq = scene.CreateGameObject("quality")->AddComponent<AutoQuality>();
    aq->SetQuality(29);
    EXPECT_EQ(engine::QualitySettings::shadows, engine::ShadowQuality::Disable);
    EXPECT_FALSE(engine::QualitySettings::fog);
    EXPECT_EQ(engine::QualitySettings::anisotropicFiltering, engine::AnisotropicFiltering::Disable);
    aq->SetQuality(30);
    EXPECT_EQ(engine::QualitySettings::shadows, engine::ShadowQuality::HardOnly);
    EXPECT_TRUE(engine::QualitySettings::fog);
    EXPECT_EQ(engine::QualitySettings::anisotropicFiltering, engine::AnisotropicFiltering::Enable);
    EXPECT_EQ(engine::QualitySettings::antiAliasing, 0);
}

TEST_F(PrefsFixture, FirstStartMeasuresAndStoresTheFrameRate) {
    engine::Scene scene;
    scene.CreateGameObject("quality")->AddComponent<AutoQuality>();
    // 17 s of game time at a steady 40 fps. The measurement has to be finished and stored within
    // that span.
    for (int i = 0; i < 17 * 40; ++i) scene.Frame(1 / 40.f);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("FPS", 0), 40);
}

TEST_F(PrefsFixture, SlowSamplesLowerTheQualityOnce) {
    // Nine and ten slow samples lie on either side of the limit: nine leave the level alone, ten
    // lower it by one.
    for (const int slowSamples : {9, 10}) {
        store.DeleteAll();
        engine::QualitySettings::Reset();
        const int startLevel = engine::QualitySettings::GetQualityLevel();
        engine::Scene scene;
        scene.CreateGameObject("switch")->AddComponent<QualitySwitcher>();
        // 60 fps, except a slow 1/20 s frame on the first samples (every 0.3 s from 4 s on).
        double t = 0, nextSample = 4.0;
        int slowLeft = slowSamples;
        while (t < 20) {
            float dt = 1 / 60.f;
            // The slow frame is the one that reaches the sample time. The small slack absorbs the
            // rounding that builds up in t.
            if (t + dt >= nextSample - 1e-6) {
                if (slowLeft > 0) {
                    dt = 1 / 20.f;
                    --slowLeft;
                }
                nextSample += 0.3;
            }
            scene.Frame(dt);
            t += dt;
        }
        const int drop = startLevel - engine::QualitySettings::GetQualityLevel();
        EXPECT_EQ(drop, slowSamples >= 10 ? 1 : 0) << slowSamples;
        EXPECT_EQ(engine::PlayerPrefs::GetInt("quality_test", 0), 1);
    }
}

}  // namespace
