/*
 * Holds a duration as one signed 64-bit tick count, so comparing two durations compares integers
 * exactly. Seconds come in through FromSeconds and go out as doubles.
 */
#pragma once
#include <compare>
#include <cstdint>

namespace engine {

// A signed duration in 100-ns ticks.
class TimeSpan {
public:
    static constexpr std::int64_t TicksPerSecond = 10'000'000;
    static constexpr std::int64_t TicksPerDay = TicksPerSecond * 86'400;

    constexpr TimeSpan() = default;
    constexpr explicit TimeSpan(std::int64_t ticks) : ticks_(ticks) {}
    static TimeSpan FromSeconds(double s);

    constexpr std::int64_t Ticks() const { return ticks_; }
    // The division is done in double, so fractions survive: 15,000,000 ticks give 1.5.
    double TotalSeconds() const { return static_cast<double>(ticks_) / TicksPerSecond; }
    double TotalDays() const { return static_cast<double>(ticks_) / TicksPerDay; }
    // Whole days, truncated toward zero.
    constexpr int Days() const { return static_cast<int>(ticks_ / TicksPerDay); }

    constexpr auto operator<=>(const TimeSpan&) const = default;

private:
    std::int64_t ticks_ = 0;
};

}  // namespace engine
