#pragma once
#include <cmath>
#include <cstdint>

#include "platform/core/Clock.h"

namespace engine {

// A settable device clock: the headless driver advances it with simulated time, tests move it
// by hand (device time jumps, reboots).
class SettableClock final : public Clock {
public:
    // Where a clock starts when nobody says otherwise (tests, replays).
    static DateTime DefaultStart() { return DateTime(2026, 1, 1, 12, 0, 0); }
    static constexpr double kDefaultUptime = 3600.0;

    SettableClock(DateTime localNow = DefaultStart(), double uptime = kDefaultUptime)
        : now_(localNow), uptime_(uptime) {}

    DateTime LocalNow() override { return now_; }
    double UptimeSeconds() override { return uptime_; }
    double RealtimeSinceStartup() override { return realtime_; }

    // Simulated time passing: every clock moves forward together. The date-time moves by the
    // rounded total so far, so many small steps (1/60 s is not a whole number of ticks) add up
    // to the same date-time as one big step instead of drifting.
    void Advance(double seconds) {
        exactTicks_ += seconds * static_cast<double>(TimeSpan::TicksPerSecond);
        const auto target = static_cast<std::int64_t>(std::llround(exactTicks_));
        now_ = DateTime(now_.Ticks() + (target - emittedTicks_));
        if (now_.Ticks() < 0) now_ = DateTime(0);
        if (now_.Ticks() > DateTime::MaxTicks) now_ = DateTime(DateTime::MaxTicks);
        emittedTicks_ = target;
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
    double exactTicks_ = 0;          // every Advance so far, in ticks
    std::int64_t emittedTicks_ = 0;  // the part of it already added to now_
};

}  // namespace engine
