#pragma once
#include "platform/core/DateTime.h"

namespace engine {

// The device clocks game code may read. The system clock is the default; tests and the
// headless driver install a SettableClock.
class Clock {
public:
    virtual ~Clock() = default;
    virtual DateTime LocalNow() = 0;            // device local date-time
    virtual double UptimeSeconds() = 0;         // time since the device booted (CLOCK_BOOTTIME)
    virtual double RealtimeSinceStartup() = 0;  // seconds since the process started

    static Clock& Current();
    // Installs a clock (not owned); nullptr restores the system clock.
    static void Install(Clock* clock);
};

}  // namespace engine
