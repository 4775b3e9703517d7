#include "fx/TimerCall.h"

void TimerCall::Awake() {
    _instance = this;
}

void TimerCall::OnDestroy() {
    if (_instance == this) _instance = nullptr;
}

void TimerCall::RunLater(std::function<void()> method, float waitSeconds) {
    if (!method || waitSeconds < 0 || !_instance) return;
    _instance->StartCoroutine(_instance->Later(std::move(method), waitSeconds));
}

engine::Routine TimerCall::Later(std::function<void()> method, float waitSeconds) {
    // Even a zero wait runs in a later frame, never inside RunLater itself.
    co_await engine::WaitForSecondsRealtime(waitSeconds);
    method();
}
