#pragma once
#include <compare>
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/TimeSpan.h"

namespace engine {

// A local calendar date-time counted in 100-ns ticks since 0001-01-01 00:00:00 (proleptic Gregorian).
class DateTime {
public:
    static constexpr std::int64_t MaxTicks = 3'155'378'975'999'999'999LL;  // 9999-12-31 23:59:59.9999999

    constexpr DateTime() = default;
    constexpr explicit DateTime(std::int64_t ticks) : ticks_(ticks) {}
    DateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);

    static DateTime MinValue() { return DateTime(0); }
    static DateTime FromTimeT(std::time_t t, bool local = true);  // local calendar time by default

    constexpr std::int64_t Ticks() const { return ticks_; }
    int Year() const;
    int Month() const;
    int Day() const;
    int Hour() const;
    int Minute() const;
    int Second() const;
    DateTime Date() const;  // midnight of the same day

    DateTime AddSeconds(double s) const;
    DateTime AddDays(double d) const { return AddSeconds(d * 86400.0); }
    TimeSpan operator-(const DateTime& o) const { return TimeSpan(ticks_ - o.ticks_); }
    double SecondsSince(const DateTime& o) const { return (*this - o).TotalSeconds(); }
    double DaysSince(const DateTime& o) const { return (*this - o).TotalDays(); }

    // Decimal tick count, the stored format of date-times.
    std::string ToTickString() const;
    static std::optional<DateTime> ParseTicks(std::string_view s);
    // "YYYY-MM-DDTHH:MM:SS" (a space in place of the T is accepted too).
    std::string ToIsoString() const;
    static std::optional<DateTime> ParseIso(std::string_view s);

    constexpr auto operator<=>(const DateTime&) const = default;

private:
    std::int64_t ticks_ = 0;
};

}  // namespace engine
