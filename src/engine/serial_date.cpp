// Serial date and time decomposition: the value plus the day offset is a day number whose whole
// part is the JDN and whose fraction is the time of day; this step splits it into the calendar
// and clock fields that the date and time tokens print.
#include <cmath>

#include "calendar/calendar.h"
#include "calendar/calendar_constants.h"
#include "calendar/truncate.h"
#include "core/shown_date.h"
#include "engine_steps.h"
#include "text/localized_string.h"

namespace qv {
namespace {

// The range error may fill the result; the bad date is kept to kDateErrorLimit.
constexpr uint32_t kRangeErrorLimit = 255;

bool fail(FormatState &s, uint32_t limit, int32_t *result) {
    *result = localizedString(FMT_STRING_BAD_DATE, s.req.output, limit);
    return true;
}

}  // namespace

bool decomposeSerialDate(FormatState &s, int32_t *result) {
    DateFields &d = s.date;  // all 0 since the entry
    const uint32_t flags = s.format.flags;
    const bool compensate = (s.req.dateOptions & FMT_DATE_1900_LEAP_DAY) != 0;

    double serial = double(s.req.dayOffset) + s.req.value;
    // A format of times alone reads only the fraction (with the value's sign: -1.25 is -0.25).
    if (!(flags & FMT_FLAG_CALENDAR)) {
        double whole;
        serial = std::modf(serial, &whole);
    }
    if (serial > kMaxShownDayNumber || serial < -kMaxShownDayNumber)
        return fail(s, kRangeErrorLimit, result);
    // A time that rounds up to midnight belongs to the next day.  Where the format shows the
    // date, the value becomes that whole day, so that date, weekday and clock agree (23:59:59.999
    // is 0:00:00 of the next day).  Times alone still wrap to 0:00:00 and elapsed hours count
    // on, as the seconds say; negative values with a fraction are not decomposed at all.
    if ((flags & FMT_FLAG_CALENDAR) && !(flags & FMT_FLAG_ELAPSED) && serial >= 0.0 &&
        roundsToNextDay(serial))
        serial = std::floor(serial) + 1.0;
    // Serial numbers that count a 29 February 1900 are one day ahead after it.  The test is on
    // the whole day, so that a time of 28 February stays on that day.
    if (compensate && std::floor(serial) > double(kJdnFeb28Of1900)) serial -= 1.0;

    // Only values whose truncation is their floor are decomposed: non-negative values and
    // negative whole numbers.  Negative values with a fraction, and values past 32 bits (whose
    // truncation is the integer indefinite), leave every field 0.
    const int32_t jdn = truncateToInt32(serial);
    if (double(jdn) != std::floor(serial)) return false;

    if (flags & FMT_FLAG_CALENDAR) {
        julianToGregorian(jdn, &d.day, &d.month, &d.year);
        // JDN 0 and the days before 1 January 1 come back out of range.
        if (!isShowableDate(d.day, d.month, d.year)) return fail(s, kDateErrorLimit, result);
        // With the compensation the days up to 28 February 1900 show the weekday of the day
        // before, as the serial numbers that count the leap day do.
        d.weekday = weekdayOf(jdn);
        if (compensate && std::floor(serial) <= double(kJdnFeb28Of1900))
            d.weekday = (d.weekday + kDaysInWeek - 1) % kDaysInWeek;
    }

    // Seconds are the day fraction rounded to the second; the hundredths stay truncated.
    uint32_t seconds = uint32_t(julianToSeconds(serial, &d.hundredths));
    if (flags & FMT_FLAG_ELAPSED) {
        // Elapsed hours count from 0:00 of 31 December 1899, modulo 2^32 seconds.
        seconds += uint32_t(daysToSeconds(d.day, d.month, d.year));
        secondsToTotalTime(seconds, &d.hours, &d.minutes, &d.seconds);
    } else {
        secondsToTime(seconds, &d.hours, &d.minutes, &d.seconds);
    }
    return false;
}

}  // namespace qv
