// The field texts of a fixed date/time: the clock in one of six forms, the day, the month as a
// number or a name, the year in two or four digits, and the weekday name.
#include "core/clock_text.h"
#include "display/byte_text.h"
#include "display/date_time_call.h"
#include "host/host_services.h"

namespace qv {

namespace {

constexpr int32_t kTwoDigitYearFirst = 1900;
constexpr int32_t kTwoDigitYearLast = 1999;
constexpr int32_t kYearsPerCentury = 100;
constexpr int32_t kShortYearDigits = 2;
constexpr int32_t kLongYearDigits = 4;

// The clock numbers are printed from their low 16 bits, zero-extended.
int64_t low16(int32_t n) { return int64_t(uint32_t(n) & 0xFFFFu); }


constexpr int32_t kClockDigits = 2;  // minutes and seconds always show two digits

// The forms "13:05", "13:05:07", their 12-hour twins "1:05 " and "1:05:07 " with a blank before
// the AM/PM text, and "13h05m" and "13h05m07s".  A 0 time separator ends the text after the
// hours, as it ends a byte string.
void buildTimeText(DateTimeCall &c) {
    ByteText t = startText(c.timeText, kTimeTextBytes);
    const uint32_t form = c.flags & FMT_DT_TIME_MASK;
    const bool twelve = form == FMT_DT_TIME_HM_12 || form == FMT_DT_TIME_HMS_12;
    const bool letters = form == FMT_DT_TIME_HM_LETTERS || form == FMT_DT_TIME_HMS_LETTERS;
    const bool withSeconds = form == FMT_DT_TIME_HMS || form == FMT_DT_TIME_HMS_12 ||
                             form == FMT_DT_TIME_HMS_LETTERS;
    if (!twelve && !letters && form != FMT_DT_TIME_HM && form != FMT_DT_TIME_HMS) return;
    const char sep = c.settings.timeSep;
    // The clock fields are 0 to 24 here (checked, or still 1).
    appendNumber(t, low16(twelve ? twelveHourClock(c.hours) : c.hours), 1);
    appendChar(t, letters ? 'h' : sep);
    appendNumber(t, low16(c.minutes), kClockDigits);
    if (letters) appendChar(t, 'm');
    if (withSeconds) {
        if (!letters) appendChar(t, sep);
        appendNumber(t, low16(c.seconds), kClockDigits);
        if (letters) appendChar(t, 's');
    }
    if (twelve) appendChar(t, ' ');
}

// A string resource cut to its working text; the text is terminated whatever the service does.
void fetchName(int32_t id, char *text, int32_t size) {
    text[0] = 0;
    UTGetString(id, text, size, 0);
    text[size - 1] = 0;
}

void buildMonthText(DateTimeCall &c) {
    c.monthText[0] = 0;
    if (c.flags & FMT_DT_MONTH_NAME)
        fetchName(FMT_STRING_MONTH_NAME + c.month, c.monthText, kNameBytes);
    else if (c.flags & FMT_DT_MONTH_NAME2)
        fetchName(FMT_STRING_MONTH_NAME2 + c.month, c.monthText, kNameBytes);
    else if (c.flags & FMT_DT_MONTH_NUMBER) {
        ByteText t = startText(c.monthText, kNameBytes);
        appendNumber(t, c.month, 1);
    }
}

// Years of the 1900s show two digits on request, or nothing; every other year shows at least
// four digits.
void buildYearText(DateTimeCall &c) {
    ByteText t = startText(c.yearText, kYearTextBytes);
    const bool inThe1900s = c.year >= kTwoDigitYearFirst && c.year <= kTwoDigitYearLast;
    if (!(c.flags & FMT_DT_YEAR_4) && inThe1900s) {
        if (c.flags & FMT_DT_YEAR_2_IN_1900S)
            appendNumber(t, c.year % kYearsPerCentury, kShortYearDigits);
    } else {
        appendNumber(t, c.year, kLongYearDigits);
    }
}

// Only the date types know the weekday; for the others the field stays empty.
void buildWeekdayText(DateTimeCall &c) {
    c.weekdayText[0] = 0;
    if (!c.haveWeekday) return;
    if (c.flags & FMT_DT_WEEKDAY_NAME)
        fetchName(FMT_STRING_WEEKDAY_NAME + c.weekday, c.weekdayText, kNameBytes);
    else if (c.flags & FMT_DT_WEEKDAY_NAME2)
        fetchName(FMT_STRING_WEEKDAY_NAME2 + c.weekday, c.weekdayText, kNameBytes);
}

}  // namespace

void buildFieldTexts(DateTimeCall &c) {
    buildTimeText(c);
    ByteText day = startText(c.dayText, kDayTextBytes);
    if (c.flags & FMT_DT_DAY) appendNumber(day, c.day, 1);
    buildMonthText(c);
    buildYearText(c);
    buildWeekdayText(c);
}

}  // namespace qv
