#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/DateTime.h"
#include "platform/core/Ref.h"
#include "profile/TAC_Core.h"

// The game's trusted clock: every calendar date, day count and countdown of the profile comes
// from here. It lives on its own scene object, created on first use, and saves the clock when
// the application is paused or quits.
class TimeAntiCheat : public engine::Component {
public:
    static constexpr const char* kObjectName = "TimeAntiCheat_SINGLETON";

    TimeAntiCheat();

    // The service; created on first use in the current scene, again only if its object was
    // destroyed.
    static TimeAntiCheat& Instance();

    engine::DateTime Now();
    void SessionStart();
    void SessionEnd();
    std::int64_t TimeDiff();
    std::string GetDebugStr();
    std::int64_t SystemUptime();

    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

private:
    std::unique_ptr<TAC_Core> _tacCore;

    static inline engine::Ref<TimeAntiCheat> instance;
    // Used only while no scene exists; handed over to the first scene object.
    static inline std::unique_ptr<TimeAntiCheat> detached_;
};
