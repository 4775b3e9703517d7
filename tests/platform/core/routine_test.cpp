// Timed routines: waits, nesting, stopping, and their tie to the owning object.
#include <gtest/gtest.h>

#include "Probe.h"
#include "platform/core/Scene.h"

using namespace coretest;
using engine::GameObject;
using engine::Routine;
using engine::Scene;
using engine::Time;

namespace {
// Counts live instances, so a test sees that a stopped routine's frame was freed.
struct Guard {
    // Made as a local of a routine, it lives in the coroutine frame. Its destructor runs when the
    // body ends or when a suspended frame is destroyed, which is the only way out for the endless
    // loops below.
    explicit Guard(int& live) : live_(live) { ++live_; }
    ~Guard() { --live_; }
    int& live_;
};

// Members are destroyed in reverse order, so the journal outlives the scene and the probe that
// writes to it.
struct Fixture {
    Journal j;
    Scene scene;
    GameObject* go;
    Probe* p;
    Fixture() {
        // Leaves the per-frame hooks out of the journal, so a test can compare the whole list of
        // lines.
        j.recordSteps = false;
        go = scene.CreateGameObject("Obj");
        p = go->AddComponent<Probe>(j, "p");
    }
    // Runs frames of 1/60 s and returns the frame number at which `line` first appears.
    long long FrameOf(const std::string& line, int maxFrames) {
        for (int i = 0; i < maxFrames; ++i) {
            scene.Frame(kFrame);
            if (j.Count(line) > 0) return Time::frameCount;
        }
        return -1;
    }
};
}  // namespace

TEST(Routine, RunsAtOnceUpToTheFirstWait) {
    Fixture f;
    // A coroutine lambda's captures live in the lambda, so it must outlive the routine.
    auto r = [&]() -> Routine {
        f.j.Add("begin");
        co_await engine::NextFrame();
        f.j.Add("after");
    };
    // Calling r() only creates the routine; StartCoroutine runs its body up to the first co_await
    // before it returns, which is why "begin" is there without a frame.
    f.p->StartCoroutine(r());
    EXPECT_EQ(f.j.Count("begin"), 1);
    EXPECT_EQ(f.j.Count("after"), 0);
    EXPECT_EQ(f.FrameOf("after", 5), 1) << "the next frame after the one it started in";
}

TEST(Routine, NextFrameStartedInsideAFrameWaitsForTheFollowingOne) {
    Fixture f;
    auto r = [&]() -> Routine {
        co_await engine::NextFrame();
        f.j.Add("after");
    };
    f.p->onUpdate = [&](Probe& p) {
        p.onUpdate = nullptr;
        p.StartCoroutine(r());
    };
    // The routine starts during the Update of frame 1. Its wait must not end in that same frame,
    // so "after" comes in frame 2.
    EXPECT_EQ(f.FrameOf("after", 5), 2);
}

TEST(Routine, WaitsAndTheFramesTheyResumeIn) {
    struct Case {
        const char* name;
        float timeScale;
        // The journal comes in as a parameter, not as a capture. The coroutine frame keeps its own
        // copy of the reference, so the routine does not depend on the lambda object.
        std::function<Routine(Journal&)> make;
        long long frame;  // first frame with "done"; -1 = never within 120 frames
    };
    const Case cases[] = {
        {"game seconds", 1,
         [](Journal& j) -> Routine {
             // At 1/60 s per frame, 0.5 s of game time is 30 frames.
             co_await engine::WaitForSeconds(0.5f);
             j.Add("done");
         },
         30},
        {"game seconds at half speed", 0.5f,
         [](Journal& j) -> Routine {
             // At half speed a frame adds only 1/120 s of game time, so the same wait takes 60
             // frames.
             co_await engine::WaitForSeconds(0.5f);
             j.Add("done");
         },
         60},
        {"real seconds at half speed", 0.5f,
         [](Journal& j) -> Routine {
             // Counts unscaled time, so the half speed does not stretch it: 30 frames again.
             co_await engine::WaitForSecondsRealtime(0.5f);
             j.Add("done");
         },
         30},
        {"game seconds while paused", 0,
         [](Journal& j) -> Routine {
             // With a time scale of 0 game time stands still, so the wait is not over after the
             // 120 frames tried.
             co_await engine::WaitForSeconds(0.5f);
             j.Add("done");
         },
         -1},
        {"zero seconds is the next frame", 1,
         [](Journal& j) -> Routine {
             // Even a wait of nothing suspends the routine, which goes on in frame 1 and not
             // inside StartCoroutine.
             co_await engine::WaitForSeconds(0);
             j.Add("done");
         },
         1},
        {"fixed step", 1,
         [](Journal& j) -> Routine {
             // The fixed step is 0.02 s. Frame 1 ends at about 0.017 s and holds no step; frame 2
             // reaches 0.033 s and runs the first one.
             co_await engine::WaitForFixedUpdate();
             // Writes "done" only if the routine resumes inside the step itself, so waking it
             // elsewhere in the frame would fail the case.
             if (Time::inFixedTimeStep) j.Add("done");
         },
         2},
        {"fixed step while paused", 0,
         [](Journal& j) -> Routine {
             co_await engine::WaitForFixedUpdate();
             j.Add("done");
         },
         -1},
        {"waits in a row", 1,
         [](Journal& j) -> Routine {
             // The waits add up: the first ends in frame 1, 0.1 s is six more frames and ends in
             // frame 7, and the last ends in frame 8.
             co_await engine::NextFrame();
             co_await engine::WaitForSeconds(0.1f);
             co_await engine::NextFrame();
             j.Add("done");
         },
         8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        // The scale is static state of Time, so each case sets its own after its scene is made and
        // before the first frame runs.
        Time::timeScale = c.timeScale;
        f.p->StartCoroutine(c.make(f.j));
        EXPECT_EQ(f.FrameOf("done", 120), c.frame);
    }
}

TEST(Routine, NestedRoutineRunsToItsEndBeforeTheParentGoesOn) {
    Fixture f;
    auto child = [&](int n) -> Routine {
        f.j.Add("child " + std::to_string(n) + " begin");
        co_await engine::NextFrame();
        f.j.Add("child " + std::to_string(n) + " end");
    };
    auto grandChild = [&]() -> Routine {
        co_await engine::NextFrame();
        f.j.Add("grandchild");
    };
    auto middle = [&]() -> Routine {
        // Adds a third level: the grandchild's end must wake middle, and middle's end must wake
        // parent, all in one frame.
        co_await grandChild();
        f.j.Add("middle");
    };
    auto parent = [&]() -> Routine {
        f.j.Add("parent begin");
        co_await child(1);
        f.j.Add("parent between");
        co_await child(2);
        co_await middle();
        co_await Routine();  // an empty routine is already done
        f.j.Add("parent end");
    };
    f.p->StartCoroutine(parent());
    Frames(f.scene, 5);
    // "child 1 begin" is written inside StartCoroutine, before p.Start of frame 1. A finished
    // child hands over at once: frame 1 runs from "child 1 end" to "child 2 begin", frame 2 ends
    // child 2 and starts the grandchild's wait, and frame 3 writes the last three lines.
    EXPECT_EQ(f.j.lines,
              (std::vector<std::string>{"p.Awake", "p.OnEnable", "parent begin", "child 1 begin", "p.Start",
                                        "child 1 end", "parent between", "child 2 begin", "child 2 end",
                                        "grandchild", "middle", "parent end"}));
    // Interleave the journal with frames to check the timing too.
    Fixture g;
    std::vector<long long> at;
    auto inner = [&]() -> Routine {
        co_await engine::WaitForSeconds(0.1f);
        at.push_back(Time::frameCount);
    };
    auto outer = [&]() -> Routine {
        co_await inner();
        at.push_back(Time::frameCount);
        co_await engine::NextFrame();
        at.push_back(Time::frameCount);
    };
    g.p->StartCoroutine(outer());
    Frames(g.scene, 10);
    // 0.1 s is six frames. The outer routine goes on in the same frame 6 in which the inner one
    // ends, with no frame lost between them, and its own wait then ends in frame 7.
    EXPECT_EQ(at, (std::vector<long long>{6, 6, 7}));
}

TEST(Routine, StopCoroutineStopsItAndFreesItsFrame) {
    Fixture f;
    int live = 0, ticks = 0;
    auto loop = [&]() -> Routine {
        Guard g(live);
        for (;;) {
            co_await engine::NextFrame();
            ++ticks;
        }
    };
    auto nested = [&]() -> Routine {
        Guard g(live);
        auto inner = [&]() -> Routine {
            // Sits in the frame of the inner routine, so the count also shows whether stopping the
            // outer routine frees what it is waiting for.
            Guard g2(live);
            co_await engine::WaitForSeconds(100);
        };
        co_await inner();
    };
    const engine::RoutineId a = f.p->StartCoroutine(loop());
    const engine::RoutineId b = f.p->StartCoroutine(nested());
    EXPECT_NE(a, b);
    // One guard each for loop, nested and inner; all three have run up to their first wait by now.
    EXPECT_EQ(live, 3);
    Frames(f.scene, 3);
    f.p->StopCoroutine(a);
    // Only the outer routine has an id here. Stopping it has to take the inner one along, or live
    // would stay at 1.
    f.p->StopCoroutine(b);
    f.p->StopCoroutine(a);  // stopping twice is harmless
    Frames(f.scene, 3);
    // Only the three frames before the stop count; the three after it add nothing.
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(live, 0);
    EXPECT_EQ(f.scene.pendingRoutineCount(), 0u);
}

TEST(Routine, StopFromAnotherRoutineAndStopAll) {
    Fixture f;
    int ticks = 0;
    // Captured by reference because the id is known only once StartCoroutine returns. The stopper
    // reads it two frames later, when it is set.
    engine::RoutineId victim = 0;
    auto loop = [&]() -> Routine {
        for (;;) {
            co_await engine::NextFrame();
            ++ticks;
        }
    };
    auto stopper = [&]() -> Routine {
        co_await engine::NextFrame();
        co_await engine::NextFrame();
        f.p->StopCoroutine(victim);
    };
    victim = f.p->StartCoroutine(loop());
    f.p->StartCoroutine(stopper());
    Frames(f.scene, 5);
    // The loop was started first and ticks in frames 1 and 2. The stopper ends it later in frame
    // 2, so there is no third tick.
    EXPECT_EQ(ticks, 2);

    f.p->StartCoroutine(loop());
    // Stopped before a frame has run, the new loop is still at its first wait, so ticks stays at
    // 2.
    f.p->StopAllCoroutines();
    Frames(f.scene, 3);
    EXPECT_EQ(ticks, 2);
}

TEST(Routine, StopsWithItsObjectAndNeverResumes) {
    struct Case {
        const char* name;
        bool atOnce;  // every way stops them at once: a destroy marks the object at the call, and
                      // its routines never run again even though it lives to the end of the frame
        std::function<void(Scene&, GameObject*)> end;
    };
    const Case cases[] = {
        {"destroy", true, [](Scene& s, GameObject* go) { s.Destroy(go); }},
        {"destroy immediate", true, [](Scene& s, GameObject* go) { s.DestroyImmediate(go); }},
        {"deactivate", true, [](Scene&, GameObject* go) { go->SetActive(false); }},
        {"deactivate the parent", true,
         [](Scene&, GameObject* go) { go->transform().parent()->gameObject().SetActive(false); }},
        {"destroy the component", true,
         [](Scene& s, GameObject* go) { s.Destroy(go->GetComponent<Probe>()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int live = 0, frames = 0, seconds = 0, fixed = 0;
        Journal j;
        Scene scene;
        GameObject* parent = scene.CreateGameObject("Parent");
        GameObject* go = scene.CreateGameObject("Obj", &parent->transform());
        auto* p = go->AddComponent<Probe>(j, "p");
        // The three routines cover the three kinds of wait: next frame, game time and fixed step.
        // Each holds a guard, so live falls to 0 only when all three frames are freed.
        auto frameLoop = [&]() -> Routine {
            Guard g(live);
            for (;;) {
                co_await engine::NextFrame();
                ++frames;
            }
        };
        auto secondsWait = [&]() -> Routine {
            Guard g(live);
            co_await engine::WaitForSeconds(0.1f);
            ++seconds;
        };
        auto fixedLoop = [&]() -> Routine {
            Guard g(live);
            for (;;) {
                co_await engine::WaitForFixedUpdate();
                ++fixed;
            }
        };
        p->StartCoroutine(frameLoop());
        p->StartCoroutine(secondsWait());
        p->StartCoroutine(fixedLoop());
        scene.Frame(kFrame);
        ASSERT_EQ(frames, 1);
        // One frame of 1/60 s is shorter than the 0.02 s step, so the fixed loop is still waiting
        // when the object is ended.
        ASSERT_EQ(fixed, 0);
        c.end(scene, go);
        scene.Frame(kFrame);  // holds the first fixed step
        const int lastFrames = frames, lastFixed = fixed;
        EXPECT_EQ(lastFrames, c.atOnce ? 1 : 2);
        EXPECT_EQ(lastFixed, c.atOnce ? 0 : 1);
        EXPECT_EQ(live, 0) << "the routines' frames are freed with the end of the frame";
        Frames(scene, 30);
        // Finds the object only in the cases that did not destroy it. This also keeps go from
        // being used once its object is gone. Making it active again must not bring the stopped
        // routines back.
        if (scene.FindIncludingInactive("Parent/Obj")) {
            go->SetActive(true);
            parent->SetActive(true);
            Frames(scene, 30);
        }
        EXPECT_EQ(frames, lastFrames);
        // The 0.1 s wait would have ended in frame 6, well within the frames run here, so 0 means
        // that it was stopped and not merely late.
        EXPECT_EQ(seconds, 0);
        EXPECT_EQ(fixed, lastFixed);
        EXPECT_EQ(live, 0);
        EXPECT_EQ(scene.pendingRoutineCount(), 0u);
    }
}

TEST(Routine, CannotStartOnAnInactiveObject) {
    Fixture f;
    f.go->SetActive(false);
    bool ran = false;
    auto r = [&]() -> Routine {
        ran = true;
        co_return;
    };
    // An id of 0 means that nothing was started. The body does not run at all, not even the part
    // before a first wait.
    EXPECT_EQ(f.p->StartCoroutine(r()), 0u);
    EXPECT_FALSE(ran);
}

TEST(Routine, RoutineMayDestroyItsOwnObject) {
    Fixture f;
    bool after = false;
    auto r = [&]() -> Routine {
        co_await engine::NextFrame();
        // The routine is running while it destroys its owner, so the call must not free the frame
        // it runs in. The body goes on to its next co_await and is never resumed from there.
        f.scene.Destroy(f.go);
        co_await engine::NextFrame();
        after = true;
    };
    f.p->StartCoroutine(r());
    Frames(f.scene, 5);
    EXPECT_FALSE(after);
    EXPECT_EQ(f.scene.objectCount(), 0u);
}
