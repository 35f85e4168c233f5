// Julian day numbers to calendar dates and weekdays.
//
// The intermediates are 64-bit: 4 * jdn leaves 32 bits above JDN 538592031, and jdn minus a
// reference day overflows near the ends of the int32 range.  Every int32 JDN therefore gets its
// exact date in the reckoning used (years up to about 5.88 million either way), and for the
// JDNs where 32-bit arithmetic does not overflow the results are the same as with it.
#include "calendar/calendar_constants.h"
#include "calendar/calendar.h"
#include "fmt.h"

namespace qv {
namespace {

// Division rounding toward minus infinity (C++ division truncates toward zero).
int64_t floorDiv(int64_t a, int64_t b) {
    int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

void zeroDate(int32_t *day, int32_t *month, int32_t *year) { *day = *month = *year = 0; }

}  // namespace
}  // namespace qv

using namespace qv;

void qv::julianToGregorian(int32_t jdn, int32_t *day, int32_t *month, int32_t *year) {
    if (jdn == 0) return zeroDate(day, month, year);
    // Years run from 1 March, so that the leap day ends the year.  The divisions truncate toward
    // zero: from JDN 1721426 (1 January 1) on every operand is non-negative and the result is
    // the proleptic Gregorian date; below it callers see out-of-range fields and reject them.
    int64_t t = 4 * int64_t(jdn) - kGregorianEpoch4;  // quarter days since the epoch
    int64_t century = t / kDaysIn400Years;
    int64_t d = (t - kDaysIn400Years * century) / 4;  // day of the century
    int64_t q = 4 * d + 3;
    int64_t yearOfCentury = q / kDaysIn4Years;
    d = (q - kDaysIn4Years * yearOfCentury + 4) / 4;  // day of the year from 1 March, from 1
    // Months from March repeat in blocks of five (153 days); 5d - 3 spreads them evenly.
    int64_t r = 5 * d - 3;
    int64_t m = r / kDaysMarchToJuly;
    d = (r - kDaysMarchToJuly * m + 5) / 5;
    int64_t y = 100 * century + yearOfCentury;
    // m counts from March (0) to February (11); January and February belong to the next year.
    const int64_t lastMonthOfMarchYear = 9;
    if (m <= lastMonthOfMarchYear) {
        m += 3;
    } else {
        m -= 9;
        y += 1;
    }
    *day = int32_t(d);
    *month = int32_t(m);
    *year = int32_t(y);
}

// Julian calendar.  Floor division keeps it exact below JDN 1721424 too: those days get the
// proleptic Julian date with astronomical year numbers (year 0 is 1 BC, a leap year); from
// 1721424 on floor and truncating division agree.
void qv::julianToJulianCalendar(int32_t jdn, int32_t *day, int32_t *month, int32_t *year) {
    if (jdn == 0) return zeroDate(day, month, year);
    int64_t a = int64_t(jdn) - kJdnJulianYear1;  // days since 1 January 1
    // Years before the one holding day a: every fourth year has 366 days, so a year spans 1461
    // quarter days and the +3 puts the leap day at the end of the fourth year.
    int64_t yearsBefore = floorDiv(4 * a + 3, kDaysIn4Years);
    int64_t y = yearsBefore + 1;
    bool leap = y % 4 == 0;
    a -= 365 * yearsBefore + floorDiv(yearsBefore, 4);  // day of the year, from 0
    int32_t m = 1;
    int64_t sum = 0;
    while (m < kMonthsInYear && a >= sum + monthLength(m, leap)) {
        sum += monthLength(m, leap);
        ++m;
    }
    *day = int32_t(a - sum + 1);
    *month = m;
    *year = int32_t(y);
}

int32_t qv::weekdayOf(int32_t jdn) {
    int64_t r = (int64_t(jdn) - kJdnWeekdayMonday) % kDaysInWeek;
    return int32_t(r < 0 ? r + kDaysInWeek : r);
}

void qv::julianToDate(uint32_t jdn, int32_t *day, int32_t *month, int32_t *year,
                      int32_t *weekday, int32_t options) {
    // Serial numbers that count a 29 February 1900 are one ahead from 1 March 1900 on.
    if ((options & FMT_DATE_1900_LEAP_DAY) && jdn > uint32_t(kJdnFeb28Of1900)) --jdn;
    // The JDN is passed on as the host passes it: its 32 bits as a signed number.
    *weekday = weekdayOf(int32_t(jdn));
    if (jdn >= uint32_t(kJdnJulianYear1))
        julianToGregorian(int32_t(jdn), day, month, year);
    else
        zeroDate(day, month, year);
}

extern "C" FMT_API void FMTj2g(int32_t jdn, int32_t *day, int32_t *month, int32_t *year) {
    julianToGregorian(jdn, day, month, year);
}

extern "C" FMT_API int32_t FMTweekday(int32_t jdn) {
    return weekdayOf(jdn);
}

extern "C" FMT_API void FMTj2j(int32_t jdn, int32_t *day, int32_t *month, int32_t *year) {
    julianToJulianCalendar(jdn, day, month, year);
}

extern "C" FMT_API void FMTConvertJulianToDate(uint32_t jdn, int32_t *day, int32_t *month,
                                               int32_t *year, int32_t *weekday, int32_t options) {
    julianToDate(jdn, day, month, year, weekday, options);
}
