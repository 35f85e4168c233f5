// The field texts of a fixed date/time: the clock in one of six forms, the day, the month as a
// number or a name, the year in two or four digits, and the weekday name.
#include <cstring>

#include "fixed/bounded_print.h"
#include "fixed/date_time_call.h"
#include "host/host_services.h"

namespace qv {

namespace {

constexpr int32_t kHoursPerHalfDay = 12;
constexpr int32_t kTwoDigitYearFirst = 1900;
constexpr int32_t kTwoDigitYearLast = 1999;
constexpr int32_t kYearsPerCentury = 100;

// The clock numbers are printed from their low 16 bits, zero-extended.
unsigned low16(int32_t n) { return unsigned(uint32_t(n) & 0xFFFFu); }

// 0 becomes 12, 13 becomes 1.  The clock fields are 0 to 24 here (checked, or still 1).
int32_t twelveHour(int32_t hours) { return (hours + kHoursPerHalfDay - 1) % kHoursPerHalfDay + 1; }

void buildTimeText(DateTimeCall &c) {
    char *t = c.timeText;
    const size_t size = sizeof c.timeText;
    // A 0 time separator ends the text after the hours, as a byte string would.
    const char sep = c.settings.timeSep;
    const unsigned h = low16(c.hours), m = low16(c.minutes), s = low16(c.seconds);
    const unsigned h12 = low16(twelveHour(c.hours));
    t[0] = 0;
    switch (c.flags & FMT_DT_TIME_MASK) {
        case FMT_DT_TIME_HM: printBounded(t, size, "%u%c%.2u", h, sep, m); break;
        case FMT_DT_TIME_HMS: printBounded(t, size, "%u%c%2.2u%c%2.2u", h, sep, m, sep, s); break;
        case FMT_DT_TIME_HM_12: printBounded(t, size, "%u%c%.2u ", h12, sep, m); break;
        case FMT_DT_TIME_HMS_12:
            printBounded(t, size, "%u%c%2.2u%c%2.2u ", h12, sep, m, sep, s);
            break;
        case FMT_DT_TIME_HM_LETTERS: printBounded(t, size, "%uh%.2um", h, m); break;
        case FMT_DT_TIME_HMS_LETTERS: printBounded(t, size, "%uh%2.2um%2.2us", h, m, s); break;
        default: break;  // no clock shown
    }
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
    else if (c.flags & FMT_DT_MONTH_NUMBER)
        printBounded(c.monthText, sizeof c.monthText, "%i", int(c.month));
}

// Years of the 1900s show two digits on request, or nothing; every other year shows at least
// four digits.
void buildYearText(DateTimeCall &c) {
    c.yearText[0] = 0;
    const bool inThe1900s = c.year >= kTwoDigitYearFirst && c.year <= kTwoDigitYearLast;
    if (!(c.flags & FMT_DT_YEAR_4) && inThe1900s) {
        if (c.flags & FMT_DT_YEAR_2_IN_1900S)
            printBounded(c.yearText, sizeof c.yearText, "%2.2i", int(c.year % kYearsPerCentury));
    } else {
        printBounded(c.yearText, sizeof c.yearText, "%4.4i", int(c.year));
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
    c.dayText[0] = 0;
    if (c.flags & FMT_DT_DAY) printBounded(c.dayText, sizeof c.dayText, "%i", int(c.day));
    buildMonthText(c);
    buildYearText(c);
    buildWeekdayText(c);
}

}  // namespace qv
