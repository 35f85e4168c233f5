// The date and time tokens: the fields of the decomposed day number as digits, names from the
// string resources, and separators and AM/PM texts from the international settings.
#include "calendar/calendar_constants.h"
#include "calendar/eras.h"
#include "core/bounded_output.h"
#include "core/clock_text.h"
#include "engine_steps.h"
#include "token_steps.h"

namespace qv {
namespace {

constexpr uint16_t kDigitZero = u'0';
constexpr uint16_t kComma = u',';
constexpr uint16_t kBlank = u' ';
constexpr uint32_t kDecimalBase = 10;
constexpr uint32_t kMaxDecimalDigits = 20;  // of a 64-bit count
constexpr uint16_t kMinus = u'-';
constexpr uint16_t kPoint = u'.';
constexpr uint16_t kCaseBit = 0x20;  // between ASCII capitals and small letters

// The output from s.out on; a writer that takes it gives its count back to s.out.  The
// interpreter checks the capacity only between tokens, so a token may run past it, up to the
// write bound of the walk: the longest name, 30 units and its terminator, fits there.  Only the
// long date (two names and digits) can reach the bound; it is cut there.  The bound is computed
// here, not read from the walk, so that a token is bounded without a walk started.
BoundedOutput tokenOutput(const FormatState &s) {
    return BoundedOutput{s.req.output, s.out, writeBound(s.req.capacity)};
}

void put(FormatState &s, uint16_t unit) {
    BoundedOutput o = tokenOutput(s);
    o.put(unit);
    s.out = o.count;
}

// A byte of the settings, widened by zero extension.
void putByte(FormatState &s, char byte) { put(s, uint8_t(byte)); }

// Name `id` at the output position, cut so that its terminator stays within the bound.
// Returns the units written before the terminator.
uint32_t putName(FormatState &s, int32_t id) {
    BoundedOutput o = tokenOutput(s);
    const uint32_t n = o.putName(id, kNameLimit);
    s.out = o.count;
    return n;
}

// Digits are taken modulo 10 each, so a field beyond the places a token shows (a year past
// 9999, elapsed hours past 99) still writes digits: its lowest places.
uint16_t digitUnit(uint32_t value) { return uint16_t(kDigitZero + value % kDecimalBase); }

void putDigit(FormatState &s, uint32_t value) { put(s, digitUnit(value)); }

// Whether `units` more units fit before the bound; then a field's digits are written at once.
bool fits(const FormatState &s, uint32_t units) { return tokenOutput(s).fits(units); }

void putTwoDigits(FormatState &s, int32_t field) {
    uint32_t v = uint32_t(field);
    if (fits(s, 2)) {
        uint16_t *o = s.req.output + s.out;
        o[0] = digitUnit(v / kDecimalBase);
        o[1] = digitUnit(v);
        s.out += 2;
        return;
    }
    putDigit(s, v / kDecimalBase);
    putDigit(s, v);
}

// One or two digits: the tens digit is left out when it is 0.
void putOneOrTwoDigits(FormatState &s, int32_t field) {
    uint32_t v = uint32_t(field);
    if (v / kDecimalBase % kDecimalBase != 0) putDigit(s, v / kDecimalBase);
    putDigit(s, v);
}

void putFourDigits(FormatState &s, int32_t field) {
    uint32_t v = uint32_t(field);
    if (fits(s, 4)) {
        uint16_t *o = s.req.output + s.out;
        o[0] = digitUnit(v / 1000);
        o[1] = digitUnit(v / 100);
        o[2] = digitUnit(v / kDecimalBase);
        o[3] = digitUnit(v);
        s.out += 4;
        return;
    }
    putDigit(s, v / 1000);
    putDigit(s, v / 100);
    putDigit(s, v / kDecimalBase);
    putDigit(s, v);
}

// All digits, at least `minDigits` (leading zeros only to reach them).
void putDecimal(FormatState &s, uint64_t v, uint32_t minDigits = 1) {
    uint16_t digits[kMaxDecimalDigits];
    uint32_t n = 0;
    do {
        digits[n++] = uint16_t(kDigitZero + v % kDecimalBase);
        v /= kDecimalBase;
    } while (v != 0 || (n < minDigits && n < kMaxDecimalDigits));
    while (n > 0) put(s, digits[--n]);
}

// An elapsed unit: the duration in that unit, counting on past its clock range.  The first
// elapsed unit of a negative duration writes its minus sign.
void putElapsed(FormatState &s, int64_t perUnit, uint32_t minDigits) {
    if (s.date.elapsedSignPending) {
        put(s, kMinus);
        s.date.elapsedSignPending = false;
    }
    putDecimal(s, uint64_t(s.date.elapsedSeconds / perUnit), minDigits);
}

// The settings' decimal separator (a point when they give none), then the first `places` digits
// of the fraction of a second, which holds fractionPlaces digits (the most any token of the
// format shows, so never fewer; zeros would stand for missing ones).
void putSecondFraction(FormatState &s, int32_t places) {
    put(s, s.settings.decimalSep != 0 ? uint8_t(s.settings.decimalSep) : kPoint);
    uint32_t v = uint32_t(s.date.secondFraction);
    int32_t held = s.date.fractionPlaces;
    for (; held > places; --held) v /= kDecimalBase;
    if (held > 0) putDecimal(s, v, uint32_t(held));
    for (; held < places; ++held) put(s, kDigitZero);
}

// Hours as a token shows them: a 12-hour clock unless the format has the 24-hour token.
int32_t shownHours(const FormatState &s) {
    if (s.format.flags & FMT_FLAG_24_HOUR) return s.date.hours;
    return twelveHourClock(s.date.hours);
}

void putAmPm(FormatState &s) {
    BoundedOutput o = tokenOutput(s);
    putAmPmText(o, s.settings, s.date.hours, OddAmPmByte::kPaired);
    s.out = o.count;
}

// The first unit of the AM/PM text, in the case asked for (ASCII letters change case).
void putAmPmInitial(FormatState &s, bool lower) {
    const uint32_t start = s.out;
    putAmPm(s);
    if (s.out == start) return;
    s.out = start + 1;
    uint16_t &u = s.req.output[start];
    if (lower && u >= u'A' && u <= u'Z') u = uint16_t(u | kCaseBit);
    if (!lower && u >= u'a' && u <= u'z') u = uint16_t(u & ~kCaseBit);
}

// The Japanese era of the date: its letter, short name or name; nothing before Meiji.
void putEra(FormatState &s, uint32_t code) {
    const JapaneseEra *e = japaneseEraOf(s.date.day, s.date.month, s.date.year);
    if (!e) return;
    if (code == FMT_TOKEN_ERA_LETTER) {
        put(s, e->letter);
    } else if (code == FMT_TOKEN_ERA_NAME_SHORT) {
        put(s, e->shortName);
    } else {
        put(s, e->name[0]);
        put(s, e->name[1]);
    }
}

void putEraYear(FormatState &s, uint32_t minDigits) {
    putDecimal(s, uint32_t(japaneseEraYear(s.date.day, s.date.month, s.date.year)), minDigits);
}

// Weekday name "," month name " " day ", " year: no blank after the first comma.
void putLongDate(FormatState &s) {
    putName(s, FMT_STRING_WEEKDAY_NAME + s.date.weekday);
    put(s, kComma);
    putName(s, FMT_STRING_MONTH_NAME + s.date.month);
    put(s, kBlank);
    putOneOrTwoDigits(s, s.date.day);
    put(s, kComma);
    put(s, kBlank);
    putFourDigits(s, s.date.year);
}

void putDateSep(FormatState &s) { putByte(s, s.settings.dateSep); }

// Day, month and year in the order of the settings, month first by default.  Day and month take
// one or two digits, the year always two.
void putShortDate(FormatState &s) {
    const DateFields &d = s.date;
    const int32_t year = int32_t(uint32_t(d.year) % 100);
    switch (s.settings.dateOrder) {
        case FMT_DATE_ORDER_DMY:
            putOneOrTwoDigits(s, d.day);
            putDateSep(s);
            putOneOrTwoDigits(s, d.month);
            putDateSep(s);
            putTwoDigits(s, year);
            break;
        case FMT_DATE_ORDER_YMD:
            putTwoDigits(s, year);
            putDateSep(s);
            putOneOrTwoDigits(s, d.month);
            putDateSep(s);
            putOneOrTwoDigits(s, d.day);
            break;
        default:
            putOneOrTwoDigits(s, d.month);
            putDateSep(s);
            putOneOrTwoDigits(s, d.day);
            putDateSep(s);
            putTwoDigits(s, year);
            break;
    }
}

// The month name is written but only its first unit is kept: the position moves on by one, so
// what follows overwrites the rest.  An empty name leaves nothing, not its terminator.
void putMonthInitial(FormatState &s) {
    const uint32_t start = s.out;
    const uint32_t n = putName(s, FMT_STRING_MONTH_NAME + s.date.month);
    s.out = start + (n > 0 ? 1 : 0);
}

}  // namespace

void writeDateToken(FormatState &s, uint32_t code) {
    const DateFields &d = s.date;
    switch (code) {
        case FMT_TOKEN_WEEKDAY_NAME2: putName(s, FMT_STRING_WEEKDAY_NAME2 + d.weekday); break;
        case FMT_TOKEN_WEEKDAY_NAME: putName(s, FMT_STRING_WEEKDAY_NAME + d.weekday); break;
        case FMT_TOKEN_DAY_2: putTwoDigits(s, d.day); break;
        case FMT_TOKEN_DAY: putOneOrTwoDigits(s, d.day); break;
        case FMT_TOKEN_MONTH_2: putTwoDigits(s, d.month); break;
        case FMT_TOKEN_MONTH: putOneOrTwoDigits(s, d.month); break;
        case FMT_TOKEN_MONTH_NAME: putName(s, FMT_STRING_MONTH_NAME + d.month); break;
        case FMT_TOKEN_MONTH_NAME2: putName(s, FMT_STRING_MONTH_NAME2 + d.month); break;
        case FMT_TOKEN_YEAR_4: putFourDigits(s, d.year); break;
        case FMT_TOKEN_YEAR_2: putTwoDigits(s, int32_t(uint32_t(d.year) % 100)); break;
        case FMT_TOKEN_HOUR_2: putTwoDigits(s, shownHours(s)); break;
        case FMT_TOKEN_HOUR:
            // Elapsed hours are shown whole, without the 12-hour step.
            if (s.format.flags & FMT_FLAG_ELAPSED)
                putElapsed(s, kSecondsPerHour, 1);
            else
                putOneOrTwoDigits(s, shownHours(s));
            break;
        case FMT_TOKEN_ELAPSED_HOURS_2: putElapsed(s, kSecondsPerHour, 2); break;
        case FMT_TOKEN_ELAPSED_MINUTES: putElapsed(s, kSecondsPerMinute, 1); break;
        case FMT_TOKEN_ELAPSED_MINUTES_2: putElapsed(s, kSecondsPerMinute, 2); break;
        case FMT_TOKEN_ELAPSED_SECONDS: putElapsed(s, 1, 1); break;
        case FMT_TOKEN_ELAPSED_SECONDS_2: putElapsed(s, 1, 2); break;
        case FMT_TOKEN_SECOND: putOneOrTwoDigits(s, d.seconds); break;
        case FMT_TOKEN_SECOND_FRACTION_1:
        case FMT_TOKEN_SECOND_FRACTION_2:
        case FMT_TOKEN_SECOND_FRACTION_3:
            putSecondFraction(s, int32_t(code - FMT_TOKEN_SECOND_FRACTION_1) + 1);
            break;
        case FMT_TOKEN_AMPM_INITIAL: putAmPmInitial(s, false); break;
        case FMT_TOKEN_AMPM_INITIAL_LOWER: putAmPmInitial(s, true); break;
        case FMT_TOKEN_SYSTEM_LONG_DATE: writeSettingsPattern(s, FMT_OPTION_LONG_DATE); break;
        case FMT_TOKEN_SYSTEM_LONG_TIME: writeSettingsPattern(s, FMT_OPTION_LONG_TIME); break;
        case FMT_TOKEN_ERA_LETTER:
        case FMT_TOKEN_ERA_NAME_SHORT:
        case FMT_TOKEN_ERA_NAME: putEra(s, code); break;
        case FMT_TOKEN_ERA_YEAR: putEraYear(s, 1); break;
        case FMT_TOKEN_ERA_YEAR_2: putEraYear(s, 2); break;
        case FMT_TOKEN_ROC_YEAR: putDecimal(s, uint32_t(rocYear(d.year))); break;
        case FMT_TOKEN_BUDDHIST_YEAR_2:
            putTwoDigits(s, int32_t(uint32_t(d.year + kBuddhistYearOffset) % 100));
            break;
        case FMT_TOKEN_BUDDHIST_YEAR_4:
            putDecimal(s, uint32_t(d.year + kBuddhistYearOffset), 4);
            break;
        case FMT_TOKEN_MINUTE_2: putTwoDigits(s, d.minutes); break;
        case FMT_TOKEN_MINUTE: putOneOrTwoDigits(s, d.minutes); break;
        case FMT_TOKEN_SECOND_2: putTwoDigits(s, d.seconds); break;
        case FMT_TOKEN_AMPM: putAmPm(s); break;
        case FMT_TOKEN_DATE_SEP: putDateSep(s); break;
        case FMT_TOKEN_TIME_SEP: putByte(s, s.settings.timeSep); break;
        case FMT_TOKEN_LONG_DATE: putLongDate(s); break;
        case FMT_TOKEN_SHORT_DATE: putShortDate(s); break;
        case FMT_TOKEN_MONTH_INITIAL: putMonthInitial(s); break;
        // The 24-hour and elapsed-time tokens act through their compiled flags alone; the other
        // codes of the range write nothing.
        default: break;
    }
}

}  // namespace qv
