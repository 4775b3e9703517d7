// Reuse of destroyed clones of a template: a reused clone behaves as a fresh one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "support/CountingAllocator.h"

using engine::GameObject;
using engine::Ref;
using engine::Scene;
using engine::Template;

namespace {

constexpr float kFrame = 0.02f;
using Lines = std::vector<std::string>;

// A component with plain fields (so the pool copies them from the prototype) that writes its
// hooks into a log the test owns.
struct Part : engine::Component {
    // Null in the tests that do not look at hooks. The pointer is copied into each clone, so all
    // clones of one template write to the same list.
    Lines* log = nullptr;
    // Points at a string literal, so copies of the pointer stay valid in every clone.
    const char* label = "";
    int hp = 3;
    float speed = 1.5f;
    bool hit = false;
    Ref<GameObject> lid;  // set by the recipe: the clone's own child

    void Note(const char* hook) {
        if (log) log->push_back(std::string(label) + "." + hook);
    }
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    void Ping() { Note("Ping"); }
    // The suspended frame holds a pointer to this component, so the routine must be stopped when
    // the component is parked; otherwise it would write its line in the component's next life.
    engine::Routine Later() {
        co_await engine::WaitForSeconds(1);
        Note("Routine");
    }
};

// "Crate" with a part, and a child "Lid" with a part of its own.
Template CrateTemplate(Lines* log) {
    return {"Crate", [log](Scene& s) {
                GameObject* root = s.CreateGameObject("Crate");
                root->tag("Crate");
                // Scale, tag, lid position and the lid's hp all differ from the defaults, so a
                // clone reset to plain defaults instead of the template's state would be noticed.
                root->transform().localScale(glm::vec3(2));
                auto* p = root->AddComponent<Part>();
                p->log = log;
                p->label = "crate";
                GameObject* lid = s.CreateGameObject("Lid", &root->transform());
                lid->transform().localPosition({0, 1, 0});
                auto* q = lid->AddComponent<Part>();
                q->log = log;
                q->label = "lid";
                q->hp = 1;
                // A reference from one object of the tree to another. Copied as it stands it would
                // point into the prototype, so the pool has to turn it to the matching child of
                // each clone.
                p->lid = lid;
                return root;
            }};
}

// Warms the pool of t: two clones (the second builds the prototype), both destroyed.
void Warm(Scene& scene, const Template& t) {
    GameObject* a = scene.Instantiate(t, glm::vec3(0), glm::quat(1, 0, 0, 0));
    GameObject* b = scene.Instantiate(t, glm::vec3(0), glm::quat(1, 0, 0, 0));
    scene.Frame(kFrame);
    scene.Destroy(a);
    scene.Destroy(b);
    // Destroyed objects go at the end of a frame, so the clones are parked only after this one.
    scene.Frame(kFrame);
}

TEST(TemplatePool, AReusedCloneHasTheLifecycleOfANewOne) {
    Lines log;
    Scene scene;
    const Template t = CrateTemplate(&log);
    GameObject* first = scene.Instantiate(t, glm::vec3(0), glm::quat(1, 0, 0, 0));
    scene.Frame(kFrame);
    // A copy, since log goes on growing. It holds Awake and OnEnable from Instantiate and the two
    // Start lines of the first frame.
    const Lines fresh = log;  // a fresh clone's creation and first frame
    scene.Destroy(first);
    // The first clone is marked but lives until the end of the frame, so this one is newly built.
    // It also brings the prototype into being in time for the first clone to be kept.
    GameObject* second = scene.Instantiate(t, glm::vec3(0), glm::quat(1, 0, 0, 0));
    scene.Frame(kFrame);
    scene.Destroy(second);
    scene.Frame(kFrame);
    EXPECT_EQ(scene.pool().parkedClones(), 2u) << "clones destroyed once the prototype exists are kept";

    log.clear();
    const std::size_t reuses = scene.pool().reuses();
    GameObject* again = scene.Instantiate(t, glm::vec3(0), glm::quat(1, 0, 0, 0));
    EXPECT_EQ(scene.pool().reuses(), reuses + 1);
    // Two clones are parked here, and the one parked last is taken.
    EXPECT_EQ(again, second) << "the kept objects are the ones reused";
    EXPECT_EQ(log, (Lines{"crate.Awake", "crate.OnEnable", "lid.Awake", "lid.OnEnable"}))
        << "Awake and OnEnable inside Instantiate, as for a new clone";
    scene.Frame(kFrame);
    // With Start now added, the whole log equals that of a new clone: same hooks, same order.
    EXPECT_EQ(log, fresh);
    log.clear();
    scene.Destroy(again);
    scene.Frame(kFrame);
    // Parking a clone still runs the full end of its life, object by object from the root down.
    EXPECT_EQ(log, (Lines{"crate.OnDisable", "crate.OnDestroy", "lid.OnDisable", "lid.OnDestroy"}));
}

TEST(TemplatePool, OldReferencesReadEmptyAndLookupsSkipKeptClones) {
    Scene scene;
    const Template t = CrateTemplate(nullptr);
    Warm(scene, t);
    GameObject* go = scene.Instantiate(t, glm::vec3(0), glm::quat(1, 0, 0, 0));
    // The three references are taken during the first life, to the root, a component and a child,
    // since each has to go stale by itself.
    Ref<GameObject> oldRoot(go);
    Ref<Part> oldPart(go->GetComponent<Part>());
    Ref<GameObject> oldLid(&go->transform().GetChild(0)->gameObject());
    scene.Frame(kFrame);
    scene.Destroy(go);
    scene.Frame(kFrame);
    EXPECT_FALSE(oldRoot);
    EXPECT_EQ(scene.Find("Crate"), nullptr);
    EXPECT_EQ(scene.FindIncludingInactive("Lid"), nullptr);
    EXPECT_TRUE(scene.FindGameObjectsWithTag("Crate").empty());
    // The argument true includes inactive objects, so being inactive would not be enough to hide a
    // parked clone.
    EXPECT_EQ(scene.FindObjectOfType<Part>(true), nullptr) << "neither kept clones nor the prototype";
    EXPECT_EQ(scene.objectCount(), 0u);

    GameObject* reused = scene.Instantiate(t, glm::vec3(0), glm::quat(1, 0, 0, 0));
    // The reused clone must sit at the same address, or the next checks would prove nothing: a
    // reference that compared addresses alone would come alive again.
    ASSERT_EQ(reused, go);
    EXPECT_FALSE(oldRoot) << "a reference to the destroyed clone never sees the reused one";
    EXPECT_FALSE(oldPart);
    EXPECT_FALSE(oldLid);
    EXPECT_TRUE(Ref<GameObject>(reused));
    EXPECT_EQ(scene.Find("Crate"), reused);
    // The crate and its lid. The other parked clone and the prototype are not counted.
    EXPECT_EQ(scene.objectCount(), 2u);
}

TEST(TemplatePool, AReusedCloneHasItsTemplatesState) {
    Scene scene;
    const Template t = CrateTemplate(nullptr);
    Warm(scene, t);
    GameObject* go = scene.Instantiate(t, glm::vec3(5, 0, 0), glm::quat(1, 0, 0, 0));
    scene.Frame(kFrame);
    // Its first life changes everything a game might change.
    auto* part = go->GetComponent<Part>();
    GameObject& lid = go->transform().GetChild(0)->gameObject();
    // Each value set from here on differs from the recipe's, in the root, its part and the lid, so
    // anything the pool forgets to restore shows up below.
    part->hp = 0;
    part->speed = 9;
    part->hit = true;
    part->lid = nullptr;
    part->enabled(false);
    go->name("Broken");
    go->tag("Untagged");
    go->layer(4);
    go->transform().localScale(glm::vec3(7));
    lid.SetActive(false);
    lid.transform().localPosition({3, 3, 3});
    lid.GetComponent<Part>()->hp = 42;
    scene.Destroy(go);
    scene.Frame(kFrame);

    GameObject* again = scene.Instantiate(t, glm::vec3(1, 2, 3), glm::quat(1, 0, 0, 0));
    // Without this the checks below could pass on a clone that was never changed.
    ASSERT_EQ(again, go);
    auto* p = again->GetComponent<Part>();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->hp, 3);
    // An exact comparison is right, as the value is copied and not computed.
    EXPECT_EQ(p->speed, 1.5f);
    EXPECT_FALSE(p->hit);
    EXPECT_TRUE(p->enabled());
    EXPECT_EQ(again->name(), "Crate");
    EXPECT_EQ(again->tag(), "Crate");
    EXPECT_EQ(again->layer(), 0);
    // The position comes from this call to Instantiate, not from the template or the first life;
    // the scale on the next line is the template's.
    EXPECT_EQ(again->transform().position(), glm::vec3(1, 2, 3));
    EXPECT_EQ(again->transform().localScale(), glm::vec3(2));
    GameObject& lid2 = again->transform().GetChild(0)->gameObject();
    EXPECT_TRUE(lid2.activeSelf());
    EXPECT_EQ(lid2.transform().localPosition(), glm::vec3(0, 1, 0));
    EXPECT_EQ(lid2.GetComponent<Part>()->hp, 1);
    EXPECT_EQ(p->lid.get(), &lid2) << "a reference into the template's tree points into this clone";
}

TEST(TemplatePool, NothingOfThePreviousLifeReachesAReusedClone) {
    Lines log;
    Scene scene;
    const Template t = CrateTemplate(&log);
    Warm(scene, t);
    GameObject* go = scene.Instantiate(t, glm::vec3(0), glm::quat(1, 0, 0, 0));
    scene.Frame(kFrame);
    auto* part = go->GetComponent<Part>();
    // Leaves a call due after 0.5 s and a routine due after 1 s, both of which would come due
    // within the second life.
    part->Invoke(&Part::Ping, 0.5f);
    part->StartCoroutine(part->Later());
    scene.Destroy(go, 3);  // a delayed destroy of the first life...
    scene.Destroy(go);     // ...and one now
    scene.Frame(kFrame);

    GameObject* again = scene.Instantiate(t, glm::vec3(0), glm::quat(1, 0, 0, 0));
    ASSERT_EQ(again, go);
    // Drops the Awake and OnEnable lines of the new life, so that only its two Start lines are
    // expected.
    log.clear();
    // Long enough to pass the old call at 0.5 s, the old routine at 1 s and the old destroy at 3
    // s.
    for (int i = 0; i < 250; ++i) scene.Frame(kFrame);  // 5 s
    EXPECT_EQ(log, (Lines{"crate.Start", "lid.Start"})) << "no delayed call or routine of the first life";
    EXPECT_TRUE(Ref<GameObject>(again)) << "the first life's delayed destroy does not take the new one";
    EXPECT_EQ(scene.pendingInvokeCount(), 0u);
    EXPECT_EQ(scene.pendingRoutineCount(), 0u);

    // Its own delayed calls work as for any object.
    again->GetComponent<Part>()->Invoke(&Part::Ping, 0.1f);
    // 10 frames are 0.2 s, past the 0.1 s delay.
    for (int i = 0; i < 10; ++i) scene.Frame(kFrame);
    EXPECT_EQ(log.back(), "crate.Ping");
}

TEST(TemplatePool, ACloneWhoseShapeChangedIsNotKept) {
    Scene scene;
    const Template t = CrateTemplate(nullptr);
    Warm(scene, t);
    // Read before the two clones are taken. If they were kept after their destroy, the count would
    // be back at this value.
    const std::size_t parked = scene.pool().parkedClones();
    GameObject* a = scene.Instantiate(t, glm::vec3(0), glm::quat(1, 0, 0, 0));
    GameObject* b = scene.Instantiate(t, glm::vec3(0), glm::quat(1, 0, 0, 0));
    // The two changes go to different clones, so that each alone must be enough to keep a clone
    // out of the pool.
    a->AddComponent<Part>();                           // a component more
    scene.CreateGameObject("Extra", &b->transform());  // a child more
    scene.Destroy(a);
    scene.Destroy(b);
    scene.Frame(kFrame);
    EXPECT_EQ(scene.pool().parkedClones(), parked - 2) << "both were taken, neither came back";
    EXPECT_EQ(scene.objectCount(), 0u);
}

TEST(TemplatePool, ClonesUnderADestroyedParentAreKept) {
    Scene scene;
    const Template t = CrateTemplate(nullptr);
    Warm(scene, t);
    GameObject* level = scene.CreateGameObject("Level");
    for (int i = 0; i < 2; ++i)
        scene.Instantiate(t, glm::vec3(0), glm::quat(1, 0, 0, 0), &level->transform());
    scene.Frame(kFrame);
    // Read while the two clones are in use under the level, so the rise by 2 below can only come
    // from their return.
    const std::size_t parked = scene.pool().parkedClones();
    // Only the parent is destroyed by name. The clones go as part of its tree and must still be
    // recognised as clones, not freed with it.
    scene.Destroy(level);
    scene.Frame(kFrame);
    EXPECT_EQ(scene.pool().parkedClones(), parked + 2);
    EXPECT_EQ(scene.objectCount(), 0u);
}

// Clones reserved at start-up wait unseen (no hook, no lookup, not counted) and are the first
// clones taken in play, each woken as a new one with its template's state; a template whose
// recipe does not build the same shape twice gets none.
TEST(TemplatePool, ReservedClonesWaitUnseenAndAreTheFirstTaken) {
    Lines log;
    Scene scene;
    const Template t = CrateTemplate(&log);
    const std::size_t before = scene.objectCount();
    scene.ReserveClones(t, 3);
    scene.Frame(kFrame);
    EXPECT_TRUE(log.empty()) << "nothing reserved wakes";
    EXPECT_EQ(scene.objectCount(), before);
    EXPECT_EQ(scene.FindObjectOfType<Part>(true), nullptr);
    // The three reserved clones only; the prototype they are copied from is not among them.
    EXPECT_EQ(scene.pool().parkedClones(), 3u);

    const std::size_t reuses = scene.pool().reuses();
    GameObject* go[3];
    for (GameObject*& g : go) g = scene.Instantiate(t, glm::vec3(0, 0, 4), glm::quat(1, 0, 0, 0));
    EXPECT_EQ(scene.pool().reuses(), reuses + 3);
    // 3 clones, 2 parts each, 2 hooks each: 12 lines. Start is not among them, as no frame has run
    // since.
    EXPECT_EQ(log.size(), 12u) << "Awake and OnEnable of both parts, for each clone";
    scene.Frame(kFrame);
    for (GameObject* g : go) {
        EXPECT_EQ(g->transform().position(), glm::vec3(0, 0, 4));
        EXPECT_EQ(g->GetComponent<Part>()->hp, 3);
        // Each clone's reference must lead to its own lid, not to the prototype's or to that of
        // another clone.
        EXPECT_EQ(g->GetComponent<Part>()->lid.get(), &g->transform().GetChild(0)->gameObject());
    }
    // The three reserved clones are in use, so the pool has nothing to give and the reuse count
    // stays where it is.
    scene.Instantiate(t, glm::vec3(0), glm::quat(1, 0, 0, 0));  // the fourth is built
    EXPECT_EQ(scene.pool().reuses(), reuses + 3);

    int builds = 0;
    const Template varying{"Varying", [&builds](Scene& s) {
                               GameObject* root = s.CreateGameObject("Varying");
                               // Gives 0, 1 and 2 children in turn, so no two builds in a row have
                               // the same shape.
                               for (int i = 0; i < builds % 3; ++i)
                                   s.CreateGameObject("Part", &root->transform());
                               ++builds;
                               return root;
                           }};
    const std::size_t objects = scene.objectCount(), parked = scene.pool().parkedClones();
    scene.ReserveClones(varying, 2);
    EXPECT_EQ(scene.pool().parkedClones(), parked);
    // The objects built while trying the recipe must be gone again, not left in the scene.
    EXPECT_EQ(scene.objectCount(), objects);
}

TEST(TemplatePool, WarmCloneAndDestroyCyclesAllocateNothing) {
    if (!engine::AllocationCounter::available()) GTEST_SKIP() << "built without the allocation counter";
    Scene scene;
    const Template t = CrateTemplate(nullptr);
    GameObject* level = scene.CreateGameObject("Level");
    auto cycle = [&] {
        // Each clone is destroyed in the frame it was made in, so all four are alive together
        // until that frame ends, and the pool must hold at least four.
        for (int i = 0; i < 4; ++i)
            scene.Destroy(
                scene.Instantiate(t, glm::vec3(0, 0, i), glm::quat(1, 0, 0, 0), &level->transform()));
        scene.Frame(kFrame);
    };
    // The first rounds build the prototype and the clones and let containers grow to their full
    // size. These allocations are made before counting starts.
    for (int i = 0; i < 10; ++i) cycle();
    testsupport::AllocationCount count;
    for (int i = 0; i < 100; ++i) cycle();
    EXPECT_EQ(count.count(), 0);
    // 100 counted rounds of 4 clones must all come from the pool; reuses during the warm-up only
    // add to that.
    EXPECT_GE(scene.pool().reuses(), 400u);
}

}  // namespace
