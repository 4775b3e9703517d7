#include "platform/anim/Animator.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace engine {

void Animator::AddState(std::string name, AnimationClip clip, bool loop) {
    if (default_.empty()) default_ = name;
    const std::size_t tracks = clip.tracks.size();
    states_.insert_or_assign(name, State{std::move(clip), loop});
    graphVersion_ = NextGraphVersion();
    Resolve();                // a transition may lead to it now
    trackBonesOf_ = nullptr;  // its clip may be another
    // Room for the longest clip now, so entering a state later never allocates.
    trackBones_.reserve(std::max(trackBones_.capacity(), tracks));
    trackMisses_.reserve(std::max(trackMisses_.capacity(), tracks));
    trackTargets_.reserve(std::max(trackTargets_.capacity(), tracks));
    if (current_.empty()) Enter(name);
}

void Animator::AddTransition(Transition t) {
    // The parameters a transition tests exist from here on (unset reads the same: false, 0),
    // so setting them mid-run does not add to the lists.
    for (const Condition& c : t.conditions) {
        if (c.kind == Condition::Kind::BoolIs)
            bools_.try_emplace(c.parameter, false);
        else
            ints_.try_emplace(c.parameter, 0);
    }
    transitions_.push_back(std::move(t));
    graphVersion_ = NextGraphVersion();
    Resolve();
}

void Animator::SetDefaultState(std::string name) {
    if (!HasState(name)) {
        Log::Warning("animator on " + gameObject().path() + ": no state \"" + name +
                     "\" to make the default");
        return;
    }
    default_ = std::move(name);
    if (!pinned_) Enter(default_);
}

void Animator::SetBool(std::string_view name, bool v) {
    bools_.insert_or_assign(std::string(name), v);
}
bool Animator::GetBool(std::string_view name) const {
    auto it = bools_.find(name);
    return it != bools_.end() && it->second;
}
void Animator::SetInteger(std::string_view name, int v) {
    ints_.insert_or_assign(std::string(name), v);
}
int Animator::GetInteger(std::string_view name) const {
    auto it = ints_.find(name);
    return it != ints_.end() ? it->second : 0;
}

void Animator::Play(std::string_view state) {
    auto it = states_.find(state);
    if (it == states_.end()) {
        Log::Warning("animator on " + gameObject().path() + ": no state \"" + std::string(state) +
                     "\" to play");
        return;
    }
    pinned_ = true;
    Enter(it->first);
}

void Animator::Enter(const std::string& state) {
    current_ = state;
    FindCurrentState();
    time_ = 0;
}

void Animator::FindCurrentState() {
    const auto it = states_.find(current_);
    currentState_ = it != states_.end() ? &it->second : nullptr;
}

void Animator::Awake() {
    if (current_.empty() && !default_.empty()) Enter(default_);
}

void Animator::Update() {
    Step(Time::deltaTime);
}

void Animator::Step(float dt) {
    if (current_.empty()) return;
    pinned_ = true;
    time_ += dt * speed_;
    CheckTransitions();
    ApplyPose();
}

float Animator::normalizedTime() const {
    if (!currentState_) return 0;
    const float len = currentState_->clip.duration();
    return len > 0 ? time_ / len : 0;
}

Animator::StateInfo Animator::GetCurrentAnimatorStateInfo() const {
    StateInfo info;
    info.name = current_;
    info.normalizedTime = normalizedTime();
    if (auto it = states_.find(current_); it != states_.end()) {
        info.length = it->second.clip.duration();
        info.loop = it->second.loop;
    }
    return info;
}

bool Animator::Holds(const Condition& c, const void* parameter) const {
    switch (c.kind) {
        case Condition::Kind::BoolIs:
            return *static_cast<const bool*>(parameter) == (c.value != 0);
        case Condition::Kind::IntEquals:
            return *static_cast<const int*>(parameter) == c.value;
        case Condition::Kind::IntGreater:
            return *static_cast<const int*>(parameter) > c.value;
        case Condition::Kind::IntLess:
            return *static_cast<const int*>(parameter) < c.value;
    }
    return false;
}

void Animator::Resolve() {
    resolved_.resize(transitions_.size());
    for (std::size_t i = 0; i < transitions_.size(); ++i) {
        const Transition& t = transitions_[i];
        ResolvedTransition& r = resolved_[i];
        const auto from = states_.find(t.from);
        r.from = t.from.empty() || from == states_.end() ? nullptr : &from->second;
        r.fromKnown = t.from.empty() || from != states_.end();
        const auto to = states_.find(t.to);
        r.to = to != states_.end() ? &to->second : nullptr;
        r.parameters.clear();
        for (const Condition& c : t.conditions) {
            // Every parameter a transition tests was made when it was added.
            if (c.kind == Condition::Kind::BoolIs)
                r.parameters.push_back(&bools_.try_emplace(c.parameter, false).first->second);
            else
                r.parameters.push_back(&ints_.try_emplace(c.parameter, 0).first->second);
        }
    }
}

// At most one transition per step. Transitions from any state come first, then those from the
// current one, each group in the order added. A transition into the current state never fires,
// so a condition that keeps holding does not restart the state every step.
void Animator::CheckTransitions() {
    for (const bool anyState : {true, false}) {
        for (std::size_t i = 0; i < transitions_.size(); ++i) {
            const Transition& t = transitions_[i];
            const ResolvedTransition& r = resolved_[i];
            // current_ always names a state, so a from-state that does not exist never matches.
            if (anyState ? !t.from.empty() : (!r.fromKnown || r.from != currentState_)) continue;
            if (!r.to || r.to == currentState_) continue;
            if (t.hasExitTime && normalizedTime() < t.exitTime) continue;
            bool all = true;
            for (std::size_t k = 0; k < t.conditions.size() && all; ++k)
                all = Holds(t.conditions[k], r.parameters[k]);
            if (!all) continue;
            Enter(t.to);
            return;
        }
    }
}

void Animator::ApplyPose() {
    if (!currentState_) return;
    const State& state = *currentState_;
    const float len = state.clip.duration();
    float t = time_;
    if (state.loop && len > 0) {
        t = std::fmod(t, len);
        if (t < 0) t += len;
    } else {
        t = std::clamp(t, 0.0f, std::max(len, 0.0f));
    }
    // Each track's entry in the bone cache, looked up once per state entered.
    const auto& tracks = state.clip.tracks;
    if (trackBonesOf_ != currentState_ || trackBones_.size() != tracks.size()) {
        trackBones_.resize(tracks.size());
        trackMisses_.assign(tracks.size(), 0);
        trackTargets_.resize(tracks.size());
        for (std::size_t i = 0; i < tracks.size(); ++i) trackBones_[i] = bones_.find(tracks[i].bone);
        trackBonesOf_ = currentState_;
        tracksCheckedAt_ = 0;
    }
    // The bones are checked again only after the scene's structure has changed.
    const std::uint64_t epoch = Transform::StructureEpoch();
    const bool checked = tracksCheckedAt_ == epoch;
    for (std::size_t i = 0; i < tracks.size(); ++i) {
        const auto& track = tracks[i];
        Transform* bone = checked ? trackTargets_[i] : FindBone(track.bone, trackBones_[i], trackMisses_[i]);
        trackTargets_[i] = bone;
        if (!bone) continue;
        const AnimationClip::Pose p = AnimationClip::Sample(track, t);
        // Unchanged values are not written, so a still pose does not look like a move.
        if (track.hasPosition && bone->localPosition() != p.position) bone->localPosition(p.position);
        if (track.hasRotation && bone->localRotation() != p.rotation) bone->localRotation(p.rotation);
        if (track.hasScale && bone->localScale() != p.scale) bone->localScale(p.scale);
    }
    if (!checked && Transform::StructureEpoch() == epoch) tracksCheckedAt_ = epoch;
}

// `it` is the name's entry in the bone cache (or its end), kept up to date when one is made.
Transform* Animator::FindBone(const std::string& name, BoneMap::iterator& it, std::uint64_t& missedAt) {
    if (it == bones_.end()) it = bones_.find(name);  // made since (by another track)
    if (name.empty()) {
        // The animator's own object; remembered only for its rest pose.
        if (it == bones_.end()) {
            const Transform& tr = transform();
            it = bones_
                     .emplace(name, Bone{Ref<GameObject>(&gameObject()),
                                         {tr.localPosition(), tr.localRotation(), tr.localScale()}})
                     .first;
        }
        return &transform();
    }
    if (it != bones_.end()) {
        GameObject* go = it->second.object.get();
        // Still ours: alive, same name, below us and shown. Otherwise look again (a skin swap
        // replaces or hides the body the bone belonged to).
        if (go && go->name() == name && go->transform().IsChildOf(transform()) && go->activeInHierarchy())
            return &go->transform();
    }
    // A bone that is gone (a thrown-off wheel) is not looked for again while nothing that a
    // search could find has changed.
    if (missedAt == Transform::StructureEpoch()) return nullptr;
    GameObject* found = SearchBone(name);
    if (!found) {
        missedAt = Transform::StructureEpoch();
        return nullptr;
    }
    missedAt = 0;
    if (it == bones_.end() || it->second.object.get() != found) {
        const Transform& tr = found->transform();
        it = bones_
                 .insert_or_assign(name, Bone{Ref<GameObject>(found),
                                              {tr.localPosition(), tr.localRotation(), tr.localScale()}})
                 .first;
    }
    return &found->transform();
}

// Depth-first below the animator's object; an active match wins over an inactive one.
GameObject* Animator::SearchBone(std::string_view name) const {
    GameObject* inactive = nullptr;
    // A bone that is gone (a skin swap, a body thrown off) is looked for every frame, so the
    // search reuses its stack.
    static thread_local std::vector<Transform*> stack;  // shared by every animator, within one call
    stack.clear();
    for (int i = transform().childCount() - 1; i >= 0; --i) stack.push_back(transform().GetChild(i));
    while (!stack.empty()) {
        Transform* t = stack.back();
        stack.pop_back();
        GameObject& go = t->gameObject();
        if (go.destroyed()) continue;
        if (go.name() == name) {
            if (go.activeInHierarchy()) return &go;
            if (!inactive) inactive = &go;
        }
        for (int i = t->childCount() - 1; i >= 0; --i) stack.push_back(t->GetChild(i));
    }
    return inactive;
}

void Animator::Rebind() {
    for (auto& [name, bone] : bones_) {
        if (GameObject* go = bone.object.get()) {
            Transform& t = go->transform();
            t.localPosition(bone.rest.position);
            t.localRotation(bone.rest.rotation);
            t.localScale(bone.rest.scale);
        }
    }
    bones_.clear();
    trackBonesOf_ = nullptr;  // their entries are gone
    if (!default_.empty()) Enter(default_);
}

namespace {
// Assigns the values of a map with the same keys in place (the clips' storage is reused);
// other keys take a plain copy.
template <class M>
void AssignValues(M& to, const M& from) {
    const bool sameKeys = to.size() == from.size() &&
                          std::equal(to.begin(), to.end(), from.begin(),
                                     [](const auto& a, const auto& b) { return a.first == b.first; });
    if (!sameKeys) {
        to = from;
        return;
    }
    auto it = to.begin();
    for (const auto& entry : from) (it++)->second = entry.second;
}
}  // namespace

void Animator::ResetFrom(const Component& prototype) {
    const auto& p = static_cast<const Animator&>(prototype);
    // The clips and transitions are copied only when they are not already the prototype's
    // (a clone reused again and again keeps them: nothing adds states to a clone at run time).
    const bool sameGraph =
        graphSource_ == &p && graphSourceVersion_ == p.graphVersion_ && graphCopiedAs_ == graphVersion_;
    if (!sameGraph) {
        AssignValues(states_, p.states_);
        transitions_ = p.transitions_;
        graphVersion_ = NextGraphVersion();
        graphSource_ = &p;
        graphSourceVersion_ = p.graphVersion_;
        graphCopiedAs_ = graphVersion_;
    }
    AssignValues(ints_, p.ints_);
    AssignValues(bools_, p.bools_);
    default_ = p.default_;
    current_ = p.current_;
    time_ = p.time_;
    speed_ = p.speed_;
    pinned_ = p.pinned_;
    // The maps may have been rebuilt: every remembered node is looked up again.
    Resolve();
    FindCurrentState();
    trackBonesOf_ = nullptr;
}

}  // namespace engine
