/*
 * Checks the display drawn over a run: jump labels, tutorial fingers, fuel bar, distance label and
 * diamond counter. The tests set the run through Data and the GameManager's tank fields or call
 * GameUI directly, then use Step to let frames pass and read the widgets' state, text and scale.
 * Much of the display moves through effects queued on an EffectProc, so timing is checked frame by
 * frame against the settable clock. SetUp has to fill the statistics and the tank before the
 * display is built and its first frame runs.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

#include "content/layouts/RunDisplay.h"
#include "fx/EffectProc.h"
#include "fx/SoundsMan.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/SoundSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/SettableClock.h"
#include "platform/core/Time.h"
#include "platform/prefs/MemoryPreferenceStore.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/services/RemoteSettings.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "profile/Stats.h"
#include "run/Data.h"
#include "run/GameManager.h"
#include "support/PrefsScope.h"
#include "support/Reset.h"
#include "world/GameUI.h"

namespace {

// The run display as the scene builds it, over a stand-in run (tuning fields only) and a
// sound manager with the jump label's sound, stepped at 50 frames per second on a settable clock.
struct RunDisplayTest : ::testing::Test {
    testsupport::ResetScope reset;
    engine::MemoryPreferenceStore prefs;
    testsupport::PrefsScope prefsScope{prefs};
    engine::RemoteSettings remote;
    engine::SettableClock clock;
    std::unique_ptr<engine::Scene> scene;
    GameManager run;
    GameUI* ui = nullptr;
    engine::SoundSource* jumpSound = nullptr;
    engine::GameObject* sounds = nullptr;

    // The order matters: settings and clock are installed before the scene exists, and the diamond
    // count, the full tank and the global run are in place before BuildRunDisplay and the first
    // Step. With timer and time both 1.2 the display starts on a full tank.
    void SetUp() override {
        engine::RemoteSettings::Install(&remote);
        engine::Clock::Install(&clock);
        scene = std::make_unique<engine::Scene>();
        Stats::Diamonds(42);
        Data::s_discanceInAir = -1;  // not flying
        run.m_jetFlyForwardTime = 1.2f;
        run.m_jetFlyForwardTimer = 1.2f;
        GameManager::Instance = &run;
        SoundsMan::m_sfxMute = false;
        scene->Build([&](engine::Scene& s) {
            sounds = s.CreateGameObject("Sounds");
            sounds->AddComponent<SoundsMan>();
            // Named by the constant from GameUI and placed under the sound manager, where the
            // count in SoundPlays expects it.
            engine::GameObject* child = s.CreateGameObject(GameUI::kJumpLabelSound, &sounds->transform());
            jumpSound = child->AddComponent<engine::SoundSource>();
            // A sound that started by itself would already count as one play.
            jumpSound->playOnAwake(false);
            // Three seconds of samples, so the first play is still sounding when a test triggers
            // another about 1.44 s later and both can be counted.
            jumpSound->clip(
                std::make_shared<engine::AudioClip>("jump", std::vector<float>(44100 * 3, 0.1f), 44100));
            engine::GameObject* canvas = s.CreateGameObject("Canvas");
            canvas->AddComponent<engine::Canvas>();
            engine::RectTransform::Of(*canvas);
            ui = BuildRunDisplay(s, &canvas->transform());
        });
        Step();
    }
    // The scene is destroyed while the clock and the settings are still alive, and global state is
    // reset only afterwards.
    void TearDown() override {
        GameManager::Instance = nullptr;
        scene.reset();
        testsupport::ResetAll();
    }
    void Step(int n = 1) {
        for (int i = 0; i < n; ++i) {
            clock.Advance(0.02);
            scene->Frame(0.02f);
        }
    }
    // The jump source is itself a child, hence the - 1. Further children stand for plays that
    // overlap the first: source playing and two children gives 1 + 2 - 1 = 2.
    int SoundPlays() const { return (jumpSound->isPlaying() ? 1 : 0) + sounds->transform().childCount() - 1; }
    std::string Distance() const { return ui->m_txtDistance->text(); }
    float BarScale() const { return ui->m_fuelBar->transform().localScale().x; }
    // Sampling moves the scene on: one Step per value, so consecutive calls give one unbroken
    // curve.
    std::vector<float> BarScales(int frames) {
        std::vector<float> out;
        for (int i = 0; i < frames; ++i) {
            Step();
            out.push_back(BarScale());
        }
        return out;
    }
    // Local maxima at or above `level`.
    static int Peaks(const std::vector<float>& v, float level) {
        // The first and last samples never count. The rise must be strict but the fall need not
        // be, so a plateau counts once: 1, 2, 2, 1 has one peak. Writing i + 1 < size also keeps
        // an empty list from wrapping below zero.
        int n = 0;
        for (std::size_t i = 1; i + 1 < v.size(); ++i)
            if (v[i] >= level && v[i] > v[i - 1] && v[i] >= v[i + 1]) ++n;
        return n;
    }
};

TEST_F(RunDisplayTest, StartsWithEverythingTransientHidden) {
    EXPECT_TRUE(ui->IsVisible());
    EXPECT_FALSE(ui->m_diamonds->activeSelf());
    // The count that SetUp stored before the display was built.
    EXPECT_EQ(ui->m_txtDiamonds->text(), "42");
    for (engine::GameObject* go :
         {ui->m_fxGood.get(), ui->m_fxPerfect.get(), ui->m_fxFail.get(), ui->m_finger1.get(),
          ui->m_finger2.get(), ui->m_fuelBar.get(), ui->m_txtOutOfFuel.get()}) {
        ASSERT_NE(go, nullptr);
        EXPECT_FALSE(go->activeSelf()) << go->name();
    }
    EXPECT_NE(ui->m_finger1Anim.get(), nullptr);
    EXPECT_NE(ui->m_finger2Anim.get(), nullptr);
    EXPECT_FLOAT_EQ(ui->m_fuelBar->transform().localScale().x, GameUI::kFuelBarScale);
}

// A factor of 0.999 still gets the lesser label; only exactly 1 earns the other. The 75 steps in
// between make 1.5 s, so the first label is gone before the second is asked for.
TEST_F(RunDisplayTest, JumpLabelPicksPerfectOnlyForAnExactOne) {
    Data::s_firstJumpFactor = 0.999f;
    ui->ShowJumpText();
    EXPECT_TRUE(ui->m_fxGood->activeSelf());
    EXPECT_FALSE(ui->m_fxPerfect->activeSelf());
    EXPECT_EQ(SoundPlays(), 1);
    Step(75);  // both labels are off again after 1.4 s
    EXPECT_FALSE(ui->m_fxGood->activeSelf());

    Data::s_firstJumpFactor = 1;
    ui->ShowJumpText();
    EXPECT_TRUE(ui->m_fxPerfect->activeSelf());
    EXPECT_FALSE(ui->m_fxGood->activeSelf());
}

TEST_F(RunDisplayTest, JumpLabelGrowsInShowsForItsTimeAndRefusesARestart) {
    Data::s_firstJumpFactor = 1;
    engine::GameObject* label = ui->m_fxPerfect.get();
    ui->ShowJumpText();
    EXPECT_EQ(label->transform().localScale(), glm::vec3(0));
    EXPECT_EQ(SoundPlays(), 1);
    Step(5);
    EXPECT_GT(label->transform().localScale().x, 0.5f);  // its own animation grows it
    Step(40);
    EXPECT_FLOAT_EQ(label->transform().localScale().x, 1);

    // This call comes 0.9 s in. It must not extend the label either: a restarted 1.4 s would run
    // to 2.3 s, yet the checks below want it gone by 1.44 s.
    ui->ShowJumpText();  // still showing: nothing happens, no sound
    EXPECT_EQ(SoundPlays(), 1);
    EXPECT_FLOAT_EQ(label->transform().localScale().x, 1);

    Step(24);  // 1.38 s after the jump
    EXPECT_TRUE(label->activeSelf());
    Step(3);
    EXPECT_FALSE(label->activeSelf());

    ui->ShowJumpText();  // a later jump shows it again from zero
    EXPECT_TRUE(label->activeSelf());
    EXPECT_EQ(SoundPlays(), 2);
    // After two frames the scale is below 1 again, so the growth really started over and did not
    // keep its final size.
    Step(2);
    EXPECT_LT(label->transform().localScale().x, 1);
}

// A label that has no EffectProc must stay hidden and silent, and a null label must be accepted
// without a sound.
TEST_F(RunDisplayTest, LabelWithoutARunnerIsNotShown) {
    engine::GameObject* fail = ui->m_fxFail.get();
    scene->Destroy(fail->GetComponent<EffectProc>());
    Step();
    ui->StartFxFail();
    EXPECT_FALSE(fail->activeSelf());
    EXPECT_EQ(SoundPlays(), 0);
    ui->StartFxTxt(nullptr);
    EXPECT_EQ(SoundPlays(), 0);
}

TEST_F(RunDisplayTest, TutorialFingers) {
    engine::GameObject* f1 = ui->m_finger1.get();
    engine::GameObject* f2 = ui->m_finger2.get();
    struct Case {
        int finger;
        bool show;
        bool first, second;
    } cases[] = {{1, true, true, false}, {2, true, false, true},   {7, false, false, true},
                 {0, true, false, true}, {1, false, false, false}, {2, false, false, false}};
    // The cases build on each other. Showing one finger hides the other, and the numbers 7 and 0
    // change nothing. Hiding takes down both: {1, false} also switches off finger 2, which was
    // still showing.
    for (const Case& c : cases) {
        ui->ShowButtonNext(c.finger, c.show);
        EXPECT_EQ(f1->activeSelf(), c.first) << c.finger << c.show;
        EXPECT_EQ(f2->activeSelf(), c.second) << c.finger << c.show;
    }
    ui->ShowButtonNext(2, true);
    // Frozen as during the tutorial; the click must set time running again and take the finger
    // away.
    engine::Time::timeScale = 0;
    ui->onClickNextTutorial(2);
    EXPECT_EQ(engine::Time::timeScale, 1);
    EXPECT_FALSE(f2->activeSelf());
}

TEST_F(RunDisplayTest, FingersAnimateOnRealTimeWhileTheGameIsFrozen) {
    engine::Animator* anim = ui->m_finger1Anim.get();
    engine::Animator* other = ui->m_finger2Anim.get();
    ui->ShowButtonNext(1, true);
    engine::Time::timeScale = 0;
    const float gameTime = engine::Time::time;
    const float before = anim->GetCurrentAnimatorStateInfo().normalizedTime;
    const float length = anim->GetCurrentAnimatorStateInfo().length;
    // The checks multiply normalized time by this length to get seconds, which says nothing if the
    // length is 0.
    ASSERT_GT(length, 0);
    Step(10);  // 0.2 s of real time
    EXPECT_EQ(engine::Time::time, gameTime);
    EXPECT_NEAR((anim->GetCurrentAnimatorStateInfo().normalizedTime - before) * length, 0.2f, 1e-3f);
    EXPECT_EQ(other->GetCurrentAnimatorStateInfo().normalizedTime, 0);  // a hidden finger stands still

    // A long pause in the frames (the app was away) is caught up in one step.
    clock.Advance(0.5);
    // 0.2 s from before, the 0.5 s gap and this step's 0.02 s add up to 0.72 s.
    Step();
    EXPECT_NEAR((anim->GetCurrentAnimatorStateInfo().normalizedTime - before) * length, 0.72f, 1e-3f);
}

TEST_F(RunDisplayTest, FuelFillFollowsTheTank) {
    struct Case {
        float timer, time, fill;
    } cases[] = {{1.2f, 1.2f, 1}, {0.6f, 1.2f, 0.5f}, {0.3f, 1.2f, 0.25f}, {0, 1.2f, 0}, {0.5f, 0, 0}};
    Data::s_isGrounded = true;  // keeps the out-of-fuel label out of this
    // The fill is timer / time, so 0.3 of 1.2 gives 0.25. A tank with a time of 0 must read as
    // empty and not divide by zero.
    for (const Case& c : cases) {
        run.m_jetFlyForwardTimer = c.timer;
        run.m_jetFlyForwardTime = c.time;
        Step();
        EXPECT_FLOAT_EQ(ui->m_fuelBarImage->fillAmount(), c.fill) << c.timer << "/" << c.time;
    }
}

TEST_F(RunDisplayTest, ShowingTheBarPopsItOnce) {
    ui->ShowFuelBar(true);
    ASSERT_TRUE(ui->m_fuelBar->activeSelf());
    const auto* runner = ui->m_fuelBar->GetComponent<EffectProc>();
    EXPECT_EQ(runner->listEffects.size(), 3u);
    const std::vector<float> first = BarScales(8);
    // Called eight frames into the pop. A second pop would show up as another peak above 2.15 or
    // as effects still queued after the 28 frames.
    ui->ShowFuelBar(true);  // already shown: no second pop
    std::vector<float> all = first;
    for (float x : BarScales(20)) all.push_back(x);
    // Up to 2.2, down to 1.9, back to 2, once.
    const auto top = std::max_element(all.begin(), all.end());
    EXPECT_NEAR(*top, 2.2f, 0.01f);
    // Searched from the top onwards, so only the dip that follows the peak is measured and not the
    // values on the way up.
    const auto low = std::min_element(top, all.end());
    EXPECT_NEAR(*low, 1.9f, 0.01f);
    EXPECT_EQ(Peaks(all, 2.15f), 1);
    EXPECT_FLOAT_EQ(all.back(), 2);
    EXPECT_FALSE(runner->HasEffects());

    // Switched on by hand to show that hiding the bar takes this label with it.
    ui->m_txtOutOfFuel->SetActive(true);
    ui->ShowFuelBar(false);
    EXPECT_FALSE(ui->m_fuelBar->activeSelf());
    EXPECT_FALSE(ui->m_txtOutOfFuel->activeSelf());
}

TEST_F(RunDisplayTest, OutOfFuelShowsTheLabelAndDipsTheBarOnce) {
    ui->ShowFuelBar(true);
    // Lets the opening pop run out, so the two effects counted below belong to the dip alone.
    Step(20);
    run.m_jetFlyForwardTimer = 0;
    Step();
    EXPECT_TRUE(ui->m_txtOutOfFuel->activeSelf());
    const auto* runner = ui->m_fuelBar->GetComponent<EffectProc>();
    EXPECT_EQ(runner->listEffects.size(), 2u);
    // The tank stays empty for all 40 frames. A dip started anew each frame would never leave the
    // runner without effects.
    const std::vector<float> dip = BarScales(40);
    EXPECT_NEAR(*std::min_element(dip.begin(), dip.end()), 1.8f, 0.01f);
    EXPECT_FLOAT_EQ(*std::max_element(dip.begin(), dip.end()), 2);
    EXPECT_FLOAT_EQ(dip.back(), 2);
    EXPECT_FALSE(runner->HasEffects());  // the label stays up; no second dip
    EXPECT_TRUE(ui->m_txtOutOfFuel->activeSelf());

    // Landed with an empty tank: no label.
    ui->ShowFuelBar(false);
    ui->ShowFuelBar(true);
    // Set before any frame has run since the bar was shown again, so the display does not see an
    // empty tank in the air.
    Data::s_isGrounded = true;
    Step(20);
    EXPECT_FALSE(ui->m_txtOutOfFuel->activeSelf());
}

TEST_F(RunDisplayTest, GameOverHidesTheBarEveryFrame) {
    ui->ShowFuelBar(true);
    Step();
    Data::s_isGameOver = true;
    Step();
    EXPECT_FALSE(ui->m_fuelBar->activeSelf());
    // Both are forced back on while the run is already over. The next frame must hide them again,
    // so the rule cannot act only at the moment the run ends.
    ui->ShowFuelBar(true);
    ui->m_txtOutOfFuel->SetActive(true);
    Step();
    EXPECT_FALSE(ui->m_fuelBar->activeSelf());
    EXPECT_FALSE(ui->m_txtOutOfFuel->activeSelf());
}

TEST_F(RunDisplayTest, DistanceLabelRules) {
    struct Case {
        float distance, height;
        const char* text;
    } cases[] = {
        {5, 10, ""},           {5.4f, 10, "5 m"},   {5.6f, 10, "6 m"}, {100, 9, ""},
        {100, 9.01f, "100 m"}, {12.5f, 20, "13 m"}, {-1, 30, ""},      {1234.49f, 60, "1234 m"},
    };
    // The label needs more than 5 m of distance and more than 9 of height: 5 and 9 themselves
    // leave it empty. Text is rounded, so 5.4 gives 5 m and 12.5 gives 13 m, and a failing case
    // must clear what the previous one wrote.
    for (const Case& c : cases) {
        Data::s_discanceInAir = c.distance;
        Data::s_playerPosition = glm::vec3(0, c.height, 0);
        Step();
        EXPECT_EQ(Distance(), c.text) << c.distance << " m at " << c.height;
    }
}

// Effects start on the frame after they are queued and each ends on the first frame past its
// time, so a chain of n effects may end up to n + 1 frames after its ideal time.
TEST_F(RunDisplayTest, DiamondCountUpThrobsAndHides) {
    ui->ShowDiamonds(true, 3);
    ui->AddDiamonds(3, 13, 2.2f);
    engine::GameObject* panel = ui->m_diamonds.get();
    std::vector<float> scales;
    int lastCount = 3;
    float hiddenAt = -1;
    // Stops at the first frame that finds the panel hidden. If that does not happen within 200
    // frames, 4 s, hiddenAt stays at -1 and the lower bound below fails.
    for (int frame = 1; frame <= 200 && hiddenAt < 0; ++frame) {
        Step();
        const float t = 0.02f * frame;
        const int count = std::stoi(ui->m_txtDiamonds->text());
        // The count must wait out the 2.2 s delay. An early change ends the test here instead of
        // failing again on each later frame.
        if (t < 2.2f) {
            ASSERT_EQ(count, 3) << t;
        }
        EXPECT_GE(count, lastCount);
        lastCount = count;
        if (!panel->activeSelf()) hiddenAt = t;
        scales.push_back(panel->transform().localScale().x);
    }
    EXPECT_GT(lastCount, 3);  // the count runs while the panel throbs
    EXPECT_GE(hiddenAt, 2.7f);
    // By the rule above, a chain of 12 effects may be 13 frames late, so the panel has to be gone
    // by 2.7 + 0.26 = 2.96 s. The last term only absorbs float error.
    EXPECT_LE(hiddenAt, 2.7f + 13 * 0.02f + 1e-4f);
    EXPECT_EQ(Peaks(scales, 0.99f), 5);  // five throbs, 0.9 up to 1 and back
}

// A gain of one hides the panel 0.1 s after the 0.5 s delay, with the scale at 1 throughout. The
// slack of 3 frames is that of a chain of two effects.
TEST_F(RunDisplayTest, OneDiamondDoesNotThrob) {
    ui->ShowDiamonds(true, 3);
    ui->AddDiamonds(3, 4, 0.5f);
    float hiddenAt = -1;
    for (int frame = 1; frame <= 100 && hiddenAt < 0; ++frame) {
        Step();
        EXPECT_FLOAT_EQ(ui->m_diamonds->transform().localScale().x, 1);
        if (!ui->m_diamonds->activeSelf()) hiddenAt = 0.02f * frame;
    }
    EXPECT_GE(hiddenAt, 0.6f);
    EXPECT_LE(hiddenAt, 0.6f + 3 * 0.02f + 1e-4f);
}

TEST_F(RunDisplayTest, ANewCountReplacesTheRunningOne) {
    ui->ShowDiamonds(true, 0);
    ui->AddDiamonds(0, 100, 0.2f);
    // 0.4 s is past the first call's 0.2 s delay, so its count is already running when the second
    // call comes.
    Step(20);
    ui->ShowDiamonds(true, 7);
    ui->AddDiamonds(7, 9, 0.2f);
    EXPECT_EQ(ui->m_txtDiamonds->text(), "7");
    // 0.1 s lies within the new delay, so the text must still be the new starting value. A
    // surviving old count would have overwritten it.
    Step(5);
    EXPECT_EQ(ui->m_txtDiamonds->text(), "7");  // the old count is gone
}

}  // namespace
