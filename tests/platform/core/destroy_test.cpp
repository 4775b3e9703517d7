// Destroy, delayed destroy, DestroyImmediate and weak references.
#include <gtest/gtest.h>

#include "Probe.h"
#include "platform/core/Ref.h"
#include "platform/core/Scene.h"

using namespace coretest;
using engine::GameObject;
using engine::Ref;
using engine::Scene;

using Lines = std::vector<std::string>;

// The destroy is asked for in the middle of a frame, from another object's Update. Flags set
// inside the hooks record what was still alive then, and the weak references and the journal show
// what is left afterwards.
TEST(Destroy, IsDeferredToTheEndOfTheFrameAndTakesTheChildren) {
    Journal j;
    Scene scene;
    GameObject* parent = scene.CreateGameObject("Parent");
    auto* p = parent->AddComponent<Probe>(j, "p");
    GameObject* child = scene.CreateGameObject("Child", &parent->transform());
    auto* c = child->AddComponent<Probe>(j, "c");
    GameObject* other = scene.CreateGameObject("Other");
    auto* o = other->AddComponent<Probe>(j, "o");
    Ref<GameObject> parentRef(parent), childRef(child);
    Ref<Probe> childProbe(c);

    bool aliveDuringFrame = false;
    o->onUpdate = [&](Probe& self) {
        // Cleared so that the destroy is requested in the first frame alone. In the second frame
        // parent would be a dangling pointer. The probe runs a copy of the action, so the lambda
        // may reset the field it came from.
        self.onUpdate = nullptr;
        self.scene().Destroy(parent);
        aliveDuringFrame = parentRef && self.scene().Find("Parent/Child") != nullptr;
    };
    o->onLateUpdate = [&](Probe&) {
        // This action stays installed for the second frame, when p is gone, so parentRef must be
        // tested before p is read. In the first frame p has already had its LateUpdate, because it
        // was created before o.
        if (parentRef) aliveDuringFrame = aliveDuringFrame && p->lateUpdates > 0;
    };
    j.recordSteps = false;
    scene.Frame(kFrame);

    EXPECT_TRUE(aliveDuringFrame) << "the object lives until the end of the frame's updates";
    EXPECT_FALSE(parentRef);
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(childProbe);
    EXPECT_EQ(childProbe.get(), nullptr);
    EXPECT_EQ(scene.Find("Parent"), nullptr);
    EXPECT_EQ(scene.FindIncludingInactive("Child"), nullptr);
    EXPECT_EQ(scene.objectCount(), 1u);
    // OnDisable before OnDestroy, for the parent and its child.
    EXPECT_LT(j.IndexOf("p.OnDisable"), j.IndexOf("p.OnDestroy"));
    EXPECT_LT(j.IndexOf("c.OnDisable"), j.IndexOf("c.OnDestroy"));
    EXPECT_EQ(j.Count("p.OnDestroy"), 1);
    EXPECT_EQ(j.Count("c.OnDestroy"), 1);
    EXPECT_EQ(j.Count("o.OnDestroy"), 0);
    scene.Frame(kFrame);
    // One update for each of the two frames: the destroys did not make the surviving component
    // miss a turn.
    EXPECT_EQ(o->updates, 2);
}

TEST(Destroy, OnDestroyOnlyForObjectsThatWereEverActive) {
    struct Case {
        const char* name;
        bool parentActive, childActive;
        Lines expected;
    };
    // Whether an object was active depends on its ancestors too. In the last row the child's own
    // flag is on, but its parent is off, so neither of them receives a hook.
    const Case cases[] = {
        {"both active", true, true, {"p.OnDisable", "p.OnDestroy", "c.OnDisable", "c.OnDestroy"}},
        {"child never active", true, false, {"p.OnDisable", "p.OnDestroy"}},
        {"parent never active", false, true, {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Journal j;
        Scene scene;
        j.recordSteps = false;
        GameObject* parent = nullptr;
        // Build holds Awake back until the callback returns, so an object switched off inside it
        // has not been active at all. Outside a build, AddComponent on an active object wakes the
        // component at once and the last two rows could not be set up this way.
        scene.Build([&](Scene& s) {
            parent = s.CreateGameObject("Parent");
            parent->AddComponent<Probe>(j, "p");
            GameObject* child = s.CreateGameObject("Child", &parent->transform());
            child->AddComponent<Probe>(j, "c");
            child->SetActive(k.childActive);
            parent->SetActive(k.parentActive);
        });
        scene.Frame(kFrame);
        // Drops the Awake, OnEnable and Start lines, leaving just what the destroy causes.
        j.Clear();
        scene.Destroy(parent);
        scene.Frame(kFrame);
        EXPECT_EQ(j.lines, k.expected);
        EXPECT_EQ(scene.objectCount(), 0u);
    }
}

// The delay is counted in scaled time. 29 frames of 1/60 s leave it just short of 0.5 s, then 120
// frames with the scale at zero, two seconds of frame time, must add nothing, and one more normal
// frame completes it.
TEST(Destroy, WithDelayWaitsInGameTime) {
    Journal j;
    Scene scene;
    GameObject* go = scene.CreateGameObject("Obj");
    go->AddComponent<Probe>(j, "p");
    Ref<GameObject> ref(go);
    scene.Destroy(go, 0.5f);
    Frames(scene, 29);  // 0.483 s
    EXPECT_TRUE(ref);
    engine::Time::timeScale = 0;
    Frames(scene, 120);
    EXPECT_TRUE(ref) << "a paused clock holds the destroy back";
    // The scale is a static shared with everything that reads Time, so it is put back here; with
    // it still at zero the next frame would add no game time and the object would stay.
    engine::Time::timeScale = 1;
    Frames(scene, 1);  // 0.5 s
    EXPECT_FALSE(ref);
    EXPECT_EQ(j.Count("p.OnDestroy"), 1);
}

TEST(Destroy, ImmediateRunsTheHooksAtOnce) {
    Journal j;
    Scene scene;
    j.recordSteps = false;
    GameObject* parent = scene.CreateGameObject("Parent");
    parent->AddComponent<Probe>(j, "p");
    GameObject* child = scene.CreateGameObject("Child", &parent->transform());
    child->AddComponent<Probe>(j, "c");
    GameObject* keep = scene.CreateGameObject("Keep", &parent->transform());
    Ref<GameObject> childRef(child);
    // Moved out to the root before the destroy, so it no longer belongs to the parent's subtree
    // and must survive.
    keep->transform().SetParent(nullptr);

    scene.DestroyImmediate(parent);
    // No frame has run yet, so all eight lines come from the calls themselves. The parent receives
    // both of its closing hooks before the child receives its first.
    EXPECT_EQ(j.lines, (Lines{"p.Awake", "p.OnEnable", "c.Awake", "c.OnEnable", "p.OnDisable", "p.OnDestroy",
                              "c.OnDisable", "c.OnDestroy"}));
    EXPECT_FALSE(childRef);
    EXPECT_EQ(scene.objectCount(), 1u);
    ASSERT_EQ(scene.roots().size(), 1u);
    EXPECT_EQ(&scene.roots()[0]->gameObject(), keep);
    scene.Frame(kFrame);  // nothing left to trip over
    EXPECT_EQ(j.Count("p.OnDestroy"), 1);
}

TEST(Destroy, SingleComponentLeavesTheRestOfTheObject) {
    Journal j;
    Scene scene;
    GameObject* go = scene.CreateGameObject("Obj");
    auto* a = go->AddComponent<Probe>(j, "a");
    auto* b = go->AddComponent<Probe>(j, "b");
    Ref<Probe> aRef(a);
    scene.Frame(kFrame);
    // Called between frames, so the component stays through the whole of the next frame and goes
    // at its end.
    scene.Destroy(a);
    EXPECT_EQ(go->GetComponent<Probe>(), a) << "still there until the end of the frame";
    scene.Frame(kFrame);
    EXPECT_FALSE(aRef);
    // GetComponent gives the first match in the order of adding, so b is found once a has gone.
    EXPECT_EQ(go->GetComponent<Probe>(), b);
    EXPECT_EQ(go->components().size(), 1u);
    EXPECT_EQ(j.Count("a.OnDestroy"), 1);
    scene.Frame(kFrame);
    EXPECT_EQ(b->updates, 3);
}

TEST(Destroy, OnDestroyMayDestroyMoreInTheSameFrame) {
    Journal j;
    Scene scene;
    GameObject* a = scene.CreateGameObject("A");
    auto* pa = a->AddComponent<Probe>(j, "a");
    GameObject* b = scene.CreateGameObject("B");
    b->AddComponent<Probe>(j, "b");
    Ref<GameObject> bRef(b);
    // The hook runs while the scene is already working through its marked objects. The scene has
    // to take up objects marked during that pass as well, or b would survive this frame.
    pa->onDestroy = [&](Probe& self) { self.scene().Destroy(b); };
    scene.Destroy(a);
    scene.Frame(kFrame);
    EXPECT_FALSE(bRef);
    EXPECT_EQ(j.Count("b.OnDestroy"), 1);
    EXPECT_EQ(scene.objectCount(), 0u);
}

TEST(Destroy, RefsCompareAndConvert) {
    Journal j;
    Scene scene;
    GameObject* go = scene.CreateGameObject("Obj");
    auto* p = go->AddComponent<Probe>(j, "p");
    Ref<Probe> probe(p);
    // A reference to a derived component converts to one of its base, and both follow the same
    // object: destroying it empties the two of them.
    Ref<engine::Component> base(probe);
    Ref<Probe> empty;
    EXPECT_TRUE(base);
    EXPECT_EQ(base.get(), static_cast<engine::Component*>(p));
    EXPECT_TRUE(probe == p);
    EXPECT_FALSE(empty);
    EXPECT_EQ(probe->label(), "p");
    scene.DestroyImmediate(go);
    EXPECT_FALSE(base);
    EXPECT_TRUE(probe == empty) << "an expired ref equals an empty one";
    // A new object at a recycled address does not revive an old reference.
    for (int i = 0; i < 8; ++i) scene.CreateGameObject("New")->AddComponent<Probe>(j, "n");
    // Eight objects of the same kind make it likely that the heap hands out the old address again.
    // A reference that compared addresses alone would then come back to life.
    EXPECT_FALSE(probe);
}

TEST(Destroy, SceneTeardownRunsTheHooks) {
    // Declared before the scene because the probes write to it from the scene's destructor.
    Journal j;
    j.recordSteps = false;
    {
        Scene scene;
        GameObject* go = scene.CreateGameObject("Obj");
        go->AddComponent<Probe>(j, "p");
        scene.CreateGameObject("Child", &go->transform())->AddComponent<Probe>(j, "c");
        scene.Frame(kFrame);
        // Leaves an empty journal for the closing brace, where the scene is destroyed while its
        // objects are still active.
        j.Clear();
    }
    EXPECT_EQ(j.lines, (Lines{"p.OnDisable", "p.OnDestroy", "c.OnDisable", "c.OnDestroy"}));
}

TEST(Destroy, ImmediateDestroyInsideHooksIsSafe) {
    // A hook destroys, at once, an object the engine is about to visit next.
    struct Case {
        const char* name;
        std::function<void(Scene&, Journal&)> run;
        std::vector<std::string> victimLines;  // what the victim "v" receives
    };
    // In each case the engine is walking a list of children or components when a hook removes an
    // entry ahead of it. The victim must receive either its full set of hooks, each once, or none
    // if it had not been woken.
    const Case cases[] = {
        {"during a build's Awake",
         [](Scene& scene, Journal& j) {
             scene.Build([&](Scene& s) {
                 auto* a = s.CreateGameObject("A")->AddComponent<Probe>(j, "a");
                 s.CreateGameObject("V")->AddComponent<Probe>(j, "v");
                 // Can be set after AddComponent because Awake waits for the end of the build. A
                 // wakes first and removes V before V's turn, so V leaves no lines.
                 a->onAwake = [](Probe& p) {
                     p.scene().DestroyImmediate(p.scene().FindIncludingInactive("V"));
                 };
             });
         },
         {}},
        {"during a parent's destroy",
         [](Scene& scene, Journal& j) {
             GameObject* parent = scene.CreateGameObject("P");
             auto* a = scene.CreateGameObject("A", &parent->transform())->AddComponent<Probe>(j, "a");
             scene.CreateGameObject("V", &parent->transform())->AddComponent<Probe>(j, "v");
             // A is the earlier sibling, so its OnDestroy runs while V still waits for its own
             // turn in the same walk. V is destroyed here and must not be visited a second time.
             a->onDestroy = [](Probe& p) {
                 p.scene().DestroyImmediate(p.scene().FindIncludingInactive("P/V"));
             };
             scene.DestroyImmediate(parent);
         },
         {"v.Awake", "v.OnEnable", "v.OnDisable", "v.OnDestroy"}},
        {"during a parent's deactivation",
         [](Scene& scene, Journal& j) {
             GameObject* parent = scene.CreateGameObject("P");
             auto* a = scene.CreateGameObject("A", &parent->transform())->AddComponent<Probe>(j, "a");
             scene.CreateGameObject("V", &parent->transform())->AddComponent<Probe>(j, "v");
             // V is still enabled at this point, so its OnDisable comes from the destroy, and the
             // deactivation that goes on afterwards must not send another.
             a->onDisable = [](Probe& p) {
                 p.scene().DestroyImmediate(p.scene().FindIncludingInactive("P/V"));
             };
             parent->SetActive(false);
         },
         {"v.Awake", "v.OnEnable", "v.OnDisable", "v.OnDestroy"}},
        {"its own Awake on activation",
         [](Scene& scene, Journal& j) {
             GameObject* parent = scene.CreateGameObject("P");
             // Switched off first so that the two components are added without waking.
             // SetActive(true) then wakes them in order, and the first one destroys the object
             // under the second.
             parent->SetActive(false);
             auto* a = parent->AddComponent<Probe>(j, "a");
             parent->AddComponent<Probe>(j, "v");
             a->onAwake = [](Probe& p) { p.scene().DestroyImmediate(&p.gameObject()); };
             parent->SetActive(true);
         },
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Journal j;
        j.recordSteps = false;
        Scene scene;
        c.run(scene, j);
        // A full frame afterwards goes through the scene's lists again, where an entry left behind
        // for a destroyed component would show up.
        scene.Frame(kFrame);
        EXPECT_EQ(j.With("v."), c.victimLines);
        EXPECT_EQ(scene.FindIncludingInactive("V"), nullptr);
    }
}

TEST(Destroy, AwakeThatDeactivatesItsObjectKeepsTheChildrenAsleep) {
    Journal j;
    j.recordSteps = false;
    Scene scene;
    GameObject* parent = scene.CreateGameObject("P");
    parent->SetActive(false);
    auto* a = parent->AddComponent<Probe>(j, "a");
    scene.CreateGameObject("C", &parent->transform())->AddComponent<Probe>(j, "c");
    // Switches the object off in the middle of its own activation. The activation has to notice
    // this after Awake: it must skip OnEnable and not go down to the child.
    a->onAwake = [](Probe& p) { p.gameObject().SetActive(false); };
    parent->SetActive(true);
    EXPECT_EQ(j.lines, std::vector<std::string>{"a.Awake"});
    a->onAwake = nullptr;
    parent->SetActive(true);
    // The journal was not cleared, so a single "a.Awake" over both activations shows that Awake is
    // not repeated. The second activation goes on with OnEnable and then reaches the child.
    EXPECT_EQ(j.lines, (std::vector<std::string>{"a.Awake", "a.OnEnable", "c.Awake", "c.OnEnable"}));
}

// From the Destroy call on, nothing scheduled by a marked object runs any more, and it cannot
// schedule more: a level replaced in the middle of a frame leaves no delayed call or routine
// that reaches the next one. Its updates still run until the end of the frame.
TEST(Destroy, AMarkedObjectRunsNoDelayedCallOrRoutineFromTheCallOn) {
    struct Case {
        const char* name;
        bool destroyParent;  // the object goes with its parent, or itself
        float invokeDelay;   // of the pending delayed call
    };
    for (const Case& c : {Case{"itself, call due in this frame", false, 0}, Case{"with its parent", true, 0},
                          Case{"itself, call due later", false, 0.05f}}) {
        SCOPED_TRACE(c.name);
        Journal j;
        j.recordSteps = false;
        Scene scene;
        GameObject* level = scene.CreateGameObject("Level");
        GameObject* avatar = scene.CreateGameObject("Avatar", &level->transform());
        auto* a = avatar->AddComponent<Probe>(j, "a");
        auto* keeper = scene.CreateGameObject("Keeper")->AddComponent<Probe>(j, "k");
        // Kept in a variable because the coroutine reaches j through the lambda object each time
        // it resumes. A temporary lambda would be gone by then.
        auto routine = [&j]() -> engine::Routine {
            for (;;) {
                co_await engine::NextFrame();
                j.Add("a.routine");
            }
        };
        a->StartCoroutine(routine());
        scene.Frame(kFrame);
        j.Clear();

        // Delayed calls run after the updates of a frame. With delay 0 the call is therefore due
        // in the very frame in which the keeper's Update marks the object, just after the mark.
        // With 0.05 s it falls due about three frames later, when the object no longer exists.
        a->Invoke(&Probe::Ping, c.invokeDelay);
        keeper->onUpdate = [&](Probe& self) {
            // The destroy must run once; level and avatar dangle in the frames that follow.
            self.onUpdate = nullptr;
            self.scene().Destroy(c.destroyParent ? level : avatar);
            // Scheduling on a marked object is refused.
            a->Invoke(&Probe::Pong, 0);
            a->StartCoroutine(routine());
        };
        // Ten frames are about 0.167 s, well past the longest delay of 0.05 s, so a call that
        // survived the destroy would have shown itself.
        for (int i = 0; i < 10; ++i) scene.Frame(kFrame);

        EXPECT_EQ(j.Count("a.Ping"), 0);
        EXPECT_EQ(j.Count("a.Pong"), 0);
        EXPECT_EQ(j.Count("a.routine"), 0);
        EXPECT_EQ(j.Count("a.OnDestroy"), 1);
        // The counts show that the entries were removed and not merely skipped when they came due.
        EXPECT_EQ(scene.pendingInvokeCount(), 0u);
        EXPECT_EQ(scene.pendingRoutineCount(), 0u);
    }
}
