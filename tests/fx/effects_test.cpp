/*
 * Queues effects on one object and steps its scene by hand, checking when each effect starts, what
 * it does to the object and when it leaves the queue. An effect normally holds back those behind
 * it until it ends, unless it is added with the flag that lets the next one run alongside. Effects
 * measure game time, so the frames stepped here are the only thing that moves them. The time scale
 * is global, so a test that changes it must put it back.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "fx/Effect.h"
#include "fx/EffectProc.h"
#include "fx/EffectProcExtension.h"
#include "fx/FxFunc.h"
#include "fx/FxMoveTo.h"
#include "fx/FxOpacity.h"
#include "fx/FxRotateZ.h"
#include "fx/FxScale.h"
#include "fx/FxScaleLoop.h"
#include "fx/FxScore.h"
#include "fx/FxTurnActive.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace {

// A scene stepped in exact 0.01 s frames so effect boundaries land on frames.
struct FxFixture : ::testing::Test {
    // The order of these members matters: they are initialised from top to bottom, and each of the
    // next two needs the one before it.
    engine::Scene scene;
    engine::GameObject* go = scene.CreateGameObject("target");
    EffectProc* proc = EffectProc::GetProc(go);
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) scene.Frame(0.01f);
    }
    // Frames until the queue is empty (or the limit).
    int FramesToEmpty(int limit = 1000) {
        for (int i = 1; i <= limit; ++i) {
            Step();
            if (!proc->HasEffects()) return i;
        }
        return -1;
    }
};

TEST_F(FxFixture, GetProcReturnsTheSameRunner) {
    EXPECT_EQ(EffectProc::GetProc(go), proc);
}

TEST_F(FxFixture, CoefficientIsAQuarterSine) {
    // These effects belong to no queue. The coefficient is the sine of a quarter turn times the
    // elapsed share: halfway through one second it is sin 45° = 0.7071.
    Effect e(1.0f);
    EXPECT_FLOAT_EQ(e.GetCoeff(), 0);  // not started
    e.Start();
    EXPECT_FLOAT_EQ(e.GetCoeff(), 0);
    Step(50);
    EXPECT_NEAR(e.GetCoeff(), 0.7071f, 1e-3f);
    // This makes 1.1 seconds in all, past the end, where the coefficient stays at 1 instead of
    // falling with the sine.
    Step(60);
    EXPECT_FLOAT_EQ(e.GetCoeff(), 1.0f);
    // A negative time means endless, and there is no share of it to measure, so the coefficient
    // stays 0.
    Effect endless(-1);
    endless.Start();
    Step(10);
    EXPECT_FLOAT_EQ(endless.GetCoeff(), 0);
    Effect zero(0);
    zero.Start();
    EXPECT_FLOAT_EQ(zero.GetCoeff(), 1.0f);
}

TEST_F(FxFixture, SequentialAndParallelChains) {
    struct Case {
        bool firstNext, secondNext;
        float expectedSeconds;
    };
    // Without the flags the three effects add up to 0.3 s; with them all three start together and
    // take 0.1 s. The tolerance leaves room for one extra frame per effect.
    for (const Case c : {Case{false, false, 0.3f}, Case{true, true, 0.1f}}) {
        proc->ClearEffects();
        proc->Add<Effect>(0.1f, c.firstNext);
        proc->Add<Effect>(0.1f, c.secondNext);
        proc->Add<Effect>(0.1f, false);
        const int frames = FramesToEmpty();
        // Each effect may take one extra frame to the float game clock's rounding.
        EXPECT_NEAR(frames * 0.01f, c.expectedSeconds, 0.035f) << c.firstNext;
    }
}

TEST_F(FxFixture, PauseDelaysTheScaleWhichEndsExactlyOnItsValue) {
    go->transform().localScale(glm::vec3(1));
    // A plain Effect changes nothing and serves as a pause. After 49 frames it still holds the
    // scale back, and three frames later the scale is under way.
    proc->Add<Effect>(0.5f);
    proc->Add<FxScale>(1.0f, 1.2f, 0.1f);
    Step(49);
    EXPECT_FLOAT_EQ(go->transform().localScale().x, 1.0f);
    Step(3);
    EXPECT_GT(go->transform().localScale().x, 1.0f);
    EXPECT_LT(go->transform().localScale().x, 1.2f);
    FramesToEmpty();
    EXPECT_FLOAT_EQ(go->transform().localScale().x, 1.2f);
    EXPECT_FLOAT_EQ(go->transform().localScale().z, 1.2f);
}

TEST_F(FxFixture, ZeroTimeFuncFiresWhenReachedAndTheNextStartsInTheSameFrame) {
    int calls = 0;
    // The false flag means the next effect has to wait, but a function with zero time ends as soon
    // as it is reached, so the wait costs no frame.
    auto func = proc->Add<FxFunc>([&] { ++calls; }, 0.0f, false);
    auto after = proc->Add<Effect>(1.0f);
    Step();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(after->isStarted());
    Step(5);
    EXPECT_EQ(calls, 1);
}

TEST_F(FxFixture, OpacityZeroSetsAlphaAtOnceAndLeaves) {
    auto* img = go->AddComponent<engine::Image>();
    img->color({0.2f, 0.4f, 0.6f, 1});
    proc->Add<FxOpacity>(0.0f, 0.0f, 0.0f);
    Step();
    EXPECT_FLOAT_EQ(img->color().a, 0);
    EXPECT_FLOAT_EQ(img->color().g, 0.4f);  // colour kept
    EXPECT_FALSE(proc->HasEffects());
}

TEST_F(FxFixture, ScaleLoopNeverEndsAndLetsOthersRun) {
    proc->Add<FxScaleLoop>(1.0f, 1.1f, 3.0f);
    auto behind = proc->Add<Effect>(0.2f);
    // Frame 30 is 0.3 s, past the end of the 0.2 s effect. Only the loop is left, and an endless
    // effect adds nothing to the total time.
    Step(30);
    EXPECT_TRUE(proc->HasEffects());
    EXPECT_EQ(proc->listEffects.size(), 1u);  // the 0.2 s effect ran alongside and ended
    EXPECT_TRUE(behind->isStarted());
    EXPECT_FLOAT_EQ(proc->TotalTimeToEnd(), 0);
}

TEST_F(FxFixture, TotalTimeToEndSumsWhatIsLeft) {
    proc->Add<Effect>(1.0f);
    proc->Add<Effect>(0.4f);
    Step(50);
    // Half of the first second is left plus the whole 0.4 s behind it; the tolerance is about one
    // frame.
    EXPECT_NEAR(proc->TotalTimeToEnd(), 0.9f, 0.011f);
}

TEST_F(FxFixture, ClearDropsPendingCallbacksAndSwitches) {
    int calls = 0;
    proc->Add<FxFunc>([&] { ++calls; }, 0.2f);
    proc->Add<FxTurnActive>(false, 0.0f);
    // After 0.05 s the callback is still waiting for its 0.2 s and the switch is queued behind it,
    // so clearing must drop both without running them.
    Step(5);
    proc->ClearEffects();
    Step(50);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(go->activeSelf());
}

TEST_F(FxFixture, TurnActiveOffRemovesItselfInThatStep) {
    proc->Add<FxTurnActive>(false, 0.05f);
    // Frame 4 is 0.04 s, just short of the 0.05 s delay. After the switch the queue must be empty,
    // even though its runner sits on the object that was turned off.
    Step(4);
    EXPECT_TRUE(go->activeSelf());
    Step(4);
    EXPECT_FALSE(go->activeSelf());
    EXPECT_FALSE(proc->HasEffects());
}

TEST_F(FxFixture, ScoreCountsUpWithoutOvershoot) {
    auto* label = go->AddComponent<engine::Text>();
    proc->Add<FxScore>(0, 125, "{0}m.", 0.3f);
    Step();
    EXPECT_EQ(label->text(), "0m.");
    int last = 0;
    for (int i = 0; i < 40; ++i) {
        Step();
        // stoi stops at the first character that isn't a digit, so "57m." reads as 57.
        const int v = std::stoi(label->text());
        EXPECT_GE(v, last);
        EXPECT_LE(v, 125);
        last = v;
    }
    EXPECT_EQ(label->text(), "125m.");
    EXPECT_EQ(FxScore::Format("{0}", 42), "42");
}

TEST_F(FxFixture, PulseTwiceSettlesOnTheBaseScale) {
    const glm::vec3 base(2.0f);
    EffectProcExtension::Pulse(proc, base, 1.3f, 0.2f);
    Step(5);
    // The second pulse starts while the first is still running. The peak must stay at 2.0 * 1.3 =
    // 2.6; scaling up from the already enlarged size would go beyond it.
    EffectProcExtension::Pulse(proc, base, 1.3f, 0.2f);
    float peak = 0;
    for (int i = 0; i < 40; ++i) {
        Step();
        peak = std::max(peak, go->transform().localScale().x);
    }
    EXPECT_FLOAT_EQ(go->transform().localScale().x, 2.0f);
    EXPECT_NEAR(peak, 2.6f, 0.01f);
}

TEST_F(FxFixture, MoveToAndRotateZLandOnTheirTargets) {
    go->transform().localPosition({1, 2, 3});
    go->transform().localEulerAngles({10, 20, 0});
    proc->Add<FxMoveTo>(glm::vec3(4, 5, 6), true, 0.1f, true);
    // Only the z angle is animated, so the x and y angles set above must come through unchanged.
    proc->Add<FxRotateZ>(0.0f, 90.0f, 0.1f);
    FramesToEmpty();
    const glm::vec3 p = go->transform().localPosition();
    EXPECT_FLOAT_EQ(p.x, 4);
    EXPECT_FLOAT_EQ(p.z, 6);
    const glm::vec3 e = go->transform().localEulerAngles();
    EXPECT_NEAR(e.z, 90, 1e-3);
    EXPECT_NEAR(e.x, 10, 1e-3);
    EXPECT_NEAR(e.y, 20, 1e-3);
}

TEST_F(FxFixture, EffectsFreezeWithTheGameClock) {
    go->transform().localScale(glm::vec3(1));
    proc->Add<FxScale>(1.0f, 2.0f, 0.2f);
    Step(5);
    const float mid = go->transform().localScale().x;
    // At scale 0 the frames still run but game time stands still, so the effect keeps its value.
    // The checks until the reset are EXPECTs, which carry on after a failure, so the scale gets
    // back to 1 for later tests.
    engine::Time::timeScale = 0;
    Step(50);
    EXPECT_FLOAT_EQ(go->transform().localScale().x, mid);
    engine::Time::timeScale = 1;
    FramesToEmpty();
    EXPECT_FLOAT_EQ(go->transform().localScale().x, 2.0f);
}

}  // namespace
