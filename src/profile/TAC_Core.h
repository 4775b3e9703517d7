#pragma once
#include <cstdint>
#include <string>

#include "platform/core/DateTime.h"

// The plain device clock, and the base of the trusted clocks: "now" is the device's local
// date-time, with no saved state.
class TAC_Core {
public:
    virtual ~TAC_Core() = default;

    virtual engine::DateTime Now();
    virtual void SessionStart();
    virtual void SessionEnd();
    // Seconds of device uptime between the last save and this start.
    virtual std::int64_t TimeDiff();
    virtual std::string GetDebugStr();
    // Device uptime, whole seconds.
    virtual std::int64_t SystemUptime();
};
