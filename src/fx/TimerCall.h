#pragma once
#include <functional>

#include "platform/core/Component.h"

// Calls a function after a delay in real (unscaled) time, so it also fires while the game
// clock is stopped. Calls are lost with the component and cannot be cancelled.
class TimerCall : public engine::Component {
public:
    static inline TimerCall* _instance = nullptr;

    static void RunLater(std::function<void()> method, float waitSeconds);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    engine::Routine Later(std::function<void()> method, float waitSeconds);
};
