#pragma once
#include <memory>

#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

// A timed effect on one scene object, stepped by that object's EffectProc. The base class on
// its own is a pause. Every effect eases with a quarter sine: fast at the start, at rest at
// the end (coefficient 0 -> 1 over effectTime).
class Effect {
public:
    explicit Effect(float fxTime = -1, bool _next = false) : next(_next), effectTime(fxTime) {}
    virtual ~Effect() = default;

    virtual void Update() {}
    virtual void onStart() {}

    bool isStarted() const { return start; }
    float GetCoeff() const;
    void Start();
    bool IsEnd() const;
    bool IsNext() const { return next; }
    float GetLifeTime() const;
    float TimeLeft() const;
    void SetTargetObj(engine::GameObject* go) { target = go; }
    engine::GameObject* GetTargetObj() const { return target.get(); }

    bool start = false;
    bool next = false;
    float timeStart = 0;
    float effectTime = -1;
    engine::Ref<engine::GameObject> target;
};

using EffectPtr = std::shared_ptr<Effect>;
