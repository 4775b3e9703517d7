/*
 * Converts between calendar fields, text and a single count of 100-ns ticks. Day numbers pass
 * through the 1970 epoch: the field constructor turns a date into days since 1970 and shifts them
 * by kUnixEpochDays, and Year, Month and Day undo that shift before decoding. FromTimeT and
 * ParseIso end in the same constructor, while ParseTicks takes the count directly. The time-of-day
 * getters work from remainders of the tick count alone.
 */
#include "platform/core/DateTime.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace engine {
namespace {
constexpr std::int64_t kTicksPerSecond = TimeSpan::TicksPerSecond;
constexpr std::int64_t kTicksPerDay = TimeSpan::TicksPerDay;
// Days from 0001-01-01 to 1970-01-01.
constexpr std::int64_t kUnixEpochDays = 719162;

// Days since 1970-01-01 for a civil date (H. Hinnant's algorithm).
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    // Years are counted from March, so January and February belong to the year before and a leap
    // day falls at the year's end.
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // Days since 1 March: March maps to month 0 and January to 10, so 1 January gives (153 * 10 +
    // 2) / 5 = 306.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

// Inverse of DaysFromCivil. Day 0 gives era 4, doe 135080, yoe 369, doy 306 and mp 10, which
// decodes to 1 January 1970.
void CivilFromDays(std::int64_t z, int& y, int& m, int& d) {
    z += 719468;
    // Subtracting 146096 first makes the division round down for negative days, keeping doe within
    // 0 to 146096.
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t yy = static_cast<std::int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(yy + (m <= 2));
}

std::int64_t Clamp(std::int64_t t) {
    return t < 0 ? 0 : (t > DateTime::MaxTicks ? DateTime::MaxTicks : t);
}
}  // namespace

DateTime::DateTime(int year, int month, int day, int hour, int minute, int second) {
    const std::int64_t days =
        DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) + kUnixEpochDays;
    ticks_ = Clamp(days * kTicksPerDay +
                   (static_cast<std::int64_t>(hour) * 3600 + minute * 60 + second) * kTicksPerSecond);
}

DateTime DateTime::FromTimeT(std::time_t t, bool local) {
    std::tm tm{};
    if (local)
        localtime_r(&t, &tm);
    else
        gmtime_r(&t, &tm);
    return DateTime(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
}

int DateTime::Year() const {
    int y, m, d;
    CivilFromDays(ticks_ / kTicksPerDay - kUnixEpochDays, y, m, d);
    return y;
}
int DateTime::Month() const {
    int y, m, d;
    CivilFromDays(ticks_ / kTicksPerDay - kUnixEpochDays, y, m, d);
    return m;
}
int DateTime::Day() const {
    int y, m, d;
    CivilFromDays(ticks_ / kTicksPerDay - kUnixEpochDays, y, m, d);
    return d;
}
int DateTime::Hour() const {
    return static_cast<int>((ticks_ % kTicksPerDay) / (3600 * kTicksPerSecond));
}
int DateTime::Minute() const {
    // Whole hours are dropped first: 01:02:03 leaves 123 seconds' worth of ticks, which holds 2
    // whole minutes.
    return static_cast<int>((ticks_ % (3600 * kTicksPerSecond)) / (60 * kTicksPerSecond));
}
int DateTime::Second() const {
    return static_cast<int>((ticks_ % (60 * kTicksPerSecond)) / kTicksPerSecond);
}
DateTime DateTime::Date() const {
    return DateTime(ticks_ - ticks_ % kTicksPerDay);
}

DateTime DateTime::AddSeconds(double s) const {
    if (!std::isfinite(s)) return *this;
    const double delta = s * static_cast<double>(kTicksPerSecond);
    const double target = static_cast<double>(ticks_) + delta;
    // The range is tested in double before converting, because llround has no defined result for a
    // value too large for its type. The final sum is done in integers, since a double cannot hold
    // every tick count of this size.
    if (target <= 0) return DateTime(0);
    if (target >= static_cast<double>(MaxTicks)) return DateTime(MaxTicks);
    return DateTime(Clamp(ticks_ + static_cast<std::int64_t>(std::llround(delta))));
}

std::string DateTime::ToTickString() const {
    return std::to_string(ticks_);
}

std::optional<DateTime> DateTime::ParseTicks(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
        s.remove_suffix(1);
    if (s.empty()) return std::nullopt;
    std::int64_t v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // Leftover characters are an error, so "12x" fails rather than giving 12, as do values that
    // overflow or lie outside 0 to MaxTicks.
    if (ec != std::errc() || p != s.data() + s.size() || v < 0 || v > MaxTicks) return std::nullopt;
    return DateTime(v);
}

std::string DateTime::ToIsoString() const {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d", Year(), Month(), Day(), Hour(), Minute(),
                  Second());
    return buf;
}

std::optional<DateTime> DateTime::ParseIso(std::string_view s) {
    // Exactly "YYYY-MM-DDTHH:MM:SS": fixed-width digit fields, no sign, no spaces around.
    constexpr std::string_view kShape = "dddd-dd-ddTdd:dd:dd";
    if (s.size() != kShape.size()) return std::nullopt;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char want = kShape[i];
        const char c = s[i];
        if (want == 'd' ? (c < '0' || c > '9') : want == 'T' ? (c != 'T' && c != ' ') : c != want)
            return std::nullopt;
    }
    auto num = [&](std::size_t at, std::size_t len) {
        int v = 0;
        for (std::size_t i = at; i < at + len; ++i) v = v * 10 + (s[i] - '0');
        return v;
    };
    const int y = num(0, 4), mo = num(5, 2), d = num(8, 2), h = num(11, 2), mi = num(14, 2), sec = num(17, 2);
    // The month has to be checked here because it indexes kDays below.
    if (y < 1 || mo < 1 || mo > 12 || d < 1 || h > 23 || mi > 59 || sec > 59) return std::nullopt;
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    // February gets a 29th day only in leap years: 2000 qualifies through the 400 rule, 1900 does
    // not.
    if (d > kDays[mo - 1] + (mo == 2 && leap ? 1 : 0)) return std::nullopt;
    return DateTime(y, mo, d, h, mi, sec);
}

}  // namespace engine
