// The calendar and clock conversions the library uses itself.  Each export of the same job
// forwards to one of these, so that calls from inside the library are direct calls, not calls
// through the procedure linkage table to its own exported symbols.
#ifndef QV_FMT_CALENDAR_CALENDAR_H
#define QV_FMT_CALENDAR_CALENDAR_H

#include <stdint.h>

namespace qv {

// FMTj2g: the proleptic Gregorian date of a Julian day number.
void julianToGregorian(int32_t jdn, int32_t *day, int32_t *month, int32_t *year);
// FMTj2j: the Julian-calendar date of a Julian day number.
void julianToJulianCalendar(int32_t jdn, int32_t *day, int32_t *month, int32_t *year);
// FMTConvertJulianToDate: the Gregorian date and weekday, with the 1900 leap-day option.
void julianToDate(uint32_t jdn, int32_t *day, int32_t *month, int32_t *year, int32_t *weekday,
                  int32_t options);
// FMTweekday: 0 Monday .. 6 Sunday.
int32_t weekdayOf(int32_t jdn);
// FMTConvertJulianToSeconds: the seconds of the day fraction, and its hundredths.
int32_t julianToSeconds(double dayNumber, int32_t *hundredths);
// The time of day of a non-negative day number in ticks of 10^-places seconds (places 0 to 3),
// rounded half up at a tenth of a tick as julianToSeconds rounds seconds (places 0 is exactly
// julianToSeconds); 0 to 86400 * 10^places.  The truncated hundredths as julianToSeconds gives.
int64_t julianToTicks(double dayNumber, int32_t places, int32_t *hundredths);
// Whether the time of day of a non-negative day number rounds to the full 86400 seconds at the
// places shown, so that the time it shows is 0:00:00 of the next day.
bool roundsToNextDay(double dayNumber, int32_t places);
// 10^places: the ticks of one second.
constexpr int64_t ticksPerSecond(int32_t places) {
    int64_t t = 1;
    for (int32_t i = 0; i < places; ++i) t *= 10;
    return t;
}
// FMTConvertSecondsToTime and FMTConvertSecondsToTotalTime.
void secondsToTime(uint32_t seconds, int32_t *hours, int32_t *minutes, int32_t *secondsOut);
void secondsToTotalTime(uint32_t seconds, int32_t *hours, int32_t *minutes, int32_t *secondsOut);
// FMTConvertDosDateToSODate: a packed DOS date and time to a day number from 1 January 1980.
void dosDateToDayNumber(double *value);
// FMTConvertDaysToSeconds.
int32_t daysToSeconds(int32_t day, int32_t month, int32_t year);

}  // namespace qv

#endif
