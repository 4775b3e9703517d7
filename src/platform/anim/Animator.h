#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/AnimationClip.h"
#include "platform/core/BlockPool.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace engine {

class GameObject;

// A state machine of clips on one layer: named states, int and bool parameters, transitions
// that test parameters, a playback speed. While enabled it steps every frame by the frame's
// game time times its speed; disabled, only Step moves it. Each step it writes the current
// clip's pose to the named bones below its object.
class Animator : public Component {
public:
    struct Condition {
        enum class Kind { BoolIs, IntEquals, IntGreater, IntLess } kind;
        std::string parameter;
        int value = 0;  // the bool as 0/1, or the int
    };
    struct Transition {
        std::string from;  // "" = any state
        std::string to;
        std::vector<Condition> conditions;  // all must hold
        bool hasExitTime = false;           // also wait until the state has played this far
        float exitTime = 1;                 // in normalized time (1 = the clip's length)
    };
    // What the current state is and how far it has played.
    struct StateInfo {
        std::string name;
        float normalizedTime = 0;
        float length = 0;
        bool loop = false;
        bool IsName(std::string_view state) const { return name == state; }
    };

    // The first state added is the default one until SetDefaultState says otherwise. Adding a
    // state under an existing name replaces its clip.
    void AddState(std::string name, AnimationClip clip, bool loop = true);
    void AddTransition(Transition t);
    void SetDefaultState(std::string name);
    bool HasState(std::string_view name) const { return states_.find(name) != states_.end(); }

    // Parameters exist from their first Set; an unset one reads false / 0.
    void SetBool(std::string_view name, bool v);
    bool GetBool(std::string_view name) const;
    void SetInteger(std::string_view name, int v);
    int GetInteger(std::string_view name) const;

    void Play(std::string_view state);  // from the start; the pose follows at the next step
    float speed() const { return speed_; }
    void speed(float s) { speed_ = s; }
    // Advances by dt times the speed: time, then transitions, then the pose.
    void Step(float dt);
    // Forgets the bones found so far (the rig under the object changed), puts the bones it has
    // animated back to the pose they had before, and restarts the default state.
    void Rebind();

    const std::string& currentStateName() const { return current_; }
    bool IsName(std::string_view state) const { return current_ == state; }
    float normalizedTime() const;  // time in the state over the clip length
    StateInfo GetCurrentAnimatorStateInfo() const;

protected:
    void Awake() override;
    void Update() override;

    // A reused clone's animator: the prototype's states, parameters and current state. The
    // bone cache stays: a bone of the previous life is found again under the same name.
    bool reusable() const override { return true; }
    void ResetFrom(const Component& prototype) override;

private:
    struct State {
        AnimationClip clip;
        bool loop;
    };
    struct Bone {
        Ref<GameObject> object;
        AnimationClip::Pose rest;  // local pose when first found
    };
    using BoneMap =
        std::map<std::string, Bone, std::less<>, PoolAllocator<std::pair<const std::string, Bone>>>;
    // A transition with its names looked up: the states and parameters it names are map nodes,
    // which stay put until the maps are rebuilt (then `resolved_` is made again).
    struct ResolvedTransition {
        const State* from = nullptr;          // null: any state
        bool fromKnown = true;                // false: from names no state, so it never applies
        const State* to = nullptr;            // null: no such state (yet)
        std::vector<const void*> parameters;  // per condition, its bool or int
    };
    void Enter(const std::string& state);
    void FindCurrentState();  // currentState_ from current_
    void ApplyPose();
    void CheckTransitions();
    void Resolve();
    bool Holds(const Condition& c, const void* parameter) const;
    // `missedAt`: the structure epoch at which the last search for it found nothing (0: none).
    Transform* FindBone(const std::string& name, BoneMap::iterator& it, std::uint64_t& missedAt);
    GameObject* SearchBone(std::string_view name) const;

    std::map<std::string, State, std::less<>> states_;
    std::vector<Transition> transitions_;
    std::map<std::string, int, std::less<>> ints_;
    std::map<std::string, bool, std::less<>> bools_;
    // The bone cache's entries come from the engine's free lists: an avatar built for each run
    // fills it in its first frames without reaching the heap.
    BoneMap bones_;
    std::vector<ResolvedTransition> resolved_;   // one per transition
    const State* currentState_ = nullptr;        // the node of current_
    std::vector<BoneMap::iterator> trackBones_;  // per track of trackBonesOf_'s clip
    std::vector<std::uint64_t> trackMisses_;     // per track: see FindBone
    // Per track, the bone FindBone gave at structure epoch tracksCheckedAt_ (null: none). While
    // the epoch stays, nothing a check looks at (names, parents, activation, lives) has changed.
    std::vector<Transform*> trackTargets_;
    std::uint64_t tracksCheckedAt_ = 0;
    const State* trackBonesOf_ = nullptr;
    // Which states and transitions these are: a fresh number at every change, and the
    // prototype they were last copied from (see ResetFrom).
    static std::uint64_t NextGraphVersion() {
        static std::uint64_t n = 0;
        return ++n;
    }
    std::uint64_t graphVersion_ = NextGraphVersion();
    const Animator* graphSource_ = nullptr;
    std::uint64_t graphSourceVersion_ = 0, graphCopiedAs_ = 0;
    std::string default_, current_;
    float time_ = 0;
    float speed_ = 1;
    bool pinned_ = false;  // stepped or played: the default state no longer moves current_
};

}  // namespace engine
