// Delayed calls keyed by member function.
#include <gtest/gtest.h>

#include "Probe.h"
#include "platform/core/Scene.h"

using namespace coretest;
using engine::Scene;
using engine::Time;

namespace {
// Frame numbers (1-based) at which `line` was written, one frame of 1/60 s at a time.
std::vector<long long> FramesOf(Scene& scene, Journal& j, const std::string& line, int frames) {
    std::vector<long long> at;
    for (int i = 0; i < frames; ++i) {
        const int before = j.Count(line);
        scene.Frame(kFrame);
        // One entry per new line, so two calls in the same frame list that frame number twice and
        // a double firing shows up in the comparison.
        for (int k = before; k < j.Count(line); ++k) at.push_back(Time::frameCount);
    }
    return at;
}
}  // namespace

TEST(Invoke, FiresOnceInTheFirstFrameThatReachesTheDelay) {
    Journal j;
    Scene scene;
    j.recordSteps = false;
    auto* p = scene.CreateGameObject("P")->AddComponent<Probe>(j, "p");
    p->Invoke(&Probe::Ping, 0.5f);
    EXPECT_TRUE(p->IsInvoking(&Probe::Ping));
    EXPECT_FALSE(p->IsInvoking(&Probe::Pong));
    // 30 frames of 1/60 s reach 0.5 s.
    EXPECT_EQ(FramesOf(scene, j, "p.Ping", 60), std::vector<long long>{30});
    EXPECT_FALSE(p->IsInvoking(&Probe::Ping));
    EXPECT_EQ(scene.pendingInvokeCount(), 0u);
}

TEST(Invoke, CancelDropsOnlyThatMethodOfThatComponent) {
    Journal j;
    Scene scene;
    j.recordSteps = false;
    auto* go = scene.CreateGameObject("P");
    auto* a = go->AddComponent<Probe>(j, "a");
    auto* b = go->AddComponent<Probe>(j, "b");
    // The two Ping calls have different delays, 0.1 and 0.2 s, and one cancel must drop both. Pong
    // on a and Ping on b each share half of the key with them and must survive.
    a->Invoke(&Probe::Ping, 0.1f);
    a->Invoke(&Probe::Ping, 0.2f);
    a->Invoke(&Probe::Pong, 0.1f);
    b->Invoke(&Probe::Ping, 0.1f);
    a->CancelInvoke(&Probe::Ping);
    EXPECT_FALSE(a->IsInvoking(&Probe::Ping));
    EXPECT_TRUE(a->IsInvoking(&Probe::Pong));
    Frames(scene, 30);
    EXPECT_EQ(j.Count("a.Ping"), 0) << "every pending call of the method is dropped";
    EXPECT_EQ(j.Count("a.Pong"), 1);
    EXPECT_EQ(j.Count("b.Ping"), 1);

    a->Invoke(&Probe::Ping, 0.1f);
    a->Invoke(&Probe::Pong, 0.1f);
    a->CancelInvoke();
    Frames(scene, 30);
    // The 1 is the Pong that fired in the first half. The two calls scheduled since add nothing,
    // as CancelInvoke without an argument drops them both.
    EXPECT_EQ(j.Count("a.Ping") + j.Count("a.Pong"), 1);
}

TEST(Invoke, RepeatingFiresAtTheRateUntilCancelled) {
    Journal j;
    Scene scene;
    j.recordSteps = false;
    auto* p = scene.CreateGameObject("P")->AddComponent<Probe>(j, "p");
    p->InvokeRepeating(&Probe::Ping, 0.1f, 0.25f);  // 0.1, 0.35, 0.6, 0.85 s
    // At 60 frames per second the due times give 0.1 * 60 = 6, 0.35 * 60 = 21, then 36 and 51. The
    // next call, at 1.1 s, would fall in frame 66, past the 60 that are run.
    EXPECT_EQ(FramesOf(scene, j, "p.Ping", 60), (std::vector<long long>{6, 21, 36, 51}));
    p->CancelInvoke(&Probe::Ping);
    Frames(scene, 60);
    EXPECT_EQ(j.Count("p.Ping"), 4);
}

TEST(Invoke, CallMayScheduleAndCancelCalls) {
    Journal j;
    Scene scene;
    j.recordSteps = false;
    auto* p = scene.CreateGameObject("P")->AddComponent<Probe>(j, "p");
    struct Chain : engine::Component {
        Journal* j = nullptr;
        int n = 0;
        // Step runs three times: n reaches 3 on the third call and no further Step is scheduled.
        // Each run also adds 100 Other calls and cancels them by method, which must leave the
        // pending Step alone.
        void Step() {
            j->Add("step");
            if (++n < 3) Invoke(&Chain::Step, 0.0f);
            // Scheduling many more may grow the queue while it is being run.
            for (int i = 0; i < 100; ++i) Invoke(&Chain::Other, 10.0f);
            CancelInvoke(&Chain::Other);
        }
        void Other() { j->Add("other"); }
    };
    auto* chain = p->gameObject().AddComponent<Chain>();
    chain->j = &j;
    chain->Invoke(&Chain::Step, 0.0f);
    Frames(scene, 5);
    EXPECT_EQ(j.Count("step"), 3);
    EXPECT_EQ(j.Count("other"), 0);
    EXPECT_EQ(scene.pendingInvokeCount(), 0u);
}

TEST(Invoke, NeverFiresForADestroyedComponent) {
    Journal j;
    Scene scene;
    j.recordSteps = false;
    auto* go = scene.CreateGameObject("P");
    auto* p = go->AddComponent<Probe>(j, "p");
    p->Invoke(&Probe::Ping, 0.1f);
    // Due at 0 and then every 0.02 s. Frame 1 reaches about 0.017 s and fires it once; frame 2
    // reaches 0.033 s and would fire it again had Destroy not ended its calls.
    p->InvokeRepeating(&Probe::Pong, 0.0f, 0.02f);
    scene.Frame(kFrame);
    EXPECT_EQ(j.Count("p.Pong"), 1);
    scene.Destroy(go);
    scene.Frame(kFrame);  // the object lives to the end of this frame, but its calls end at Destroy
    EXPECT_EQ(j.Count("p.Pong"), 1);
    Frames(scene, 30);
    EXPECT_EQ(j.Count("p.Ping"), 0);
    EXPECT_EQ(j.Count("p.Pong"), 1);
    EXPECT_EQ(j.Count("p.OnDestroy"), 1);
    EXPECT_EQ(scene.pendingInvokeCount(), 0u);
}

TEST(Invoke, KeysTellVirtualAndDerivedMethodsApart) {
    struct Base : engine::Component {
        Journal* j = nullptr;
        virtual void A() { j->Add("A"); }
        virtual void B() { j->Add("B"); }
    };
    struct Derived : Base {
        void A() override { j->Add("Derived.A"); }
        void C() { j->Add("C"); }
    };
    Journal j;
    Scene scene;
    auto* d = scene.CreateGameObject("D")->AddComponent<Derived>();
    d->j = &j;
    // A and B are both virtual with the same signature, yet their keys must differ, so that
    // cancelling B leaves A pending. The call made through &Base::A still lands in the override,
    // and A runs before C, in the order scheduled, as they share one delay.
    d->Invoke(&Base::A, 0.1f);
    d->Invoke(&Base::B, 0.1f);
    d->Invoke(&Derived::C, 0.1f);
    d->CancelInvoke(&Base::B);
    EXPECT_TRUE(d->IsInvoking(&Base::A));
    EXPECT_TRUE(d->IsInvoking(&Derived::C));
    Frames(scene, 10);
    EXPECT_EQ(j.lines, (std::vector<std::string>{"Derived.A", "C"})) << "virtual calls dispatch";
}
