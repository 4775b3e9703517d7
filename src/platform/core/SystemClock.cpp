/*
 * Reads wall, boot and monotonic time from the system, and hands out the installed clock or else a
 * default one built on first use.
 */
#include "platform/core/SystemClock.h"

#include <chrono>
#include <ctime>

namespace engine {
namespace {
double Monotonic() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) + ts.tv_nsec * 1e-9;
}
SystemClock& DefaultClock() {
    static SystemClock clock;
    return clock;
}
Clock* g_current = nullptr;
}  // namespace

SystemClock::SystemClock() : start_(Monotonic()) {}

DateTime SystemClock::LocalNow() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t t = std::chrono::system_clock::to_time_t(now);
    const auto sub =
        std::chrono::duration_cast<std::chrono::microseconds>(now.time_since_epoch()).count() % 1'000'000;
    // A microsecond is 10 ticks, so 250000 adds 2500000; a negative remainder, possible before
    // 1970, counts as 0.
    return DateTime(DateTime::FromTimeT(t).Ticks() + (sub < 0 ? 0 : sub) * 10);
}

double SystemClock::UptimeSeconds() {
    timespec ts{};
    // Unlike CLOCK_MONOTONIC, this keeps counting while the device is suspended.
    clock_gettime(CLOCK_BOOTTIME, &ts);
    return static_cast<double>(ts.tv_sec) + ts.tv_nsec * 1e-9;
}

double SystemClock::RealtimeSinceStartup() {
    return Monotonic() - start_;
}

Clock& Clock::Current() {
    return g_current ? *g_current : DefaultClock();
}
void Clock::Install(Clock* clock) {
    // Only the pointer is kept; null brings back the default clock.
    g_current = clock;
}

}  // namespace engine
