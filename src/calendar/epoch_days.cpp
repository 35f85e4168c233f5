// Day counts from fixed epochs: packed DOS dates (from 1980) and seconds from 31 December 1899.
#include "calendar/calendar_constants.h"
#include "calendar/truncate.h"
#include "calendar/calendar.h"
#include "fmt.h"

namespace qv {
namespace {

// Packed DOS time (low 16 bits): seconds / 2 in bits 0-4, minutes in 5-10, hours in 11-15.
constexpr uint32_t kDosHalfSecondsMask = 0x1F;
constexpr uint32_t kDosMinutesShift = 5, kDosMinutesMask = 0x3F;
constexpr uint32_t kDosHoursShift = 11, kDosHoursMask = 0x1F;
// Packed DOS date (high 16 bits): day in bits 0-4, month in 5-8, years since 1980 in 9-15.
constexpr uint32_t kDosDateShift = 16;
constexpr uint32_t kDosDayMask = 0x1F;
constexpr uint32_t kDosMonthShift = 5, kDosMonthMask = 0xF;
constexpr uint32_t kDosYearShift = 9, kDosYearMask = 0x7F;

constexpr int32_t kFirstSecondsYear = 1900;
// 2100, the one year divisible by 4 within the 128 years of a DOS date that is not a leap year.
constexpr uint32_t kDosYear2100 = 120;

// Leap years from 1980 up to the year before `years` (since 1980).
uint32_t dosLeapYearsBefore(uint32_t years) {
    return (years + 3) / 4 - (years > kDosYear2100 ? 1 : 0);
}

bool isDosLeapYear(uint32_t years) { return years % 4 == 0 && years != kDosYear2100; }

// Days of the months before `month` (1 to 12 for a real date).  Months past December count the
// whole year and months before January count nothing, so that any month keeps to the table.
uint32_t daysBeforeMonth(int32_t month) {
    uint32_t days = 0;
    for (int32_t m = 1; m < month && m <= kMonthsInYear; ++m) days += kMonthDays[m];
    return days;
}

}  // namespace
}  // namespace qv

using namespace qv;

void qv::dosDateToDayNumber(double *value) {
    // The packed date and time is the low 32 bits of the whole number; a value beyond 64 bits
    // (or NaN) reads as the integer indefinite, whose low 32 bits are 0: no month, so 0.0.
    uint32_t packed = uint32_t(uint64_t(truncateToInt64(*value)));
    uint32_t seconds = (packed & kDosHalfSecondsMask) * 2 +
                       ((packed >> kDosMinutesShift) & kDosMinutesMask) * kSecondsPerMinute +
                       ((packed >> kDosHoursShift) & kDosHoursMask) * kSecondsPerHour;
    // Fields are not range-checked: a time past 23:59:59 gives a fraction of 1 or more.
    double fraction = seconds / double(kSecondsPerDay);

    uint32_t date = packed >> kDosDateShift;
    uint32_t day = date & kDosDayMask;
    int32_t month = int32_t((date >> kDosMonthShift) & kDosMonthMask);
    uint32_t years = (date >> kDosYearShift) & kDosYearMask;
    if (month == 0 || month > kMonthsInYear) {
        *value = 0.0;
        return;
    }
    // 1 January 1980 is day 1.  The day is not checked against the month's length.
    uint32_t days = day + 365 * years + dosLeapYearsBefore(years) + daysBeforeMonth(month);
    if (month > kFebruary && isDosLeapYear(years)) days += 1;
    *value = days + fraction;
}

int32_t qv::daysToSeconds(int32_t day, int32_t month, int32_t year) {
    if (year < kFirstSecondsYear) return 0;
    // Every year divisible by 4 is a leap year here, 1900 included: this count matches serial
    // numbers that hold a 29 February 1900.  The arithmetic is modulo 2^32 throughout, which
    // gives the same low 32 bits as the exact count; callers read the result unsigned.
    uint32_t years = uint32_t(year - kFirstSecondsYear);
    uint32_t days = 365 * years + uint32_t((int64_t(years) + 3) / 4);
    if (year % 4 == 0 && month > kFebruary) days += 1;
    days += daysBeforeMonth(month) + uint32_t(day);
    return int32_t(days * uint32_t(kSecondsPerDay));
}

extern "C" FMT_API int32_t FMTConvertDaysToSeconds(int32_t day, int32_t month, int32_t year) {
    return daysToSeconds(day, month, year);
}

extern "C" FMT_API void FMTConvertDosDateToSODate(double *value) { dosDateToDayNumber(value); }
