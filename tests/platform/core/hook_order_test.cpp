// Creation, start, activation and enable hooks.
#include <gtest/gtest.h>

#include "Probe.h"
#include "platform/core/Scene.h"

using namespace coretest;
using engine::GameObject;
using engine::Scene;

using Lines = std::vector<std::string>;

// B is created after a1, in the same Build callback. If a1's Awake ran inside AddComponent,
// onAwake would not be assigned yet and A/B would not exist, so the flag shows that waking waits
// for the whole tree. The exact list then fixes the order: parent before child, components in the
// order added, each OnEnable right after its own Awake.
TEST(HookOrder, BuildAwakesWholeTreeBeforeAnyStart) {
    Journal j;
    Scene scene;
    // Keeps the per-frame step lines out of the journal, so the exact comparisons below see
    // lifecycle hooks alone.
    j.recordSteps = false;
    bool childExistedAtParentAwake = false;
    scene.Build([&](Scene& s) {
        GameObject* a = s.CreateGameObject("A");
        auto* a1 = a->AddComponent<Probe>(j, "a1");
        a1->onAwake = [&](Probe& p) {
            childExistedAtParentAwake = p.scene().FindIncludingInactive("A/B") != nullptr;
        };
        a->AddComponent<Probe>(j, "a2");
        GameObject* b = s.CreateGameObject("B", &a->transform());
        b->AddComponent<Probe>(j, "b1");
        EXPECT_TRUE(j.lines.empty()) << "no Awake may run while the tree is being built";
    });
    EXPECT_EQ(j.lines,
              (Lines{"a1.Awake", "a1.OnEnable", "a2.Awake", "a2.OnEnable", "b1.Awake", "b1.OnEnable"}));
    EXPECT_TRUE(childExistedAtParentAwake);

    // The six Awake and OnEnable lines fill indexes 0 to 5, so index 6 means a1.Start is the first
    // line this frame adds.
    scene.Frame(kFrame);
    EXPECT_EQ(j.With("a1.Start").size(), 1u);
    EXPECT_EQ(j.IndexOf("a1.Start"), 6) << "Starts follow every Awake";
    EXPECT_EQ(j.Count("b1.Start"), 1);
    scene.Frame(kFrame);
    EXPECT_EQ(j.Count("a1.Start"), 1) << "Start runs once";
}

TEST(HookOrder, StartComesJustBeforeTheFirstFixedUpdateOrUpdate) {
    struct Case {
        const char* name;
        float timeScale;
        const char* firstStep;
    };
    // With timeScale 1 the 0.05 s frame runs a fixed step ahead of Update; with 0 the clock stands
    // still and Update comes first. Start has to precede whichever of the two it is.
    for (const Case& c :
         {Case{"fixed step first", 1.0f, "p.FixedUpdate"}, Case{"update first (paused)", 0.0f, "p.Update"}}) {
        SCOPED_TRACE(c.name);
        Journal j;
        Scene scene;
        engine::Time::timeScale = c.timeScale;
        GameObject* go = scene.CreateGameObject("P");
        go->AddComponent<Probe>(j, "p");
        EXPECT_EQ(j.Count("p.Start"), 0) << "not at creation";
        scene.Frame(0.05f);  // long enough for a fixed step when the clock runs
        const int start = j.IndexOf("p.Start");
        // Must be fatal: the next line indexes with start + 1, and a negative start would compare
        // the wrong line.
        ASSERT_GE(start, 0);
        EXPECT_EQ(j.lines[start + 1], c.firstStep);
    }
    // timeScale is static and outlives the Scene, so the 0 set by the last case would otherwise
    // pause tests that run later in this process.
    engine::Time::timeScale = 1;
}

TEST(HookOrder, ComponentAddedDuringUpdateStartsNextFrame) {
    Journal j;
    Scene scene;
    GameObject* go = scene.CreateGameObject("Host");
    auto* host = go->AddComponent<Probe>(j, "host");
    Probe* late = nullptr;
    host->onUpdate = [&](Probe& p) {
        // The guard adds one component only. Without it the second frame's Update would add
        // another and point late at it, and the update count checked at the end would be that of a
        // component still waiting to start.
        if (!late) late = p.gameObject().AddComponent<Probe>(j, "late");
    };
    scene.Frame(kFrame);
    ASSERT_NE(late, nullptr);
    EXPECT_EQ(j.Count("late.Awake"), 1) << "Awake runs inside AddComponent";
    EXPECT_EQ(j.Count("late.Start"), 0);
    EXPECT_EQ(late->updates, 0);
    scene.Frame(kFrame);
    EXPECT_EQ(j.Count("late.Start"), 1);
    EXPECT_EQ(late->updates, 1);
}

TEST(HookOrder, DisabledComponentAwakesButWaitsForEnableToStart) {
    Journal j;
    Scene scene;
    Probe* p = nullptr;
    scene.Build([&](Scene& s) {
        p = s.CreateGameObject("Obj")->AddComponent<Probe>(j, "p");
        // Switched off before the build ends, so the component wakes already disabled: Awake needs
        // only an active object, OnEnable needs an enabled component as well.
        p->enabled(false);
    });
    EXPECT_EQ(j.lines, Lines{"p.Awake"});
    Frames(scene, 3);
    EXPECT_EQ(j.Count("p.Start"), 0);
    EXPECT_EQ(p->updates + p->fixedUpdates + p->lateUpdates, 0);

    p->enabled(true);
    EXPECT_EQ(j.lines.back(), "p.OnEnable");
    scene.Frame(kFrame);
    EXPECT_EQ(j.Count("p.Start"), 1);
    EXPECT_EQ(j.Count("p.Awake"), 1);
    EXPECT_EQ(p->updates, 1);
}

TEST(HookOrder, InactiveObjectAwakesAtFirstActivationAndEnablesAtEach) {
    Journal j;
    Scene scene;
    j.recordSteps = false;
    GameObject* go = nullptr;
    scene.Build([&](Scene& s) {
        go = s.CreateGameObject("Obj");
        go->AddComponent<Probe>(j, "p");
        GameObject* child = s.CreateGameObject("Child", &go->transform());
        child->AddComponent<Probe>(j, "c");
        // Set inactive before the build ends, so the Awakes due at that point are held back, for
        // the child too, although its own flag is untouched.
        go->SetActive(false);
    });
    Frames(scene, 2);
    EXPECT_TRUE(j.lines.empty()) << "nothing runs for an object that was never active";

    go->SetActive(true);
    EXPECT_EQ(j.lines, (Lines{"p.Awake", "p.OnEnable", "c.Awake", "c.OnEnable"}));
    scene.Frame(kFrame);
    // Two flips with no frame between them still give a full OnDisable and OnEnable pass over the
    // subtree, parent first. Awake and Start are not repeated, since both have already run.
    go->SetActive(false);
    go->SetActive(true);
    scene.Frame(kFrame);
    EXPECT_EQ(j.lines, (Lines{"p.Awake", "p.OnEnable", "c.Awake", "c.OnEnable", "p.Start", "c.Start",
                              "p.OnDisable", "c.OnDisable", "p.OnEnable", "c.OnEnable"}));
}

TEST(HookOrder, DeactivationStopsUpdatesAndRoutinesOfTheSubtree) {
    Journal j;
    Scene scene;
    GameObject* parent = scene.CreateGameObject("Parent");
    auto* p = parent->AddComponent<Probe>(j, "p");
    GameObject* child = scene.CreateGameObject("Child", &parent->transform());
    auto* c = child->AddComponent<Probe>(j, "c");
    int ticks = 0;
    // A coroutine lambda reaches its captures through the closure object, which is not copied into
    // the coroutine frame. The named variable keeps the closure alive while frames run; calling a
    // temporary lambda would leave the routine with dangling captures.
    auto tick = [&]() -> engine::Routine {
        for (;;) {
            co_await engine::NextFrame();
            ++ticks;
        }
    };
    c->StartCoroutine(tick());
    Frames(scene, 3);
    ASSERT_EQ(ticks, 3);

    parent->SetActive(false);
    EXPECT_EQ(j.lines.back(), "c.OnDisable");
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_TRUE(child->activeSelf());
    const int pUpdates = p->updates, cUpdates = c->updates, cFixed = c->fixedUpdates, cLate = c->lateUpdates;
    Frames(scene, 5);
    EXPECT_EQ(p->updates, pUpdates);
    EXPECT_EQ(c->updates, cUpdates);
    EXPECT_EQ(c->fixedUpdates, cFixed);
    EXPECT_EQ(c->lateUpdates, cLate);
    EXPECT_EQ(ticks, 3);

    parent->SetActive(true);
    Frames(scene, 3);
    EXPECT_EQ(c->updates, cUpdates + 3) << "updates come back with the object";
    EXPECT_EQ(ticks, 3) << "a stopped routine stays stopped";
    // The routine was dropped at deactivation, not parked: nothing stays pending that a later
    // activation could resume.
    EXPECT_EQ(scene.pendingRoutineCount(), 0u);
}

TEST(HookOrder, DisablingOneComponentStopsItsUpdatesButNotItsRoutines) {
    Journal j;
    Scene scene;
    GameObject* go = scene.CreateGameObject("Obj");
    auto* a = go->AddComponent<Probe>(j, "a");
    auto* b = go->AddComponent<Probe>(j, "b");
    int ticks = 0;
    auto tick = [&]() -> engine::Routine {
        for (;;) {
            co_await engine::NextFrame();
            ++ticks;
        }
    };
    a->StartCoroutine(tick());
    scene.Frame(kFrame);
    a->enabled(false);
    EXPECT_EQ(j.lines.back(), "a.OnDisable");
    const int aUpdates = a->updates;
    Frames(scene, 4);
    EXPECT_EQ(a->updates, aUpdates);
    // One frame before the disable and four after make five. The tick count shows that a's routine
    // follows the active state of the object, not the enabled flag of the component.
    EXPECT_EQ(b->updates, 5);
    EXPECT_EQ(ticks, 5);
    EXPECT_FALSE(a->isActiveAndEnabled());
    EXPECT_TRUE(b->isActiveAndEnabled());
}

TEST(HookOrder, ReparentingUnderAnInactiveObjectDeactivates) {
    Journal j;
    Scene scene;
    j.recordSteps = false;
    GameObject* hidden = scene.CreateGameObject("Hidden");
    hidden->SetActive(false);
    GameObject* go = scene.CreateGameObject("Obj");
    auto* p = go->AddComponent<Probe>(j, "p");
    // No frame has run yet, so p has been woken and enabled but never updated. The OnDisable comes
    // from the SetParent call itself: the object's own flag stays set, but its place in the
    // hierarchy is now inactive.
    go->transform().SetParent(&hidden->transform());
    EXPECT_EQ(j.lines.back(), "p.OnDisable");
    scene.Frame(kFrame);
    EXPECT_EQ(p->updates, 0);
    go->transform().SetParent(nullptr);
    EXPECT_EQ(j.lines.back(), "p.OnEnable");
}

TEST(HookOrder, PauseAtEndOfFrameAndQuitToEveryComponent) {
    Journal j;
    Scene scene;
    j.recordSteps = false;
    GameObject* go = scene.CreateGameObject("Obj");
    go->AddComponent<Probe>(j, "a");
    go->AddComponent<Probe>(j, "b");
    scene.Frame(kFrame);
    j.Clear();
    j.recordSteps = true;
    scene.QueueApplicationPause(true);
    EXPECT_TRUE(j.lines.empty()) << "pause is delivered with the next frame";
    scene.Frame(kFrame);
    // size() - 2 is unsigned and would wrap to a huge index with fewer than two lines, so this
    // check has to stop the test.
    ASSERT_GE(j.lines.size(), 2u);
    EXPECT_EQ(j.lines[j.lines.size() - 2], "a.Pause");
    EXPECT_EQ(j.lines.back(), "b.Pause");
    EXPECT_GT(j.IndexOf("a.Pause"), j.IndexOf("b.LateUpdate"));
    scene.QueueApplicationPause(false);
    scene.Frame(kFrame);
    EXPECT_EQ(j.lines.back(), "b.Resume");
    scene.ApplicationQuit();
    EXPECT_EQ(j.Count("a.Quit"), 1);
    EXPECT_EQ(j.Count("b.Quit"), 1);
}

TEST(HookOrder, ActivationInsideABuildAppliesToObjectsThatAreAlreadyAwake) {
    struct Case {
        const char* name;
        std::vector<bool> flips;  // SetActive calls on the existing object inside the build
        Lines aLines, bLines;     // hooks of its old component a and of the new component b
    };
    // In the first case X is inactive when the build ends, so b gets no hooks. In the second X is
    // active again by then, and b gets one Awake and one OnEnable whatever the flips in between.
    // Component a was awake before the build, so each flip reaches it as a hook.
    const Case cases[] = {
        {"switched off", {false}, {"a.OnDisable"}, {}},
        {"off and on again", {false, true}, {"a.OnDisable", "a.OnEnable"}, {"b.Awake", "b.OnEnable"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Journal j;
        j.recordSteps = false;
        Scene scene;
        GameObject* x = scene.CreateGameObject("X");
        auto* a = x->AddComponent<Probe>(j, "a");
        scene.Frame(kFrame);
        j.Clear();
        j.recordSteps = true;
        scene.Build([&](Scene& s) {
            x->AddComponent<Probe>(j, "b");
            s.CreateGameObject("New", &x->transform())->AddComponent<Probe>(j, "n");
            for (bool on : c.flips) x->SetActive(on);
        });
        EXPECT_EQ(j.With("a."), c.aLines);
        EXPECT_EQ(j.With("b."), c.bLines);
        const int before = a->updates;
        scene.Frame(kFrame);
        EXPECT_EQ(a->updates, before + (x->activeSelf() ? 1 : 0)) << "updates follow the activation";
    }
}

TEST(HookOrder, ObjectDestroyedInsideItsBuildNeverWakes) {
    Journal j;
    j.recordSteps = false;
    Scene scene;
    scene.Build([&](Scene& s) {
        GameObject* gone = s.CreateGameObject("Gone");
        gone->AddComponent<Probe>(j, "g");
        s.CreateGameObject("Kept")->AddComponent<Probe>(j, "k");
        // Gone is removed at once, while its component is still waiting to wake. The full list
        // compare also shows that no OnDestroy is written for a component that never had Awake.
        s.DestroyImmediate(gone);
    });
    EXPECT_EQ(j.lines, (Lines{"k.Awake", "k.OnEnable"}));
    EXPECT_EQ(scene.objectCount(), 1u);
}
