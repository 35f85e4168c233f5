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

namespace qv {
namespace {

// JDNs whose quarter days since the epoch are 0 or more and fit 32 bits: from JDN 1721120
// (shortly before 1 January 1) to 2^30 - 1.  There every operand of the reckoning is
// non-negative, so unsigned 32-bit arithmetic gives the 64-bit results; its divisions by
// constants are cheaper, and on i386 they are no library calls.
constexpr int32_t kFirstUnsignedJdn = int32_t((kGregorianEpoch4 + 3) / 4);
constexpr int32_t kEndUnsignedJdn = int32_t(1) << 30;

// The reckoning of julianToGregorian from t, the quarter days since the epoch, in the integer
// type `Int`.
template <typename Int>
void gregorianOfQuarterDays(Int t, int32_t *day, int32_t *month, int32_t *year) {
    const Int daysIn400Years = Int(kDaysIn400Years), daysIn4Years = Int(kDaysIn4Years);
    const Int daysMarchToJuly = Int(kDaysMarchToJuly);
    Int century = t / daysIn400Years;
    Int d = (t - daysIn400Years * century) / 4;  // day of the century
    Int q = 4 * d + 3;
    Int yearOfCentury = q / daysIn4Years;
    d = (q - daysIn4Years * yearOfCentury + 4) / 4;  // day of the year from 1 March, from 1
    // Months from March repeat in blocks of five (153 days); 5d - 3 spreads them evenly.
    Int r = 5 * d - 3;
    Int m = r / daysMarchToJuly;
    d = (r - daysMarchToJuly * m + 5) / 5;
    Int y = 100 * century + yearOfCentury;
    // m counts from March (0) to February (11); January and February belong to the next year.
    const Int lastMonthOfMarchYear = 9;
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

}  // namespace
}  // namespace qv

void qv::julianToGregorian(int32_t jdn, int32_t *day, int32_t *month, int32_t *year) {
    if (jdn == 0) return zeroDate(day, month, year);
    // Years run from 1 March, so that the leap day ends the year.  The divisions truncate toward
    // zero: from JDN 1721426 (1 January 1) on every operand is non-negative and the result is
    // the proleptic Gregorian date; below it callers see out-of-range fields and reject them.
    if (jdn >= kFirstUnsignedJdn && jdn < kEndUnsignedJdn)
        return gregorianOfQuarterDays(4 * uint32_t(jdn) - uint32_t(kGregorianEpoch4), day, month,
                                      year);
    gregorianOfQuarterDays(4 * int64_t(jdn) - kGregorianEpoch4, day, month, year);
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
