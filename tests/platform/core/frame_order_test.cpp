// The order of the steps inside one frame.
#include <gtest/gtest.h>

#include "Probe.h"
#include "platform/core/Scene.h"

using namespace coretest;
using engine::GameObject;
using engine::Scene;

using Lines = std::vector<std::string>;

TEST(FrameOrder, StepsOfOneFrameRunInTheEngineOrder) {
    Journal j;
    Scene scene;
    scene.AddSystem<ProbeSystem>(j);
    GameObject* go = scene.CreateGameObject("Obj");
    auto* p = go->AddComponent<Probe>(j, "p");
    GameObject* doomed = scene.CreateGameObject("Doomed");
    doomed->AddComponent<Probe>(j, "d");
    j.recordSteps = false;
    scene.Frame(0.01f);  // Start, no fixed step yet
    j.Clear();
    j.recordSteps = true;

    // Everything below becomes due in the next frame of 0.01 s, which holds one fixed step.
    // Routines keep their lambdas alive: a coroutine lambda's captures live in the lambda.
    auto fixedWait = [&]() -> engine::Routine {
        co_await engine::WaitForFixedUpdate();
        j.Add("routine.fixed");
    };
    auto frameWait = [&]() -> engine::Routine {
        co_await engine::NextFrame();
        j.Add("routine.nextFrame");
    };
    p->StartCoroutine(fixedWait());
    p->StartCoroutine(frameWait());
    p->Invoke(&Probe::Ping, 0.005f);
    p->onUpdate = [&](Probe& self) {
        self.onUpdate = nullptr;
        self.scene().Destroy(doomed);
    };
    scene.Frame(0.01f);

    const Lines expected{"p.FixedUpdate",    "d.FixedUpdate", "system.FixedStep", "routine.fixed",
                         "p.Update",         "d.Update",      "p.Ping",           "routine.nextFrame",
                         "p.LateUpdate",     "d.LateUpdate",  "d.OnDisable",      "d.OnDestroy",
                         "system.EndOfFrame"};
    EXPECT_EQ(j.lines, expected);
}

TEST(FrameOrder, DelayedCallsRunBeforeRoutinesEachInSchedulingOrder) {
    Journal j;
    Scene scene;
    j.recordSteps = false;
    GameObject* go = scene.CreateGameObject("Obj");
    auto* a = go->AddComponent<Probe>(j, "a");
    auto* b = go->AddComponent<Probe>(j, "b");
    auto wait = [&](std::string name) -> engine::Routine {
        co_await engine::WaitForSeconds(0.1f);
        j.Add(name);
    };
    a->StartCoroutine(wait("r1"));
    b->Invoke(&Probe::Ping, 0.1f);
    b->StartCoroutine(wait("r2"));
    a->Invoke(&Probe::Pong, 0.1f);
    a->Invoke(&Probe::Ping, 0.1f);
    j.Clear();
    scene.Frame(0.2f);
    EXPECT_EQ(j.lines, (Lines{"a.Start", "b.Start", "b.Ping", "a.Pong", "a.Ping", "r1", "r2"}));
}

TEST(FrameOrder, ComponentsRunInCreationOrderInEveryStep) {
    Journal j;
    Scene scene;
    GameObject* first = scene.CreateGameObject("First");
    GameObject* second = scene.CreateGameObject("Second");
    second->AddComponent<Probe>(j, "s");
    first->AddComponent<Probe>(j, "f");
    // Reordering the hierarchy does not change the update order.
    second->transform().SetAsFirstSibling();
    scene.Frame(kFrame);
    j.Clear();
    scene.Frame(0.02f);  // one fixed step
    EXPECT_EQ(j.lines, (Lines{"s.FixedUpdate", "f.FixedUpdate", "s.Update", "f.Update", "s.LateUpdate",
                              "f.LateUpdate"}));
}

namespace {
// Components that declare only some of the per-frame hooks, one privately, one through an
// intermediate class.
struct Quiet : engine::Component {};
struct OnlyLate : engine::Component {
    Journal* j = nullptr;
    std::string name;
    void LateUpdate() override { j->Add(name + ".LateUpdate"); }
};
class PrivateUpdate : public engine::Component {
public:
    Journal* j = nullptr;
    std::string name;

private:
    void Update() override { j->Add(name + ".Update"); }
};
struct InheritsLate : OnlyLate {};

using engine::Component;
static_assert(Component::FrameHooksOf<Quiet>() == 0);
static_assert(Component::FrameHooksOf<OnlyLate>() == Component::kLateUpdateHook);
static_assert(Component::FrameHooksOf<InheritsLate>() == Component::kLateUpdateHook);
static_assert(Component::FrameHooksOf<PrivateUpdate>() & Component::kUpdateHook);  // unseen: counted
static_assert(Component::FrameHooksOf<Probe>() == Component::kAllFrameHooks);
}  // namespace

// The scene calls each per-frame hook only on the components that have it, still in creation
// order, through destroys (the lists are compacted) and components added later.
TEST(FrameOrder, HooksRunInCreationOrderOnTheComponentsThatHaveThem) {
    Journal j;
    Scene scene;
    auto late = [&](GameObject* go, std::string name) {
        auto* c = go->AddComponent<OnlyLate>();
        c->j = &j;
        c->name = std::move(name);
        return c;
    };
    GameObject* a = scene.CreateGameObject("A");
    late(a, "a");
    a->AddComponent<Quiet>();
    auto* u = a->AddComponent<PrivateUpdate>();
    u->j = &j;
    u->name = "u";
    GameObject* doomed = scene.CreateGameObject("Doomed");
    late(doomed, "d");
    GameObject* b = scene.CreateGameObject("B");
    b->AddComponent<Probe>(j, "p");
    late(b, "b");
    scene.Frame(0.02f);
    EXPECT_EQ(j.lines, (Lines{"p.Awake", "p.OnEnable", "p.Start", "p.FixedUpdate", "u.Update", "p.Update",
                              "a.LateUpdate", "d.LateUpdate", "p.LateUpdate", "b.LateUpdate"}));
    scene.Destroy(doomed);
    scene.Frame(0.02f);
    late(scene.CreateGameObject("C"), "c");
    j.Clear();
    scene.Frame(0.02f);
    EXPECT_EQ(j.lines, (Lines{"p.FixedUpdate", "u.Update", "p.Update", "a.LateUpdate", "p.LateUpdate",
                              "b.LateUpdate", "c.LateUpdate"}));
}

// Components that go leave the order of the others as it was, however many go in one frame
// and wherever they stand.
TEST(FrameOrder, DestroysKeepTheOrderOfTheRest) {
    Journal j;
    Scene scene;
    std::vector<GameObject*> objects;
    auto late = [&](const std::string& name) {
        GameObject* go = scene.CreateGameObject(name);
        auto* c = go->AddComponent<OnlyLate>();
        c->j = &j;
        c->name = name;
        objects.push_back(go);
    };
    for (int i = 0; i < 6; ++i) late("x" + std::to_string(i));
    scene.Frame(0.02f);
    scene.Destroy(objects[4]);  // a later one first, then an earlier one
    scene.Destroy(objects[1]);
    scene.Frame(0.02f);
    late("x6");
    j.Clear();
    scene.Frame(0.02f);
    EXPECT_EQ(j.lines,
              (Lines{"x0.LateUpdate", "x2.LateUpdate", "x3.LateUpdate", "x5.LateUpdate", "x6.LateUpdate"}));
    scene.Destroy(objects[6]);  // the last alone, then the first
    scene.Frame(0.02f);
    scene.Destroy(objects[0]);
    scene.Frame(0.02f);
    late("x7");
    j.Clear();
    scene.Frame(0.02f);
    EXPECT_EQ(j.lines, (Lines{"x2.LateUpdate", "x3.LateUpdate", "x5.LateUpdate", "x7.LateUpdate"}));
}

// The pass that runs Start begins at the earliest component waiting for it: one created early
// and switched on late still starts first, and one switched on just before the list is
// compacted (its slot moves down) still starts in the next frame.
TEST(FrameOrder, AComponentCreatedEarlyAndEnabledLateStartsBeforeItsFirstUpdate) {
    Journal j;
    Scene scene;
    GameObject* early = scene.CreateGameObject("Early");
    auto* e = early->AddComponent<Probe>(j, "e");
    e->enabled(false);
    GameObject* doomed = scene.CreateGameObject("Doomed");
    doomed->AddComponent<Probe>(j, "d");
    GameObject* moving = scene.CreateGameObject("Moving");
    auto* x = moving->AddComponent<Probe>(j, "x");
    x->enabled(false);
    GameObject* late = scene.CreateGameObject("Late");
    auto* l = late->AddComponent<Probe>(j, "l");
    l->enabled(false);
    scene.Frame(0.01f);
    j.Clear();
    l->enabled(true);
    e->enabled(true);
    scene.Frame(0.01f);
    EXPECT_EQ(j.lines, (Lines{"l.OnEnable", "e.OnEnable", "e.Start", "l.Start", "e.FixedUpdate",
                              "d.FixedUpdate", "l.FixedUpdate", "e.Update", "d.Update", "l.Update",
                              "e.LateUpdate", "d.LateUpdate", "l.LateUpdate"}));
    // After this frame's Start pass: x waits, then the destroy at the end of the frame moves it.
    l->onLateUpdate = [&](Probe& self) {
        self.onLateUpdate = nullptr;
        scene.Destroy(doomed);
        x->enabled(true);
    };
    scene.Frame(0.01f);
    j.Clear();
    scene.Frame(0.01f);
    ASSERT_FALSE(j.lines.empty());
    EXPECT_EQ(j.lines.front(), "x.Start");
}
