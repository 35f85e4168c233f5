// The dates the formatters can show: day numbers within ±0xF0000000, and calendar fields of
// years 0 to 9999 with a month and a day in range.  Anything else shows the bad-date text.
#ifndef QV_FMT_CORE_SHOWN_DATE_H
#define QV_FMT_CORE_SHOWN_DATE_H

#include <stdint.h>

#include "calendar/calendar_constants.h"

namespace qv {

// Day numbers beyond this magnitude (0xF0000000) cannot be shown as dates.
constexpr double kMaxShownDayNumber = 4026531840.0;
// The field check allows every month 31 days: the calendar never gives more.
constexpr int32_t kMaxMonthDay = 31;
// Years have four digits: a later year would show only its lowest places (339913 as 9913).
constexpr int32_t kMaxShownYear = 9999;

// The bad-date and bad-time texts are written with this limit, so they take at most 80 units
// (the engine's error for a day number out of range may fill its whole result instead).
constexpr uint32_t kDateErrorLimit = 79;

// Whether the calendar fields of a day number make a date to show.  JDN 0 and the days before
// 1 January 1 come back from the calendar out of this range.
inline bool isShowableDate(int32_t day, int32_t month, int32_t year) {
    return year >= 0 && year <= kMaxShownYear && month >= 1 && month <= kMonthsInYear &&
           day >= 1 && day <= kMaxMonthDay;
}

}  // namespace qv

#endif
