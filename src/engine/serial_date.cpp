// Serial date and time decomposition: the value plus the day offset is a day number whose whole
// part is the JDN and whose fraction is the time of day; this step splits it into the calendar
// and clock fields that the date and time tokens print, and, for elapsed-time formats, the
// duration in 64-bit seconds.
#include <cmath>

#include "calendar/calendar.h"
#include "calendar/calendar_constants.h"
#include "calendar/truncate.h"
#include "core/shown_date.h"
#include "core/token_table.h"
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

// The places of the finest fraction of a second that the tokens show, 0 to 3.  Only formats
// with such a token (their flag) pay for the look.
int32_t fractionPlaces(const FMTCompiledFormat &f) {
    if (!(f.flags & FMT_FLAG_SECOND_FRACTION)) return 0;
    int32_t places = 0;
    const int32_t n = f.tokenCount < 0 ? 0 : f.tokenCount > FMT_MAX_TOKENS ? FMT_MAX_TOKENS
                                                                            : f.tokenCount;
    for (int32_t i = 0; i < n; ++i) {
        const uint32_t code = f.tokens[i] & ~FMT_TOKEN_CODED;
        if (!(f.tokens[i] & FMT_TOKEN_CODED) || code < FMT_TOKEN_SECOND_FRACTION_1 ||
            code > FMT_TOKEN_SECOND_FRACTION_3)
            continue;
        const int32_t p = int32_t(code - FMT_TOKEN_SECOND_FRACTION_1) + 1;
        if (p > places) places = p;
    }
    return places;
}

// The fields of a duration of `ticks` (ticks of 10^-places seconds, not negative): the elapsed
// seconds, and hours, minutes, seconds and the fraction as the units after an elapsed one show
// them.
void splitDuration(DateFields &d, int64_t ticks) {
    const int64_t perSecond = ticksPerSecond(d.fractionPlaces);
    d.elapsedSeconds = ticks / perSecond;
    d.secondFraction = int32_t(ticks % perSecond);
    d.hours = int32_t(uint32_t(uint64_t(d.elapsedSeconds / kSecondsPerHour)));
    d.minutes = int32_t(d.elapsedSeconds % kSecondsPerHour / kSecondsPerMinute);
    d.seconds = int32_t(d.elapsedSeconds % kSecondsPerMinute);
}

int64_t ticksPerDay(int32_t places) { return int64_t(kSecondsPerDay) * ticksPerSecond(places); }

// The spreadsheet's duration: the value itself counts days, in any date system, and a negative
// one is shown as its magnitude after a minus sign.
void spreadsheetDuration(DateFields &d, double value) {
    const double magnitude = std::fabs(value);
    int32_t hundredths = 0;
    const int64_t ticks = int64_t(floorOf(magnitude)) * ticksPerDay(d.fractionPlaces) +
                          julianToTicks(magnitude, d.fractionPlaces, &hundredths);
    splitDuration(d, ticks);
    d.elapsedSignPending = value < 0.0 && ticks != 0;
}

}  // namespace

bool decomposeSerialDate(FormatState &s, int32_t *result) {
    DateFields &d = s.date;  // all 0 since the entry
    const uint32_t flags = s.format.flags;
    const bool calendar = (flags & FMT_FLAG_CALENDAR) != 0;
    const bool elapsed = (flags & FMT_FLAG_ELAPSED) != 0;
    const bool compensate = (s.req.dateOptions & FMT_DATE_1900_LEAP_DAY) != 0;
    const bool spreadsheet = spreadsheetDisplay(s);
    d.fractionPlaces = fractionPlaces(s.format);

    const double dayNumber = double(s.req.dayOffset) + s.req.value;
    double serial = dayNumber;
    // A format of times alone reads only the fraction (with the value's sign: -1.25 is -0.25).
    if (!calendar) {
        serial = fractionOf(serial);
    }
    // Elapsed time reads the whole day number, so its range is checked with or without a date.
    const double ranged = elapsed ? dayNumber : serial;
    if (ranged > kMaxShownDayNumber || ranged < -kMaxShownDayNumber)
        return fail(s, kRangeErrorLimit, result);
    // The spreadsheet shows no date or time of day before the start of the 1900 system: a cell
    // with a negative value there is unshowable (it fills with "#"); only durations go below 0.
    if (spreadsheet && compensate && !elapsed && s.req.value < 0.0)
        return fail(s, kDateErrorLimit, result);
    if (elapsed && spreadsheet) spreadsheetDuration(d, s.req.value);
    // Shown fractions of a second, and the spreadsheet's display, take the time of day from the
    // value's own fraction, and the whole day from the value's whole days plus the offset (a
    // whole number): the day number's sum has lost the value's bits below about 40
    // microseconds, enough to move a thousandth, or a second near its half.  The engine's whole
    // seconds keep the day number's time, as stored formats have always shown it.
    double timeOfDay = serial, wholeDay = floorOf(dayNumber);
    if (d.fractionPlaces > 0 || spreadsheet) {
        const double valueDay = floorOf(s.req.value);
        timeOfDay = s.req.value - valueDay;
        wholeDay = double(s.req.dayOffset) + valueDay;
        // A day number below 0 with a time of day is not decomposed, as below.
        if (calendar && dayNumber < 0.0 && timeOfDay != 0.0) return false;
        if (calendar) serial = wholeDay;
    }
    // The time of day rounded to the places shown; the hundredths stay truncated.
    int64_t ticks = julianToTicks(timeOfDay, d.fractionPlaces, &d.hundredths);
    // A time that rounds up to midnight (at the places shown) belongs to the next day.  Where
    // the format shows the date, the value becomes that whole day, so that date, weekday, clock
    // and elapsed time agree (23:59:59.999 is 0:00:00 of the next day).  Times alone still wrap
    // to 0:00:00 and elapsed time counts on; negative values with a fraction are not decomposed.
    if (calendar && serial >= 0.0 && ticks >= ticksPerDay(d.fractionPlaces)) {
        serial = floorOf(serial) + 1.0;
        ticks = 0;
        d.hundredths = 0;
    }
    // Serial numbers that count a 29 February 1900 are one day ahead after it.  The test is on
    // the whole day, so that a time of 28 February stays on that day.
    const double day = floorOf(serial);
    // The whole day of the serial from here on: a step of one day is exact within the range.
    double wholeSerial = day;
    if (compensate && day > double(kJdnFeb28Of1900)) {
        serial -= 1.0;
        wholeSerial -= 1.0;
    }

    // Only values whose truncation is their floor are decomposed: non-negative values and
    // negative whole numbers.  Negative values with a fraction, and values past 32 bits (whose
    // truncation is the integer indefinite), leave every field 0 (a spreadsheet duration keeps
    // its own).
    const int32_t jdn = truncateToInt32(serial);
    if (double(jdn) != wholeSerial) return false;

    if (calendar) {
        julianToGregorian(jdn, &d.day, &d.month, &d.year);
        // JDN 0, the days before 1 January 1 and after 31 December 9999 come back out of range.
        if (!isShowableDate(d.day, d.month, d.year)) return fail(s, kDateErrorLimit, result);
        // With the compensation the days up to 28 February 1900 show the weekday of the day
        // before, as the serial numbers that count the leap day do.
        d.weekday = weekdayOf(jdn);
        if (compensate && wholeSerial <= double(kJdnFeb28Of1900))
            d.weekday = (d.weekday + kDaysInWeek - 1) % kDaysInWeek;
        // The spreadsheet shows the two days its 1900 serials count that the calendar has not:
        // serial 0 as 0 January 1900 and serial 60 as 29 February 1900 (a Wednesday).
        if (spreadsheet && compensate && day == double(kJdnDec31Of1899)) {
            d.day = 0;
            d.month = 1;
            d.year = kYear1900;
        } else if (spreadsheet && compensate && day == double(kJdnFeb28Of1900) + 1.0) {
            d.day = kFebruary29;
            d.month = kFebruary;
            d.weekday = weekdayOf(jdn);
        }
    }

    if (elapsed) {
        if (spreadsheet) return false;  // the duration is already split
        // The engine's elapsed time counts from 0:00 of 31 December 1899, in days of the day
        // number itself (no leap-day compensation: a duration of 60 days is 1440 hours); a day
        // number before it shows its time of day alone.
        const int64_t days = int64_t(calendar ? day : wholeDay) - kJdnDec31Of1899;
        splitDuration(d, days >= 0 ? days * ticksPerDay(d.fractionPlaces) + ticks : ticks);
        return false;
    }
    const int64_t perSecond = ticksPerSecond(d.fractionPlaces);
    d.secondFraction = int32_t(ticks % perSecond);
    secondsToTime(uint32_t(ticks / perSecond), &d.hours, &d.minutes, &d.seconds);
    return false;
}

}  // namespace qv
