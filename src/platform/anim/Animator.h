#pragma once
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/AnimationClip.h"
#include "platform/core/Component.h"

namespace engine {

// A state machine of clips on one layer: named states, int and bool parameters, transitions
// that test parameters, a playback speed. It steps every frame (or by hand with Step when
// enabled(false)) and writes the current clip's pose to the named bones below its object.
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
        bool hasExitTime = false;           // also wait for the clip to end
    };

    void AddState(std::string name, AnimationClip clip, bool loop = true);
    void AddTransition(Transition t);
    void SetDefaultState(std::string name);

    void SetBool(std::string_view name, bool v);
    bool GetBool(std::string_view name) const;
    void SetInteger(std::string_view name, int v);
    int GetInteger(std::string_view name) const;

    void Play(std::string_view state);  // from the start
    float speed() const { return speed_; }
    void speed(float s) { speed_ = s; }
    void Step(float dt);  // manual stepping

    const std::string& currentStateName() const { return current_; }
    bool IsName(std::string_view state) const { return current_ == state; }
    float normalizedTime() const;  // time in the state over the clip length

protected:
    void Awake() override;
    void Update() override;

private:
    struct State {
        AnimationClip clip;
        bool loop;
    };
    void ApplyPose();
    void CheckTransitions();
    std::map<std::string, State, std::less<>> states_;
    std::vector<Transition> transitions_;
    std::map<std::string, int, std::less<>> ints_;
    std::map<std::string, bool, std::less<>> bools_;
    std::string default_, current_;
    float time_ = 0;
    float speed_ = 1;
};

}  // namespace engine
