#pragma once
#include "platform/core/Clock.h"

namespace engine {

// A settable device clock: the headless driver advances it with simulated time, tests move it
// by hand (device time jumps, reboots).
class FakeClock final : public Clock {
public:
    FakeClock(DateTime localNow = DateTime(2026, 1, 1, 12, 0, 0), double uptime = 3600.0)
        : now_(localNow), uptime_(uptime) {}

    DateTime LocalNow() override { return now_; }
    double UptimeSeconds() override { return uptime_; }
    double RealtimeSinceStartup() override { return realtime_; }

    // Simulated time passing: every clock moves forward together.
    void Advance(double seconds) {
        now_ = now_.AddSeconds(seconds);
        uptime_ += seconds;
        realtime_ += seconds;
    }
    void SetLocalNow(DateTime t) { now_ = t; }
    void ShiftLocalNow(double seconds) { now_ = now_.AddSeconds(seconds); }  // the user changing the clock
    void SetUptime(double seconds) { uptime_ = seconds; }                    // e.g. a reboot

private:
    DateTime now_;
    double uptime_;
    double realtime_ = 0;
};

}  // namespace engine
