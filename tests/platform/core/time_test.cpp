// The engine clocks, the fixed step and the time scale.
#include <gtest/gtest.h>

#include "Probe.h"
#include "platform/core/Scene.h"
#include "platform/core/SettableClock.h"
#include "platform/core/Time.h"

using namespace coretest;
using engine::GameObject;
using engine::Scene;
using engine::Time;

TEST(Time, FixedStepsPerFrame) {
    struct Case {
        const char* name;
        // Real seconds passed to each frame, before the cap and the time scale.
        float frameDelta;
        int frames;
        float timeScale;
        // Follows from a step of 0.02 s: six frames at 60 fps are 0.1 s, or 5 steps. A capped
        // frame of 1/3 s holds 16 whole steps, and three of them make 1 s, or 50, so the remainder
        // is carried from frame to frame.
        int fixedSteps;
    };
    const Case cases[] = {
        {"60 fps: 5 steps per 6 frames", 1.0f / 60, 6, 1, 5},
        {"60 fps for a second", 1.0f / 60, 60, 1, 50},
        {"50 fps: one per frame", 1.0f / 50, 50, 1, 50},
        {"30 fps: five per three frames", 1.0f / 30, 30, 1, 50},
        {"half speed", 1.0f / 60, 60, 0.5f, 25},
        {"double speed", 1.0f / 60, 60, 2, 100},
        {"paused", 1.0f / 60, 60, 0, 0},
        {"one 1 s frame is capped at 1/3 s", 1.0f, 1, 1, 16},
        {"three 1 s frames", 1.0f, 3, 1, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Journal j;
        Scene scene;
        j.recordSteps = false;
        Time::timeScale = c.timeScale;
        auto* p = scene.CreateGameObject("P")->AddComponent<Probe>(j, "p");
        Frames(scene, c.frames, c.frameDelta);
        EXPECT_EQ(p->fixedUpdates, c.fixedSteps);
        EXPECT_EQ(p->updates, c.frames) << "every frame updates, whatever the time scale";
        // Game time uses the capped delta, while the unscaled clock keeps the full one: three
        // frames of 1 s give 1 s of game time and 3 s of unscaled time.
        const float capped = std::min(c.frameDelta, 1.0f / 3.0f);
        EXPECT_NEAR(Time::time, capped * c.frames * c.timeScale, 1e-4f);
        EXPECT_NEAR(Time::unscaledTime, c.frameDelta * c.frames, 1e-4f);
        EXPECT_NEAR(Time::deltaTime, capped * c.timeScale, 1e-6f);
        EXPECT_NEAR(Time::unscaledDeltaTime, c.frameDelta, 1e-6f);
        EXPECT_EQ(Time::frameCount, c.frames);
    }
}

TEST(Time, InsideTheFixedStepDeltaIsTheStepAndTimeIsTheStepTime) {
    Journal j;
    Scene scene;
    std::vector<float> fixedTimes, fixedDeltas;
    // Start at values no frame can give, so the checks below also show that Update ran.
    float updateTime = -1, updateDelta = -1;
    auto* p = scene.CreateGameObject("P")->AddComponent<Probe>(j, "p");
    p->onFixedUpdate = [&](Probe&) {
        fixedTimes.push_back(Time::time);
        fixedDeltas.push_back(Time::deltaTime);
        EXPECT_TRUE(Time::inFixedTimeStep);
    };
    // Update comes after the frame's fixed steps and must see the frame's own time and delta
    // again, not those of the last step.
    p->onUpdate = [&](Probe&) {
        updateTime = Time::time;
        updateDelta = Time::deltaTime;
        EXPECT_FALSE(Time::inFixedTimeStep);
    };
    auto* sys = scene.AddSystem<ProbeSystem>(j);
    // 0.05 s holds two steps, at 0.02 and 0.04 s; the 0.01 s left over waits for a later frame.
    scene.Frame(0.05f);
    ASSERT_EQ(fixedTimes.size(), 2u);
    EXPECT_NEAR(fixedTimes[0], 0.02f, 1e-6f);
    EXPECT_NEAR(fixedTimes[1], 0.04f, 1e-6f);
    EXPECT_FLOAT_EQ(fixedDeltas[0], 0.02f);
    EXPECT_FLOAT_EQ(sys->lastDt, 0.02f);
    EXPECT_NEAR(updateTime, 0.05f, 1e-6f);
    EXPECT_NEAR(updateDelta, 0.05f, 1e-6f);
    // Step recording stays on in this test, since these lines are what is counted.
    EXPECT_EQ(j.Count("system.FixedStep"), 2);
}

TEST(Time, PausedClockStopsGameTimeButNotFramesOrRealTime) {
    Journal j;
    Scene scene;
    j.recordSteps = false;
    auto* p = scene.CreateGameObject("P")->AddComponent<Probe>(j, "p");
    int gameWaits = 0, realWaits = 0, frameWaits = 0;
    auto gameWait = [&]() -> engine::Routine {
        co_await engine::WaitForSeconds(0.1f);
        ++gameWaits;
    };
    auto realWait = [&]() -> engine::Routine {
        co_await engine::WaitForSecondsRealtime(0.1f);
        ++realWaits;
    };
    auto frameWait = [&]() -> engine::Routine {
        for (;;) {
            co_await engine::NextFrame();
            ++frameWaits;
        }
    };
    p->StartCoroutine(gameWait());
    p->StartCoroutine(realWait());
    p->StartCoroutine(frameWait());
    p->Invoke(&Probe::Ping, 0.1f);
    // Set after the waits have begun, so the pause must also hold back waits and delayed calls
    // that are already pending.
    Time::timeScale = 0;
    Frames(scene, 60);
    EXPECT_EQ(Time::time, 0.0f);
    EXPECT_EQ(Time::deltaTime, 0.0f);
    EXPECT_NEAR(Time::unscaledTime, 1.0f, 1e-4f);
    EXPECT_EQ(p->fixedUpdates, 0);
    EXPECT_EQ(p->updates, 60);
    EXPECT_EQ(p->lateUpdates, 60);
    EXPECT_EQ(gameWaits, 0);
    EXPECT_EQ(j.Count("p.Ping"), 0);
    // 60 frames are 1 s of real time, so the 0.1 s wait ended long ago, and only once.
    EXPECT_EQ(realWaits, 1);
    EXPECT_EQ(frameWaits, 60);

    Time::timeScale = 1;
    // 6 frames are exactly the 0.1 s that the game-time wait and the Ping still need, since none
    // of it passed during the pause.
    Frames(scene, 6);
    EXPECT_EQ(gameWaits, 1);
    EXPECT_EQ(j.Count("p.Ping"), 1);
}

TEST(Time, RealtimeSinceStartupComesFromTheInstalledClock) {
    engine::SettableClock clock;
    // Installs a pointer to a local, so it has to be taken out again before the test returns.
    engine::Clock::Install(&clock);
    {
        Scene scene;
        // The startup time is read from the clock, so the 2.5 s appear although the frame itself
        // is given only kFrame.
        clock.Advance(2.5);
        scene.Frame(kFrame);
        EXPECT_FLOAT_EQ(Time::realtimeSinceStartup, 2.5f);
        // A pause stops game time only; the second that the clock moves on must still show.
        Time::timeScale = 0;
        clock.Advance(1.0);
        scene.Frame(kFrame);
        EXPECT_FLOAT_EQ(Time::realtimeSinceStartup, 3.5f);
    }
    // Null takes the test's clock out of use, so Current() no longer refers to a local that is
    // about to end.
    engine::Clock::Install(nullptr);
    EXPECT_NE(&engine::Clock::Current(), &clock);
}

TEST(Time, NegativeFrameDeltaIsTreatedAsZero) {
    Scene scene;
    // Moves time off zero first, so a step backwards would show as a change.
    scene.Frame(kFrame);
    const float before = Time::time;
    scene.Frame(-1.0f);
    EXPECT_EQ(Time::time, before);
    EXPECT_EQ(Time::unscaledDeltaTime, 0.0f);
}
