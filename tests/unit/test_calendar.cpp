// Day numbers, calendars, weekdays, DOS dates and day counts against an independent reckoning:
// the tests walk the calendars one day at a time instead of using closed formulas.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>

#include "fmt.h"

namespace {

struct Date {
    int32_t day, month, year;
    bool operator==(const Date &o) const {
        return day == o.day && month == o.month && year == o.year;
    }
};

std::ostream &operator<<(std::ostream &os, const Date &d) {
    return os << d.year << "-" << d.month << "-" << d.day;
}

bool gregorianLeap(int32_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }
bool julianLeap(int32_t y) { return y % 4 == 0; }  // also for year 0 and negative years

int32_t daysIn(int32_t month, bool leap) {
    static const int32_t lengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return lengths[month - 1] + (month == 2 && leap ? 1 : 0);
}

Date j2g(int32_t jdn) {
    Date d{-1, -1, -1};
    FMTj2g(jdn, &d.day, &d.month, &d.year);
    return d;
}

Date j2j(int32_t jdn) {
    Date d{-1, -1, -1};
    FMTj2j(jdn, &d.day, &d.month, &d.year);
    return d;
}

// Calls `visit(jdn, date)` for every day of the years first..last of a calendar, starting at the
// JDN of 1 January of the first year.
template <class Leap, class Visit>
void walkDays(int32_t jdn, int32_t first, int32_t last, Leap leap, Visit visit) {
    for (int32_t y = first; y <= last; ++y)
        for (int32_t m = 1; m <= 12; ++m)
            for (int32_t d = 1; d <= daysIn(m, leap(y)); ++d) visit(jdn++, Date{d, m, y});
}

TEST(Calendar, GregorianEveryDayOfYears1To9999) {
    int failures = 0;
    walkDays(1721426, 1, 9999, gregorianLeap, [&](int32_t jdn, const Date &want) {
        Date got = j2g(jdn);
        if (!(got == want) && failures++ < 5) ADD_FAILURE() << jdn << ": " << got << " vs " << want;
    });
    EXPECT_EQ(failures, 0);
}

TEST(Calendar, JulianEveryDayFromTheStartOfThePeriod) {
    // JDN 0 is 1 January 4713 BC (astronomical year -4712); FMTj2j keeps 0 for "no date".
    int failures = 0;
    walkDays(0, -4712, 9999, julianLeap, [&](int32_t jdn, const Date &want) {
        Date got = j2j(jdn);
        if (jdn == 0) return;
        if (!(got == want) && failures++ < 5) ADD_FAILURE() << jdn << ": " << got << " vs " << want;
    });
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(j2j(0), (Date{0, 0, 0}));
}

TEST(Calendar, ListedDates) {
    EXPECT_EQ(j2g(2415079), (Date{28, 2, 1900}));
    EXPECT_EQ(j2g(2415021), (Date{1, 1, 1900}));
    EXPECT_EQ(j2g(2453005), (Date{31, 12, 2003}));
    EXPECT_EQ(j2g(1721426), (Date{1, 1, 1}));
    EXPECT_EQ(j2g(0), (Date{0, 0, 0}));
    // Below 1 January 1 the truncating divisions leave the calendar's ranges; callers check.
    EXPECT_EQ(j2g(1), (Date{0, 0, -4712}));
    // Year 0 from 1 March, where the reckoning starts, and the day before, which truncates to it.
    EXPECT_EQ(j2g(1721120), (Date{1, 3, 0}));
    EXPECT_EQ(j2g(1721425), (Date{31, 12, 0}));
    EXPECT_EQ(j2g(1721119), (Date{1, 3, 0}));
    EXPECT_EQ(j2j(1721789), (Date{1, 1, 2}));
    EXPECT_EQ(j2j(2451545), (Date{19, 12, 1999}));
    EXPECT_EQ(j2j(2299160), (Date{4, 10, 1582}));
    EXPECT_EQ(j2j(1721424), (Date{1, 1, 1}));
}

TEST(Calendar, JdnsBeyondThirtyTwoBitQuarterDays) {
    // Above JDN 538592031, 4 * jdn leaves 32 bits.  The calendars repeat every 400 (Gregorian)
    // and 4 (Julian) years, so a far date must be a near one moved by whole cycles.
    const int32_t far[] = {538592031, 538592032, 1000000000, 1073741823, 1073741824,
                           2000000000, std::numeric_limits<int32_t>::max()};
    for (int32_t jdn : far) {
        const int32_t gregorianCycles = (jdn - 2451545) / 146097;
        Date near = j2g(jdn - gregorianCycles * 146097);
        Date got = j2g(jdn);
        EXPECT_EQ(got, (Date{near.day, near.month, near.year + 400 * gregorianCycles})) << jdn;
        const int32_t julianCycles = (jdn - 2451545) / 1461;
        near = j2j(jdn - julianCycles * 1461);
        got = j2j(jdn);
        EXPECT_EQ(got, (Date{near.day, near.month, near.year + 4 * julianCycles})) << jdn;
    }
    EXPECT_EQ(j2g(std::numeric_limits<int32_t>::max()), (Date{3, 6, 5874898}));
    // The far negative end: Gregorian fields out of range, the Julian calendar still exact.
    const int32_t lowest = std::numeric_limits<int32_t>::min();
    EXPECT_LT(j2g(lowest).year, 0);
    Date near = j2j(lowest + 1461 * 1000);
    EXPECT_EQ(j2j(lowest), (Date{near.day, near.month, near.year - 4000}));
}

TEST(Calendar, WeekdayAgainstTheReference) {
    EXPECT_EQ(FMTweekday(2445128), 0);  // Monday 7 June 1982
    EXPECT_EQ(FMTweekday(2445127), 6);
    EXPECT_EQ(FMTweekday(2415021), 0);  // Monday 1 January 1900
    EXPECT_EQ(FMTweekday(2451545), 5);  // Saturday 1 January 2000
    // One day on, one weekday on, across the whole range, both ends included.
    int32_t want = FMTweekday(std::numeric_limits<int32_t>::min());
    for (int64_t jdn = std::numeric_limits<int32_t>::min();
         jdn <= std::numeric_limits<int32_t>::max(); jdn += 997 * 7 + 1) {
        ASSERT_EQ(FMTweekday(int32_t(jdn)), want) << jdn;
        want = (want + 1) % 7;
    }
    for (int32_t jdn = 0; jdn < 4000000; ++jdn)
        ASSERT_EQ(FMTweekday(jdn + 1), (FMTweekday(jdn) + 1) % 7) << jdn;
    EXPECT_EQ(FMTweekday(std::numeric_limits<int32_t>::max()),
              (FMTweekday(std::numeric_limits<int32_t>::max() - 7 * 1000)));
}

struct JulianToDateCase {
    uint32_t jdn;
    int32_t options;
    Date date;
    int32_t weekday;
};

TEST(Calendar, JulianToDate) {
    const JulianToDateCase cases[] = {
        {2415080, 1, {28, 2, 1900}, 2},  // compensation: the day before, with its weekday
        {2415080, 0, {1, 3, 1900}, 3},
        {2415079, 1, {28, 2, 1900}, 2},  // at and below 28 February nothing moves
        {2415021, 1, {1, 1, 1900}, 0},
        {1721424, 0, {30, 12, 0}, 5},    // the first JDN decomposed: a Saturday
        {1721423, 0, {0, 0, 0}, 4},      // below it the date is zero, the weekday kept
        {0, 1, {0, 0, 0}, 0},
    };
    for (const JulianToDateCase &c : cases) {
        Date d{-1, -1, -1};
        int32_t weekday = -1;
        FMTConvertJulianToDate(c.jdn, &d.day, &d.month, &d.year, &weekday, c.options);
        EXPECT_EQ(d, c.date) << c.jdn << " options " << c.options;
        EXPECT_EQ(weekday, c.weekday) << c.jdn << " options " << c.options;
    }
    // A JDN beyond 2^31 goes on as its signed bits and still returns.
    Date d;
    int32_t weekday = -1;
    FMTConvertJulianToDate(0xFFFFFFFFu, &d.day, &d.month, &d.year, &weekday, 1);
    EXPECT_EQ(weekday, FMTweekday(-2));
}

double dos(double packed) {
    FMTConvertDosDateToSODate(&packed);
    return packed;
}

uint32_t packDos(int32_t day, int32_t month, int32_t yearsSince1980, int32_t h = 0,
                 int32_t m = 0, int32_t halfSeconds = 0) {
    uint32_t date = uint32_t(day) | uint32_t(month) << 5 | uint32_t(yearsSince1980) << 9;
    uint32_t time = uint32_t(halfSeconds) | uint32_t(m) << 5 | uint32_t(h) << 11;
    return date << 16 | time;
}

TEST(Calendar, DosDates) {
    EXPECT_EQ(dos(0x30210000u), 8767.0);  // 1 January 2004
    EXPECT_EQ(dos(packDos(1, 1, 0)), 1.0);
    EXPECT_EQ(dos(packDos(1, 3, 0)), 61.0);
    EXPECT_EQ(dos(packDos(1, 1, 1)), 367.0);
    EXPECT_EQ(dos(packDos(1, 13, 24)), 0.0);
    EXPECT_EQ(dos(packDos(1, 0, 24)), 0.0);
    // Every day a DOS date can hold is the count of days walked from 1 January 1980.
    int failures = 0;
    walkDays(1, 1980, 2107, gregorianLeap, [&](int32_t day, const Date &d) {
        double got = dos(packDos(d.day, d.month, d.year - 1980));
        if (got != day && failures++ < 5) ADD_FAILURE() << d << ": " << got << " vs " << day;
    });
    EXPECT_EQ(failures, 0);
    // Time fields: 12:34:56, and unchecked fields that pass a whole day.
    EXPECT_EQ(dos(packDos(1, 1, 0, 12, 34, 28)), 1.0 + (12 * 3600 + 34 * 60 + 56) / 86400.0);
    EXPECT_EQ(dos(packDos(1, 1, 0, 31, 63, 31)), 1.0 + (31 * 3600 + 63 * 60 + 62) / 86400.0);
    // Day 0 and day 31 of a 30-day month stand as they are.
    EXPECT_EQ(dos(packDos(0, 1, 0)), 0.0);
    EXPECT_EQ(dos(packDos(31, 4, 0)), dos(packDos(1, 5, 0)));
}

TEST(Calendar, DosDateOfOutOfRangeValues) {
    // The low 32 bits of the truncated whole number hold the date; beyond 64 bits, and NaN,
    // the indefinite integer has low bits 0 and so no month.
    EXPECT_EQ(dos(double(0x30210000u) + 4294967296.0 * 5), 8767.0);
    EXPECT_EQ(dos(0x30210000u + 0.75), 8767.0);  // the fraction is dropped
    const double none[] = {1e300, -1e300, std::numeric_limits<double>::quiet_NaN(),
                           std::numeric_limits<double>::infinity(), 9223372036854775808.0};
    for (double v : none) EXPECT_EQ(dos(v), 0.0) << v;
    // A negative whole number keeps its two's-complement low bits.
    EXPECT_EQ(dos(-double(0x100000000ull - 0x30210000u)), 8767.0);
}

TEST(Calendar, DaysToSeconds) {
    EXPECT_EQ(FMTConvertDaysToSeconds(1, 1, 1900), 86400);
    EXPECT_EQ(FMTConvertDaysToSeconds(1, 3, 1900), 61 * 86400);
    EXPECT_EQ(FMTConvertDaysToSeconds(28, 2, 1900), 59 * 86400);
    EXPECT_EQ(FMTConvertDaysToSeconds(31, 12, 1899), 0);
    EXPECT_EQ(FMTConvertDaysToSeconds(1, 1, -5), 0);
    // Every day up to the 32-bit wrap (February 2036), counted with every fourth year a leap
    // year, 1900 included; read unsigned.
    uint32_t day = 1;
    int failures = 0;
    walkDays(0, 1900, 2035, julianLeap, [&](int32_t, const Date &d) {
        uint32_t got = uint32_t(FMTConvertDaysToSeconds(d.day, d.month, d.year));
        if (got != day * 86400u && failures++ < 5) ADD_FAILURE() << d << ": " << got;
        ++day;
    });
    EXPECT_EQ(failures, 0);
    // Past the wrap the product keeps its low 32 bits.
    EXPECT_EQ(uint32_t(FMTConvertDaysToSeconds(1, 1, 2100)),
              uint32_t(uint64_t(73051) * 86400u));
}

TEST(Calendar, DaysToSecondsWithMonthsOutsideTheYear) {
    // A month past December counts the whole year, one before January counts nothing.
    EXPECT_EQ(FMTConvertDaysToSeconds(1, 13, 1901), FMTConvertDaysToSeconds(1, 1, 1902));
    EXPECT_EQ(FMTConvertDaysToSeconds(1, 13, 1904), FMTConvertDaysToSeconds(1, 1, 1905));
    EXPECT_EQ(FMTConvertDaysToSeconds(1, 1000000, 1901), FMTConvertDaysToSeconds(1, 13, 1901));
    EXPECT_EQ(FMTConvertDaysToSeconds(1, 0, 1901), FMTConvertDaysToSeconds(1, 1, 1901));
    EXPECT_EQ(FMTConvertDaysToSeconds(1, -7, 1901), FMTConvertDaysToSeconds(1, 1, 1901));
    // The far end of the year and day ranges returns without overflow faults.
    (void)FMTConvertDaysToSeconds(std::numeric_limits<int32_t>::max(), 12,
                                  std::numeric_limits<int32_t>::max());
    (void)FMTConvertDaysToSeconds(std::numeric_limits<int32_t>::min(), 12, 1900);
}

}  // namespace
