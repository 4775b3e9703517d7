// Calendar date-times in ticks, their text forms, and the settable clock.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/core/Clock.h"
#include "platform/core/DateTime.h"
#include "platform/core/SettableClock.h"

using engine::DateTime;
using engine::TimeSpan;

// Each case is checked in both directions: the constructor must give the tick count, and the
// getters must give back the fields. A tick is 100 ns and tick 0 is the start of year 1, so 1970
// sits 719162 days in: 719162 * 86400 * 10^7 = 621355968000000000.
TEST(DateTime, KnownDatesHaveKnownTicks) {
    struct Case {
        int y, mo, d, h, mi, s;
        std::int64_t ticks;
    };
    // The rows sit on the leap rules and the ends of the range. 1 March 1900 comes 59 days after 1
    // January because 1900 has no 29 February, while 2024 does have one.
    const Case cases[] = {
        {1, 1, 1, 0, 0, 0, 0},
        {1970, 1, 1, 0, 0, 0, 621355968000000000},
        {2000, 1, 1, 0, 0, 0, 630822816000000000},
        {1900, 3, 1, 0, 0, 0, 599317056000000000},
        {2024, 2, 29, 12, 34, 56, 638448068960000000},
        {9999, 12, 31, 23, 59, 59, 3155378975990000000},
    };
    for (const Case& c : cases) {
        const DateTime t(c.y, c.mo, c.d, c.h, c.mi, c.s);
        EXPECT_EQ(t.Ticks(), c.ticks) << c.y << "-" << c.mo << "-" << c.d;
        EXPECT_EQ(t.Year(), c.y);
        EXPECT_EQ(t.Month(), c.mo);
        EXPECT_EQ(t.Day(), c.d);
        EXPECT_EQ(t.Hour(), c.h);
        EXPECT_EQ(t.Minute(), c.mi);
        EXPECT_EQ(t.Second(), c.s);
    }
    EXPECT_EQ(DateTime::FromTimeT(0, false), DateTime(1970, 1, 1));
    // 951782400 / 86400 = 11016 days after 1970. 2000 starts at day 10957, and 59 days later is 29
    // February.
    EXPECT_EQ(DateTime::FromTimeT(951782400, false), DateTime(2000, 2, 29));
}

TEST(DateTime, ArithmeticAcrossDaysMonthsAndYears) {
    const DateTime newYear(2000, 1, 1);
    EXPECT_EQ(newYear.AddSeconds(-1), DateTime(1999, 12, 31, 23, 59, 59));
    EXPECT_EQ(newYear.AddDays(-1), DateTime(1999, 12, 31));
    // January takes 31 of the 59 days and the other 28 lead from 1 February to the 29th. The 366
    // days below make exactly one year because 2000 is a leap year.
    EXPECT_EQ(newYear.AddDays(59), DateTime(2000, 2, 29));
    EXPECT_EQ(newYear.AddDays(366), DateTime(2001, 1, 1));
    EXPECT_EQ(DateTime(2023, 2, 28, 23, 0, 0).AddSeconds(3600), DateTime(2023, 3, 1));
    EXPECT_EQ(newYear.AddSeconds(0.5).Ticks() - newYear.Ticks(), TimeSpan::TicksPerSecond / 2);
    EXPECT_EQ(newYear.AddDays(1.5), DateTime(2000, 1, 2, 12, 0, 0));

    // 31 days of January and 29 of February make 60, and the six hours add the 0.25.
    const TimeSpan span = DateTime(2000, 3, 1, 6, 0, 0) - newYear;
    EXPECT_EQ(span.Days(), 60);
    EXPECT_DOUBLE_EQ(span.TotalDays(), 60.25);
    EXPECT_DOUBLE_EQ(newYear.SecondsSince(DateTime(2000, 3, 1, 6, 0, 0)), -60.25 * 86400);
    // The difference is -1.5 days. Flooring it would give -2.
    EXPECT_EQ((newYear - DateTime(2000, 1, 2, 12, 0, 0)).Days(), -1) << "whole days truncate toward zero";
    EXPECT_EQ(TimeSpan::FromSeconds(1.5).Ticks(), 15'000'000);

    EXPECT_EQ(DateTime(2024, 2, 29, 13, 14, 15).Date(), DateTime(2024, 2, 29));
    EXPECT_EQ(newYear.Date(), newYear);

    // Out of range results clamp; non-finite amounts change nothing.
    EXPECT_EQ(DateTime(1, 1, 1).AddDays(-1), DateTime::MinValue());
    EXPECT_EQ(DateTime(9999, 12, 31).AddDays(5).Ticks(), DateTime::MaxTicks);
    EXPECT_EQ(newYear.AddSeconds(std::numeric_limits<double>::quiet_NaN()), newYear);
    EXPECT_EQ(newYear.AddSeconds(std::numeric_limits<double>::infinity()), newYear);
    // One tick is 1e-7 s. The extra one percent keeps the amount above a whole tick after
    // floating-point error, so it moves the time on even if fractions are cut off.
    EXPECT_LT(newYear, newYear.AddSeconds(1e-7 * 1.01));
}

TEST(DateTime, TickStringRoundTripAndRejection) {
    // The last value, one tick past midnight, catches a trip through double: near 6.3e17 doubles
    // lie 128 apart, so the final 1 would be lost.
    for (const DateTime t : {DateTime(0), DateTime(2024, 2, 29, 12, 34, 56), DateTime(DateTime::MaxTicks),
                             DateTime(630822816000000001)}) {
        const auto back = DateTime::ParseTicks(t.ToTickString());
        ASSERT_TRUE(back.has_value()) << t.ToTickString();
        EXPECT_EQ(*back, t);
    }
    EXPECT_EQ(DateTime(2000, 1, 1).ToTickString(), "630822816000000000");
    // Blanks and a newline around the digits are accepted, while the list below shows that a sign,
    // a fraction or a trailing letter is not.
    EXPECT_EQ(DateTime::ParseTicks(" 630822816000000000\n"), DateTime(2000, 1, 1));
    // The last two texts test the upper end. The 22-digit number does not fit in 64 bits, and
    // 3155378976000000000 fits but is the first tick of year 10000.
    for (const char* bad :
         {"", " ", "abc", "-1", "12x", "1.5", "+5", "3155378975999999999999", "3155378976000000000"})
        EXPECT_FALSE(DateTime::ParseTicks(bad).has_value()) << "'" << bad << "'";
}

TEST(DateTime, IsoTextIsValidated) {
    struct Case {
        const char* text;
        bool ok;
    };
    // The accepted form has a fixed width of 19 characters, with T or a space between date and
    // time. "+2023-01-01T00:00:0" and "2023-01-01T-1:00:00" also have 19 characters, so a length
    // check alone would let them through; each position has to be checked.
    const Case cases[] = {
        {"2000-01-01T00:00:00", true},    {"2024-02-29T12:34:56", true},  {"2000-02-29T00:00:00", true},
        {"2023-02-29T00:00:00", false},   {"1900-02-29T00:00:00", false}, {"2023-02-28 23:59:59", true},
        {"2023-04-31T00:00:00", false},   {"2023-13-01T00:00:00", false}, {"2023-00-10T00:00:00", false},
        {"2023-01-00T00:00:00", false},   {"2023-01-01T24:00:00", false}, {"2023-01-01T00:60:00", false},
        {"2023-01-01T00:00:60", false},   {"2023-01-01T00:00", false},    {"2023-01-01", false},
        {"2023-01-01T00:00:00Z", false},  {"2023-01-01X00:00:00", false}, {" 2023-01-01T00:00:00", false},
        {"2023-1-01T00:00:00", false},    {"+2023-01-01T00:00:0", false}, {"2023-01-01T-1:00:00", false},
        {"0000-01-01T00:00:00", false},   {"9999-12-31T23:59:59", true},  {"", false},
        {"2023-01-01T00:00:00\n", false},
    };
    for (const Case& c : cases) {
        const auto t = DateTime::ParseIso(c.text);
        EXPECT_EQ(t.has_value(), c.ok) << "'" << c.text << "'";
        // The test of t comes first because it also guards the index: the empty text has no
        // character 10. Rows with a space are left out since ToIsoString writes a T.
        if (t && c.text[10] == 'T') {
            EXPECT_EQ(t->ToIsoString(), c.text);
        }
    }
    EXPECT_EQ(DateTime::ParseIso("2024-02-29T12:34:56"), DateTime(2024, 2, 29, 12, 34, 56));
}

TEST(SettableClock, MovesOnlyWhenTold) {
    engine::SettableClock clock(DateTime(2026, 1, 1, 12, 0, 0), 100.0);
    EXPECT_EQ(clock.LocalNow(), DateTime(2026, 1, 1, 12, 0, 0));
    EXPECT_EQ(clock.UptimeSeconds(), 100.0);
    EXPECT_EQ(clock.RealtimeSinceStartup(), 0.0);
    // Advance moves all three readings together, here by 90 s. The setters further down each move
    // one reading and leave the others, which is how a changed date or a restart can be told from
    // time passing.
    clock.Advance(90);
    EXPECT_EQ(clock.LocalNow(), DateTime(2026, 1, 1, 12, 1, 30));
    EXPECT_EQ(clock.UptimeSeconds(), 190.0);
    EXPECT_EQ(clock.RealtimeSinceStartup(), 90.0);
    clock.ShiftLocalNow(-86400);  // the user sets the date back a day
    EXPECT_EQ(clock.LocalNow(), DateTime(2025, 12, 31, 12, 1, 30));
    EXPECT_EQ(clock.UptimeSeconds(), 190.0);
    clock.SetUptime(5);  // a reboot
    EXPECT_EQ(clock.UptimeSeconds(), 5.0);
    EXPECT_EQ(clock.RealtimeSinceStartup(), 90.0);
    clock.SetLocalNow(DateTime(2000, 1, 1));
    EXPECT_EQ(clock.LocalNow(), DateTime(2000, 1, 1));

    engine::Clock::Install(&clock);
    EXPECT_EQ(&engine::Clock::Current(), &clock);
    // The installed clock is a local variable, so it has to be taken out before the test ends, or
    // Current() would refer to a dead object. Null brings back the system clock.
    engine::Clock::Install(nullptr);
    EXPECT_NE(&engine::Clock::Current(), &clock);
    // The system clock moves forward and reads a plausible date.
    engine::Clock& sys = engine::Clock::Current();
    EXPECT_GE(sys.LocalNow().Year(), 2020);
    EXPECT_GE(sys.RealtimeSinceStartup(), 0.0);
    EXPECT_GT(sys.UptimeSeconds(), 0.0);
}

TEST(SettableClock, ManySmallStepsAddUpWithoutDrift) {
    engine::SettableClock clock(DateTime(2026, 1, 1, 0, 0, 0), 0);
    // A step of 1/60 s is 166666.67 ticks. Cutting off the fraction at each of the 216000 steps
    // would lose 144000 ticks, or 14.4 ms, and the exact comparison below would fail, so the clock
    // has to keep what is smaller than a tick.
    for (int i = 0; i < 60 * 3600; ++i) clock.Advance(1.0 / 60);  // an hour at 60 frames per second
    EXPECT_EQ(clock.LocalNow(), DateTime(2026, 1, 1, 1, 0, 0));
    EXPECT_NEAR(clock.UptimeSeconds(), 3600.0, 1e-6);
    // Advance takes negative amounts too: two hours back from 01:00 crosses midnight into the
    // previous year.
    clock.Advance(-7200);
    EXPECT_EQ(clock.LocalNow(), DateTime(2025, 12, 31, 23, 0, 0));
}
