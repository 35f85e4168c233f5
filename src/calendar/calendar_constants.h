// Constants of the day counts: reference day numbers, cycle lengths and the month lengths.
#ifndef QV_FMT_CALENDAR_CONSTANTS_H
#define QV_FMT_CALENDAR_CONSTANTS_H

#include <stdint.h>

namespace qv {

// Julian day numbers (days of the Julian period) of fixed dates.
constexpr int32_t kJdnJulianYear1 = 1721424;   // 1 January 1 of the Julian calendar
constexpr int32_t kJdnWeekdayMonday = 2445128; // Monday 7 June 1982, the weekday reference
constexpr int32_t kJdnFeb28Of1900 = 2415079;   // the last real day before the 1900 leap day
// 31 December 1899: serial 0 of the 1900 date system, and where elapsed time counts from.
constexpr int32_t kJdnDec31Of1899 = 2415020;
constexpr int32_t kYear1900 = 1900;

// Four times the JDN of the day before 1 March of year 0 (proleptic Gregorian), plus one: the
// Gregorian reckoning counts quarter days from there.
constexpr int64_t kGregorianEpoch4 = 6884477;

constexpr int64_t kDaysIn400Years = 146097;  // Gregorian cycle: 4 * 36524.25 quarter days
constexpr int64_t kDaysIn4Years = 1461;      // Julian cycle
constexpr int64_t kDaysMarchToJuly = 153;    // five months that repeat as 31 30 31 30 31
constexpr int32_t kDaysInWeek = 7;
constexpr int32_t kMonthsInYear = 12;
constexpr int32_t kFebruary = 2;
constexpr int32_t kFebruary29 = 29;

constexpr int32_t kSecondsPerDay = 86400;
constexpr int32_t kSecondsPerHour = 3600;
constexpr int32_t kSecondsPerMinute = 60;
constexpr int32_t kHoursPerDay = 24;

// Month lengths of a common year by month number; entry 0 is 0 so that the sum of the entries
// before month m is the day count of the months before it.
constexpr uint16_t kMonthDays[kMonthsInYear + 1] = {0,  31, 28, 31, 30, 31, 30,
                                                    31, 31, 30, 31, 30, 31};

// Length of month 1..12 in a common or leap year.
constexpr int32_t monthLength(int32_t month, bool leap) {
    return kMonthDays[month] + ((leap && month == kFebruary) ? 1 : 0);
}

}  // namespace qv

#endif
