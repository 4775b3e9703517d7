#include "platform/anim/Animator.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/core/AllocationCounter.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"

namespace engine {
namespace {

using Kind = Animator::Condition::Kind;

// A clip moving `bone` along x from 0 to `to` in `seconds`.
AnimationClip MoveX(const std::string& bone, float seconds = 1, float to = 10) {
    AnimationClip clip;
    clip.length = seconds;
    AnimationClip::Track track;
    track.bone = bone;
    track.hasRotation = false;
    track.keys = {{0, {0, 0, 0}}, {seconds, {to, 0, 0}}};
    clip.tracks.push_back(track);
    return clip;
}

class AnimatorTest : public testing::Test {
protected:
    void SetUp() override {
        avatar_ = scene_.CreateGameObject("Avatar");
        body_ = scene_.CreateGameObject("Body", &avatar_->transform());
        hips_ = scene_.CreateGameObject("Hips", &body_->transform());
        anim_ = avatar_->AddComponent<Animator>();
    }
    // Frames of game time; the animator moves in its Update.
    void Run(float seconds, float frame = 0.125f) {
        for (float t = 0; t < seconds - 1e-4f; t += frame) scene_.Frame(frame);
    }
    float HipsX() const { return hips_->transform().localPosition().x; }

    Scene scene_;
    GameObject* avatar_;
    GameObject* body_;
    GameObject* hips_;
    Animator* anim_;
};

TEST_F(AnimatorTest, JumpStateAndCrashMoveBetweenStates) {
    anim_->AddState("StartBike", MoveX("Hips"));
    anim_->AddState("StartBike2", MoveX("Hips"));
    anim_->AddState("Crash", MoveX("Hips", 1, -5), false);
    anim_->AddTransition({"StartBike", "StartBike2", {{Kind::IntEquals, "JumpState", 2}}});
    anim_->AddTransition({"", "Crash", {{Kind::BoolIs, "isCrash", 1}}});
    EXPECT_EQ(anim_->currentStateName(), "StartBike");

    anim_->SetInteger("JumpState", 3);
    Run(0.5f);
    EXPECT_TRUE(anim_->IsName("StartBike"));
    EXPECT_NEAR(anim_->normalizedTime(), 0.5f, 1e-4f);

    anim_->SetInteger("JumpState", 2);
    EXPECT_TRUE(anim_->IsName("StartBike"));  // parameters act at the next step
    Run(0.125f);
    EXPECT_TRUE(anim_->IsName("StartBike2"));
    EXPECT_EQ(anim_->normalizedTime(), 0);
    Run(0.25f);  // the condition still holds, the state is not entered again
    EXPECT_TRUE(anim_->IsName("StartBike2"));
    EXPECT_NEAR(anim_->normalizedTime(), 0.25f, 1e-4f);

    anim_->SetBool("isCrash", true);
    Run(0.125f);
    EXPECT_TRUE(anim_->IsName("Crash"));
    Run(0.5f);  // an any-state transition does not restart the state it leads to
    EXPECT_TRUE(anim_->IsName("Crash"));
    EXPECT_NEAR(HipsX(), -2.5f, 1e-4f);
    EXPECT_EQ(anim_->GetCurrentAnimatorStateInfo().name, "Crash");
    EXPECT_TRUE(anim_->GetCurrentAnimatorStateInfo().IsName("Crash"));
}

TEST_F(AnimatorTest, ConditionKindsCompareTheParameters) {
    struct Case {
        Animator::Condition condition;
        int intValue;
        bool boolValue;
        bool fires;
    } cases[] = {
        {{Kind::IntEquals, "p", 2}, 2, false, true},    {{Kind::IntEquals, "p", 2}, 3, false, false},
        {{Kind::IntGreater, "p", 1}, 2, false, true},   {{Kind::IntGreater, "p", 1}, 1, false, false},
        {{Kind::IntLess, "p", 0}, -1, false, true},     {{Kind::IntLess, "p", 0}, 0, false, false},
        {{Kind::BoolIs, "p", 1}, 0, true, true},        {{Kind::BoolIs, "p", 1}, 0, false, false},
        {{Kind::BoolIs, "p", 0}, 0, false, true},       {{Kind::BoolIs, "p", 0}, 0, true, false},
        {{Kind::IntEquals, "unset", 0}, 5, true, true},
    };
    for (const auto& c : cases) {
        auto* go = scene_.CreateGameObject("Rig");
        auto* a = go->AddComponent<Animator>();
        a->AddState("A", MoveX(""));
        a->AddState("B", MoveX(""));
        a->AddTransition({"A", "B", {c.condition}});
        a->SetInteger("p", c.intValue);
        a->SetBool("p", c.boolValue);
        a->Step(0.1f);
        EXPECT_EQ(a->IsName("B"), c.fires)
            << "kind " << static_cast<int>(c.condition.kind) << " value " << c.condition.value << " int "
            << c.intValue << " bool " << c.boolValue;
    }
}

TEST_F(AnimatorTest, AllConditionsAndTheExitTimeMustHold) {
    anim_->AddState("Land", MoveX("Hips"), false);
    anim_->AddState("Idle", MoveX("Hips"));
    Animator::Transition t{"Land", "Idle", {{Kind::BoolIs, "isEnd", 1}, {Kind::IntGreater, "JumpState", 0}}};
    t.hasExitTime = true;
    anim_->AddTransition(t);
    anim_->SetBool("isEnd", true);
    anim_->SetInteger("JumpState", 1);
    anim_->Step(0.5f);
    EXPECT_TRUE(anim_->IsName("Land"));  // not played to the end yet
    anim_->SetInteger("JumpState", 0);
    anim_->Step(0.75f);
    EXPECT_TRUE(anim_->IsName("Land"));  // played out, but one condition fails
    EXPECT_EQ(HipsX(), 10);              // a clamped clip holds its last key
    anim_->SetInteger("JumpState", 1);
    anim_->Step(0);
    EXPECT_TRUE(anim_->IsName("Idle"));
}

TEST_F(AnimatorTest, SpeedAndTimeScaleScaleThePlayback) {
    struct Case {
        float speed, timeScale, x;  // x after half a second of frames
    } cases[] = {{1, 1, 5}, {2, 1, 10}, {0.5f, 1, 2.5f}, {0, 1, 0}, {2, 0.5f, 5}};
    for (const auto& c : cases) {
        hips_->transform().localPosition({-1, 0, 0});
        anim_->AddState("Ride", MoveX("Hips"), false);
        anim_->Play("Ride");
        anim_->speed(c.speed);
        Time::timeScale = c.timeScale;
        Run(0.5f);
        EXPECT_NEAR(HipsX(), c.x, 1e-4f) << "speed " << c.speed << " time scale " << c.timeScale;
    }
    Time::timeScale = 1;
}

TEST_F(AnimatorTest, PlayRestartsTheStateFromItsStart) {
    std::vector<std::string> warnings;
    const int sink = Log::AddSink([&](Log::Level, std::string_view l) { warnings.emplace_back(l); });
    anim_->AddState("Skate", MoveX("Hips"));
    anim_->AddState("Other", MoveX("Hips", 1, -10));
    Run(0.5f);
    anim_->Play("Skate");
    EXPECT_EQ(anim_->normalizedTime(), 0);
    anim_->Step(0.25f);
    EXPECT_NEAR(HipsX(), 2.5f, 1e-4f);

    anim_->Play("Other");
    EXPECT_TRUE(anim_->IsName("Other"));
    anim_->Play("NoSuchState");
    EXPECT_TRUE(anim_->IsName("Other"));
    EXPECT_EQ(warnings.size(), 1u);
    Log::RemoveSink(sink);
}

TEST_F(AnimatorTest, DisabledItMovesOnlyWhenSteppedByHand) {
    anim_->AddState("Finger", MoveX("Hips"));
    anim_->enabled(false);
    Run(0.5f);
    EXPECT_EQ(anim_->normalizedTime(), 0);
    EXPECT_EQ(HipsX(), 0);
    anim_->Step(0.25f);
    EXPECT_NEAR(HipsX(), 2.5f, 1e-4f);
    anim_->speed(2);
    anim_->Step(0.25f);
    EXPECT_NEAR(HipsX(), 7.5f, 1e-4f);
    Time::timeScale = 0;  // a stopped game clock does not stop a hand-stepped animator
    anim_->Step(0.125f);
    EXPECT_NEAR(HipsX(), 0, 1e-4f);  // looped round to the start
    Time::timeScale = 1;
}

TEST_F(AnimatorTest, PoseGoesToEveryTrackedBone) {
    AnimationClip clip;
    clip.length = 1;
    AnimationClip::Track root{"", {{0, {0, 0, 0}}, {1, {0, 4, 0}}}, true, false, false};
    AnimationClip::Track hips{
        "Hips",
        {{0, {1, 1, 1}, glm::quat(1, 0, 0, 0), {1, 1, 1}},
         {1, {1, 1, 1}, glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, 1)), {2, 2, 2}}},
        false,
        true,
        true};
    clip.tracks = {root, hips, {"Missing", {{0, {7, 7, 7}}}}};
    anim_->AddState("Pose", clip, true);
    anim_->Step(1.5f);  // looped: half way

    EXPECT_NEAR(avatar_->transform().localPosition().y, 2, 1e-4f);
    const Transform& h = hips_->transform();
    EXPECT_EQ(h.localPosition(), glm::vec3(0));  // the track does not animate position
    EXPECT_NEAR(h.localScale().x, 1.5f, 1e-4f);
    EXPECT_NEAR(glm::degrees(glm::angle(h.localRotation())), 45, 0.05f);
    EXPECT_EQ(body_->transform().localScale(), glm::vec3(1));
}

TEST_F(AnimatorTest, BonesAreFoundAgainWhenTheRigChanges) {
    anim_->AddState("Ride", MoveX("Hips"));
    anim_->Step(0.25f);
    EXPECT_NEAR(HipsX(), 2.5f, 1e-4f);

    // The body is replaced by another skin with its own bone of that name.
    scene_.DestroyImmediate(body_);
    anim_->Step(0.25f);  // no bone now: nothing to write, nothing breaks
    auto* skinA = scene_.CreateGameObject("SkinA", &avatar_->transform());
    auto* hipsA = scene_.CreateGameObject("Hips", &skinA->transform());
    auto* skinB = scene_.CreateGameObject("SkinB", &avatar_->transform());
    auto* hipsB = scene_.CreateGameObject("Hips", &skinB->transform());
    skinA->SetActive(false);
    anim_->Step(0.25f);
    EXPECT_EQ(hipsA->transform().localPosition().x, 0);  // the hidden skin is left alone
    EXPECT_NEAR(hipsB->transform().localPosition().x, 7.5f, 1e-4f);

    skinB->SetActive(false);
    skinA->SetActive(true);
    anim_->Step(0.125f);
    EXPECT_NEAR(hipsA->transform().localPosition().x, 8.75f, 1e-4f);
    EXPECT_NEAR(hipsB->transform().localPosition().x, 7.5f, 1e-4f);
}

// A bone found once is written without being checked again while the scene's structure stays;
// whichever way it then stops being the animator's bone, it is left alone from that frame on.
// (A hidden bone with no shown one of its name stays animated; see the test above.)
TEST_F(AnimatorTest, AFoundBoneThatStopsBeingOursIsLeftAlone) {
    struct Case {
        const char* how;
        std::function<void(GameObject*)> takeAway;
    };
    const std::vector<Case> cases = {
        {"renamed", [](GameObject* hips) { hips->name("Spine"); }},
        {"moved out from below the animator",
         [this](GameObject* hips) { hips->transform().SetParent(nullptr, false); }},
        {"its body moved out", [this](GameObject*) { body_->transform().SetParent(nullptr, false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        scene_.DestroyImmediate(avatar_);
        SetUp();
        anim_->AddState("Ride", MoveX("Hips", 4, 8));
        Run(0.5f);
        const float before = HipsX();
        ASSERT_GT(before, 0);
        Run(0.5f);  // nothing changed: the remembered bone moves on
        ASSERT_GT(HipsX(), before);
        c.takeAway(hips_);
        const float taken = HipsX();
        Run(0.5f);
        EXPECT_EQ(HipsX(), taken);
        for (GameObject* moved : {hips_, body_})
            if (!moved->transform().IsChildOf(avatar_->transform())) scene_.DestroyImmediate(moved);
    }
}

// A bone that is not there is not searched for again until something a search could find has
// changed; whichever way it then comes back, it is found and moves.
TEST_F(AnimatorTest, AMissingBoneIsFoundAgainWhicheverWayItComesBack) {
    const Template wheelTemplate{"Wheel", [](Scene& s) { return s.CreateGameObject("Wheel"); }};
    struct Case {
        const char* how;
        std::function<GameObject*()> bringBack;
    };
    const std::vector<Case> cases = {
        {"made below the animator", [this] { return scene_.CreateGameObject("Wheel", &body_->transform()); }},
        {"moved below it from elsewhere",
         [this] {
             GameObject* w = scene_.CreateGameObject("Wheel");
             Run(0.25f);  // made outside: still nothing to find below
             w->transform().SetParent(&body_->transform(), false);
             return w;
         }},
        {"renamed",
         [this] {
             GameObject* w = scene_.CreateGameObject("Spoke", &body_->transform());
             Run(0.25f);
             w->name("Wheel");
             return w;
         }},
        {"a clone of a template put below it",
         [&, this] {
             scene_.Destroy(scene_.Instantiate(wheelTemplate));
             Run(0.25f);  // its first life has ended: the pool holds it
             return scene_.Instantiate(wheelTemplate, &body_->transform());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        scene_.DestroyImmediate(avatar_);
        SetUp();
        AnimationClip clip = MoveX("Wheel", 4, 8);
        anim_->AddState("Ride", clip);
        Run(0.5f);  // no wheel yet: looked for, not found
        GameObject* wheel = c.bringBack();
        ASSERT_TRUE(wheel);
        Run(0.25f);
        EXPECT_GT(wheel->transform().localPosition().x, 0);
    }
}

TEST_F(AnimatorTest, RebindRestoresTheRestPoseAndTheDefaultState) {
    hips_->transform().localPosition({0, 3, 0});
    anim_->AddState("Idle", MoveX("Hips"));
    anim_->AddState("1", MoveX("Hips"), false);
    anim_->Play("1");
    anim_->Step(0.5f);
    EXPECT_NEAR(HipsX(), 5, 1e-4f);
    anim_->Rebind();
    EXPECT_EQ(hips_->transform().localPosition(), glm::vec3(0, 3, 0));
    EXPECT_TRUE(anim_->IsName("Idle"));
    EXPECT_EQ(anim_->normalizedTime(), 0);
}

TEST_F(AnimatorTest, TheDefaultStateIsWhereItStarts) {
    anim_->AddState("A", MoveX("Hips"));
    anim_->AddState("B", MoveX("Hips"));
    anim_->SetDefaultState("B");
    EXPECT_TRUE(anim_->IsName("B"));
    anim_->Step(0.5f);
    anim_->SetDefaultState("A");  // already running: stays until Rebind
    EXPECT_TRUE(anim_->IsName("B"));
    anim_->Rebind();
    EXPECT_TRUE(anim_->IsName("A"));
}

// A clip whose bone is gone (a thrown-off body, a hidden skin part) is searched for every frame;
// the search must not allocate, or a landing allocates at every frame until the run ends.
// The animator remembers which state and bone each name stands for; every way the names can
// come to mean something else is followed.
TEST_F(AnimatorTest, LaterStatesReplacedClipsAndParametersAreFollowed) {
    anim_->AddState("Idle", MoveX("Hips"));
    // A transition to a state that does not exist yet, and from one that never will.
    anim_->AddTransition({"Idle", "Jump", {{Kind::BoolIs, "go", 1}}});
    anim_->AddTransition({"Nowhere", "Idle", {}});
    anim_->SetBool("go", true);
    Run(0.25f);
    EXPECT_EQ(anim_->currentStateName(), "Idle") << "no state to go to";
    anim_->AddState("Jump", MoveX("Body", 1, 4));
    Run(0.25f);
    EXPECT_EQ(anim_->currentStateName(), "Jump");
    EXPECT_NEAR(body_->transform().localPosition().x, 0.5f, 1e-4f);

    // The current state's clip replaced by one that moves another bone.
    anim_->AddState("Jump", MoveX("Hips", 1, -8));
    const float bodyBefore = body_->transform().localPosition().x;
    anim_->Play("Jump");
    Run(0.5f);
    EXPECT_NEAR(HipsX(), -4, 1e-4f);
    EXPECT_EQ(body_->transform().localPosition().x, bodyBefore);

    // A bone made after its track first looked for it, with two tracks naming it.
    AnimationClip twice = MoveX("Late", 1, 2);
    twice.tracks.push_back(twice.tracks.front());
    anim_->AddState("Twice", twice);
    anim_->Play("Twice");
    Run(0.25f);
    GameObject* late = scene_.CreateGameObject("Late", &avatar_->transform());
    late->transform().localPosition({7, 0, 0});
    Run(0.25f);
    EXPECT_NEAR(late->transform().localPosition().x, 1, 1e-4f);
    anim_->Rebind();
    EXPECT_EQ(late->transform().localPosition().x, 7) << "its rest pose is the one it had when found";
}

TEST_F(AnimatorTest, MissingAndFoundBonesAnimateWithoutAllocating) {
    if (!AllocationCounter::available()) GTEST_SKIP() << "built without the allocation counter";
    // A body of some depth, so the search walks more than a handful of nodes.
    Transform* parent = &hips_->transform();
    for (int i = 0; i < 24; ++i) parent = &scene_.CreateGameObject("Part", parent)->transform();
    GameObject* wheel = scene_.CreateGameObject("Wheel", &body_->transform());
    AnimationClip clip = MoveX("Hips");
    clip.tracks.push_back(MoveX("Wheel").tracks[0]);
    clip.tracks.push_back(MoveX("Missing").tracks[0]);
    anim_->AddState("Ride", clip);
    Run(0.5f);
    wheel->SetActive(false);  // hidden: found again as the inactive match every frame
    Run(0.5f);
    const long long before = AllocationCounter::thisThread();
    Run(2.25f);
    EXPECT_EQ(AllocationCounter::thisThread() - before, 0) << "allocations in 18 frames";
    EXPECT_GT(HipsX(), 0) << "the bone that exists still moves";
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// A reused clone's animator is its template's again: states, transitions, parameters and the
// default state, whatever the clone's previous life did to them.
TEST(AnimatorReuse, AReusedCloneHasItsTemplatesStatesAndTransitions) {
    Scene scene;
    const Template t{"Rider", [](Scene& s) {
                         GameObject* root = s.CreateGameObject("Rider");
                         s.CreateGameObject("Hips", &root->transform());
                         auto* anim = root->AddComponent<Animator>();
                         anim->AddState("Ride", MoveX("Hips"));
                         anim->AddState("Fall", MoveX("Hips", 1, -5), false);
                         anim->AddTransition({"Ride", "Fall", {{Kind::BoolIs, "hit", 1}}});
                         return root;
                     }};
    auto clone = [&] { return scene.Instantiate(t, glm::vec3(0), glm::quat(1, 0, 0, 0)); };
    // Two clones build the prototype; both are kept for reuse once destroyed.
    GameObject* a = clone();
    GameObject* b = clone();
    scene.Frame(0.125f);
    Animator* anim = b->GetComponent<Animator>();
    anim->SetBool("hit", true);
    anim->AddState("Extra", MoveX("Hips", 1, 3));  // this life only
    anim->AddTransition({"Fall", "Extra", {}});
    scene.Frame(0.125f);
    scene.Frame(0.125f);
    EXPECT_EQ(anim->currentStateName(), "Extra");
    scene.Destroy(a);
    scene.Destroy(b);
    scene.Frame(0.125f);
    for (int life = 0; life < 3; ++life) {
        SCOPED_TRACE(life);
        GameObject* c = clone();
        Animator* again = c->GetComponent<Animator>();
        EXPECT_EQ(again->currentStateName(), "Ride");
        EXPECT_FALSE(again->HasState("Extra"));
        EXPECT_FALSE(again->GetBool("hit"));
        scene.Frame(0.125f);
        again->SetBool("hit", true);
        scene.Frame(0.125f);
        scene.Frame(0.125f);
        EXPECT_EQ(again->currentStateName(), "Fall") << "no transition of the previous life";
        if (life == 1) again->AddState("Extra", MoveX("Hips", 1, 3));  // gone in the next life
        scene.Destroy(c);
        scene.Frame(0.125f);
    }
    EXPECT_GE(scene.pool().reuses(), 3u);
}

}  // namespace
}  // namespace engine
