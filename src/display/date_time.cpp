// FMTFormatDateTime: a date, a time or both from a day number, by display type, flags and field
// order.  Each shown field lands in the slot of its position; the slots are joined in order,
// each followed by the date separator (between two date fields) or a blank.
#include <cmath>
#include <cstring>

#include "calendar/calendar.h"
#include "core/shown_date.h"
#include "display/date_time_call.h"
#include "display/display_options.h"
#include "host/host_services.h"
#include "text/localized_string.h"

namespace qv {

namespace {

// The clock checks are inclusive: a leap second or the end of the day still passes.
constexpr int32_t kMaxCheckedHours = 24;
constexpr int32_t kMaxCheckedMinutes = 60;
constexpr int32_t kMaxCheckedSeconds = 60;

// Whole when the truncation to a 32-bit integer gives the value back.  A value outside that
// range (or NaN) has no such truncation and is not whole.
bool isWholeNumber(double v) {
    if (!(v > double(INT32_MIN) - 1.0 && v < double(INT32_MAX) + 1.0)) return false;
    return double(int32_t(v)) == v;
}

// The low 32 bits of the value truncated to a 64-bit integer; the value is within ±2^32.
uint32_t low32(double v) { return uint32_t(uint64_t(int64_t(v))); }

bool clockInRange(const DateTimeCall &c) {
    return c.hours >= 0 && c.hours <= kMaxCheckedHours && c.minutes >= 0 &&
           c.minutes <= kMaxCheckedMinutes && c.seconds >= 0 && c.seconds <= kMaxCheckedSeconds;
}

void clockFromSeconds(DateTimeCall &c, uint32_t seconds) {
    secondsToTime(seconds, &c.hours, &c.minutes, &c.seconds);
}

void clockFromDayFraction(DateTimeCall &c) {
    int32_t seconds = julianToSeconds(c.value, &c.hundredths);
    clockFromSeconds(c, uint32_t(seconds));
}

// Splits the scaled value into the fields the display type needs.  Returns 0, or the string id
// of the error text that replaces the whole output.
int32_t decompose(DateTimeCall &c) {
    const uint32_t type = c.displayType;
    if (type == FMT_DISPLAY_DATE || type == FMT_DISPLAY_DATE_TIME) {
        c.value += double(c.dayOffset);
        // NaN fails both comparisons and is refused with the values out of range.
        // Day numbers out of range are refused before they are cut to a 32-bit day number.
        if (!(c.value <= kMaxShownDayNumber && c.value >= -kMaxShownDayNumber))
            return FMT_STRING_BAD_DATE;
        // A time that rounds up to midnight shows 0:00:00 of the next day, not of this one.
        if (type == FMT_DISPLAY_DATE_TIME && c.value >= 0.0 && roundsToNextDay(c.value, 0))
            c.value = std::floor(c.value) + 1.0;
        julianToDate(low32(c.value), &c.day, &c.month, &c.year, &c.weekday, c.dateOptions);
        c.haveWeekday = true;
        if (type == FMT_DISPLAY_DATE_TIME) clockFromDayFraction(c);
        if (!isShowableDate(c.day, c.month, c.year)) return FMT_STRING_BAD_DATE;
        if (type == FMT_DISPLAY_DATE_TIME && !clockInRange(c)) return FMT_STRING_BAD_DATE;
    } else if (type == FMT_DISPLAY_TIME) {
        // A whole number counts seconds; anything else is a day number with a time fraction.
        if (c.wholeNumber) clockFromSeconds(c, low32(c.value));
        else clockFromDayFraction(c);
        if (!clockInRange(c)) return FMT_STRING_BAD_TIME;
    }
    return 0;
}

// Positions from fieldOrder, or, for a numeric month, rebuilt in the settings' date order: then
// the caller's positions only say which fields are present.
void placeFields(DateTimeCall &c) {
    for (int32_t f = 0; f < kFieldCount; ++f)
        c.position[f] = (c.fieldOrder >> (f * kPositionBits)) & kPositionMask;

    c.dateSep[0] = c.dateSep[1] = 0;
    if (!(c.flags & FMT_DT_MONTH_NUMBER)) {
        if (c.flags & FMT_DT_SEP_SLASH) c.dateSep[0] = '/';
        else if (c.flags & FMT_DT_SEP_DASH) c.dateSep[0] = '-';
        else if (c.flags & FMT_DT_SEP_DOT) c.dateSep[0] = '.';
        else if (c.flags & FMT_DT_SEP_BLANK) c.dateSep[0] = ' ';
        return;
    }
    c.dateSep[0] = c.settings.dateSep;

    static constexpr DateTimeField kDateOrders[][3] = {
        {kFieldMonth, kFieldDay, kFieldYear},  // FMT_DATE_ORDER_MDY
        {kFieldDay, kFieldMonth, kFieldYear},  // FMT_DATE_ORDER_DMY
        {kFieldYear, kFieldMonth, kFieldDay},  // FMT_DATE_ORDER_YMD
    };
    constexpr uint16_t kDateOrderCount = sizeof kDateOrders / sizeof kDateOrders[0];
    int32_t counter = 1;
    if (c.position[kFieldWeekday] != 0) c.position[kFieldWeekday] = counter++;
    const uint16_t order = c.settings.dateOrder;
    if (order < kDateOrderCount) {
        for (DateTimeField f : kDateOrders[order]) {
            if (c.position[f] != 0) c.position[f] = counter++;
        }
    } else {
        // An unknown order shows no date field at all.
        c.position[kFieldMonth] = c.position[kFieldDay] = c.position[kFieldYear] = 0;
    }
    if (c.position[kFieldTime] != 0) c.position[kFieldTime] = counter;
}

// Without AM/PM texts in the settings the 12-hour forms fall back to 24 hours, unless the
// time-format option asks to keep them.
void applyTwelveHourFallback(DateTimeCall &c) {
    uint32_t option = fetchTimeFormatOption(c.context, c.optionHandle);
    if (!(option & FMT_TIMEFORMAT_KEEP_12_HOUR) && c.settings.amText[0] == 0 &&
        c.settings.pmText[0] == 0)
        c.flags &= ~uint32_t(FMT_DT_TIME_12_HOUR);
}

void fillSlots(DateTimeCall &c) {
    std::memset(c.slot, 0, sizeof c.slot);
    // In this order, so that of two fields sharing a position the later one stays.
    const struct {
        DateTimeField field;
        const char *text;
    } kTexts[] = {{kFieldMonth, c.monthText},
                  {kFieldDay, c.dayText},
                  {kFieldYear, c.yearText},
                  {kFieldTime, c.timeText},
                  {kFieldWeekday, c.weekdayText}};
    for (const auto &t : kTexts) {
        int32_t p = c.position[t.field];
        if (p < 1 || p > kSlotCount) continue;
        std::strncpy(c.slot[p - 1], t.text, kSlotBytes - 1);
    }
}

// A UTF-16 AM/PM text is read in whole units of its length only.
void appendAmPm(DateTimeCall &c) {
    putAmPmText(c.out, c.settings, c.hours, OddAmPmByte::kDropped);
}

bool isDatePosition(const DateTimeCall &c, int32_t p) {
    return p == c.position[kFieldDay] || p == c.position[kFieldMonth] ||
           p == c.position[kFieldYear];
}

// Each text ends at its first 0 byte (or the end of its field), as a string append ends it;
// nothing is written past the output's size.
void joinSlots(DateTimeCall &c) {
    c.out = BoundedOutput{c.output, 0, FMT_DATETIME_OUTPUT_UNITS - 1};
    for (int32_t p = 1; p <= kSlotCount; ++p) {
        const char *text = c.slot[p - 1];
        if (!text[0]) continue;
        c.out.putBytes(text, kSlotBytes);
        if (p == c.position[kFieldTime] && (c.flags & FMT_DT_TIME_12_HOUR)) appendAmPm(c);
        if (isDatePosition(c, p) && isDatePosition(c, p + 1)) c.out.putBytes(c.dateSep, 1);
        else c.out.put(' ');
    }
    c.out.terminate();
}

}  // namespace

}  // namespace qv

void qv::formatDateTime(FMTContext *context, uint16_t *output, double value, uint32_t displayType,
                        uint32_t flags, int32_t fieldOrder, uint32_t dayOffset,
                        int32_t dateOptions, double scale, FMTHandle optionHandle) {
    DateTimeCall c;
    std::memset(&c, 0, sizeof c);
    c.context = context;
    c.output = output;
    c.displayType = displayType;
    c.flags = flags;
    c.fieldOrder = fieldOrder;
    c.dayOffset = dayOffset;
    c.dateOptions = dateOptions;
    c.optionHandle = optionHandle;
    c.day = c.month = c.year = c.hours = c.minutes = c.seconds = 1;

    fetchDisplaySettings(context, optionHandle, c.settings);
    c.value = value * scale;
    c.wholeNumber = isWholeNumber(c.value);

    if (int32_t error = decompose(c)) {
        localizedString(error, output, kDateErrorLimit);
        return;
    }
    placeFields(c);
    applyTwelveHourFallback(c);
    buildFieldTexts(c);
    fillSlots(c);
    joinSlots(c);
}

extern "C" FMT_API void FMTFormatDateTime(FMTContext *context, uint16_t *output, double value,
                                          uint32_t displayType, uint32_t flags,
                                          int32_t fieldOrder, uint32_t dayOffset,
                                          int32_t dateOptions, double scale,
                                          FMTHandle optionHandle) {
    qv::formatDateTime(context, output, value, displayType, flags, fieldOrder, dayOffset,
                       dateOptions, scale, optionHandle);
}
