#include "profile/TimeAntiCheat.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "profile/TAC_Android.h"

// The implementation is made with the component, so the clock is ready as soon as it is
// attached, even inside a scene build where Awake comes later.
TimeAntiCheat::TimeAntiCheat() : _tacCore(std::make_unique<TAC_Android>()) {}

TimeAntiCheat& TimeAntiCheat::Instance() {
    if (TimeAntiCheat* live = instance.get()) return *live;
    engine::Scene* scene = engine::Scene::current();
    if (!scene) {
        // Without a scene there are no pause or quit hooks; the clock still reads correctly.
        if (!detached_) {
            engine::Log::Warning(
                "TimeAntiCheat: used before any scene exists; the clock is not saved until one does");
            detached_ = std::make_unique<TimeAntiCheat>();
        }
        return *detached_;
    }
    // The engine keeps one scene for the whole process, so the object survives by itself.
    engine::GameObject* go = scene->CreateGameObject(kObjectName);
    std::unique_ptr<TAC_Core> core;
    if (detached_) core = std::move(detached_->_tacCore);  // keep the clock read so far
    TimeAntiCheat* tac = go->AddComponent<TimeAntiCheat>();
    if (core) tac->_tacCore = std::move(core);
    detached_.reset();
    instance = tac;
    return *tac;
}

engine::DateTime TimeAntiCheat::Now() {
    return _tacCore->Now();
}
void TimeAntiCheat::SessionStart() {
    _tacCore->SessionStart();
}
void TimeAntiCheat::SessionEnd() {
    _tacCore->SessionEnd();
}
std::int64_t TimeAntiCheat::TimeDiff() {
    return _tacCore->TimeDiff();
}
std::string TimeAntiCheat::GetDebugStr() {
    return _tacCore->GetDebugStr();
}
std::int64_t TimeAntiCheat::SystemUptime() {
    return _tacCore->SystemUptime();
}

void TimeAntiCheat::OnApplicationPause(bool paused) {
    if (paused)
        SessionEnd();
    else
        SessionStart();
}

void TimeAntiCheat::OnApplicationQuit() {
    SessionEnd();
}
