// Every token code of a compiled number format in one table: its name, the kind of field it
// writes, and the flags the compile walk sets in the record when it meets the token.  The library
// reads the kinds and flags through an array indexed by code; the compiler and its listing read
// the names.  Header-only and constexpr, so that none of it costs a load at run time beyond the
// indexed array, and so that the tools and tests need no engine header to name a token.
#ifndef QV_FMT_CORE_TOKEN_TABLE_H
#define QV_FMT_CORE_TOKEN_TABLE_H

#include <stddef.h>
#include <stdint.h>

#include "fmt.h"

namespace qv::tokens {

enum class TokenKind : uint8_t {
    kNone,      // no token has this code: the engine passes it over
    kDigit,     // a digit placeholder
    kNumber,    // shapes the number around its digits: point, percent, grouping, exponent,
                // General, the digit mask
    kText,      // a text of its own: the number's text, a quoted or repeated character, the
                // currency, the boolean
    kFraction,  // the fraction route's whole text
    kDate,      // a calendar field, the long or short date, the date separator
    kTime,      // a clock field, AM/PM, the time separator, the 24-hour and elapsed-hours marks
};

struct TokenInfo {
    uint32_t code;
    TokenKind kind;
    uint32_t flags;           // FMT_FLAG_* bits the compile walk sets for the token
    const char *name;         // the constant's name after FMT_TOKEN_
    const char *description;  // what a listing of compiled items shows
    const char *bracket;      // the bracketed name format codes write it with, else nullptr
};

constexpr uint32_t kCalendarFlags = FMT_FLAG_CALENDAR | FMT_FLAG_DATE_TIME;
constexpr uint32_t kElapsedFlags = FMT_FLAG_DATE_TIME | FMT_FLAG_ELAPSED;
constexpr uint32_t kFractionFlags = FMT_FLAG_DATE_TIME | FMT_FLAG_SECOND_FRACTION;

// A row names its FMT_TOKEN_ constant once: the code and the name both come from it.
#define QV_TOKEN(name, kind, flags, description, bracket) \
    TokenInfo { FMT_TOKEN_##name, TokenKind::kind, flags, #name, description, bracket }

// In ascending order of code, each code once (checked below).
inline constexpr TokenInfo kTokens[] = {
    QV_TOKEN(DIGIT_ZERO, kDigit, FMT_FLAG_DIGITS, "digit 0", nullptr),
    QV_TOKEN(DIGIT_OPTIONAL, kDigit, FMT_FLAG_DIGITS, "digit #", nullptr),
    QV_TOKEN(DIGIT_SPACE, kDigit, FMT_FLAG_DIGITS, "digit ?", nullptr),
    QV_TOKEN(DECIMAL_POINT, kNumber, 0, "decimal point", nullptr),
    QV_TOKEN(PERCENT, kNumber, FMT_FLAG_PERCENT, "percent", nullptr),
    QV_TOKEN(NUMBER_TEXT, kText, 0, "text placeholder @", nullptr),
    QV_TOKEN(MASK_DIGITS, kNumber, 0, "digit mask", "MASK"),
    QV_TOKEN(QUOTED_CHAR, kText, 0, "quoted character", nullptr),
    QV_TOKEN(REPEAT_CHAR, kText, 0, "repeated character", nullptr),
    QV_TOKEN(CURRENCY, kText, 0, "currency text", "CUR"),
    QV_TOKEN(THOUSANDS, kNumber, 0, "thousands grouping", nullptr),
    QV_TOKEN(EXPONENT, kNumber, FMT_FLAG_SCIENTIFIC, "exponent E+", nullptr),
    QV_TOKEN(BOOLEAN, kText, 0, "true/false text", "BOOL"),
    QV_TOKEN(GENERAL, kNumber, FMT_FLAG_GENERAL | FMT_FLAG_DIGITS, "General", nullptr),
    QV_TOKEN(FRACTION_1, kFraction, FMT_FLAG_FRACTION, "fraction ?/?", nullptr),
    QV_TOKEN(FRACTION_2, kFraction, FMT_FLAG_FRACTION, "fraction ?\?/??", nullptr),
    QV_TOKEN(FRACTION_3, kFraction, FMT_FLAG_FRACTION, "fraction ??\?/???", nullptr),
    QV_TOKEN(FRACTION_HALVES, kFraction, FMT_FLAG_FRACTION, "fraction in halves", nullptr),
    QV_TOKEN(FRACTION_QUARTERS, kFraction, FMT_FLAG_FRACTION, "fraction in quarters", nullptr),
    QV_TOKEN(FRACTION_EIGHTHS, kFraction, FMT_FLAG_FRACTION, "fraction in eighths", nullptr),
    QV_TOKEN(FRACTION_SIXTEENTHS, kFraction, FMT_FLAG_FRACTION, "fraction in sixteenths",
             nullptr),
    QV_TOKEN(FRACTION_TENTHS, kFraction, FMT_FLAG_FRACTION, "fraction in tenths", nullptr),
    QV_TOKEN(FRACTION_HUNDREDTHS, kFraction, FMT_FLAG_FRACTION, "fraction in hundredths",
             nullptr),
    QV_TOKEN(FRACTION_DENOMINATOR, kFraction, FMT_FLAG_FRACTION,
             "fraction over a written denominator", nullptr),
    QV_TOKEN(WEEKDAY_NAME2, kDate, kCalendarFlags, "weekday, short name (ddd)", nullptr),
    QV_TOKEN(DAY_2, kDate, kCalendarFlags, "day, two digits (dd)", nullptr),
    QV_TOKEN(DAY, kDate, kCalendarFlags, "day (d)", nullptr),
    QV_TOKEN(MONTH_2, kDate, kCalendarFlags, "month, two digits (mm)", nullptr),
    QV_TOKEN(MONTH, kDate, kCalendarFlags, "month (m)", nullptr),
    QV_TOKEN(MONTH_NAME, kDate, kCalendarFlags, "month name (mmmm)", nullptr),
    QV_TOKEN(MONTH_NAME2, kDate, kCalendarFlags, "month, short name (mmm)", nullptr),
    QV_TOKEN(YEAR_4, kDate, kCalendarFlags, "year, four digits (yyyy)", nullptr),
    QV_TOKEN(YEAR_2, kDate, kCalendarFlags, "year, two digits (yy)", nullptr),
    QV_TOKEN(HOUR_2, kTime, FMT_FLAG_DATE_TIME, "hour, two digits (hh)", nullptr),
    QV_TOKEN(HOUR, kTime, FMT_FLAG_DATE_TIME, "hour (h)", nullptr),
    QV_TOKEN(MINUTE_2, kTime, FMT_FLAG_DATE_TIME, "minutes, two digits (mm)", nullptr),
    QV_TOKEN(MINUTE, kTime, FMT_FLAG_DATE_TIME, "minutes (m)", nullptr),
    QV_TOKEN(SECOND_2, kTime, FMT_FLAG_DATE_TIME, "seconds, two digits (ss)", nullptr),
    QV_TOKEN(AMPM, kTime, FMT_FLAG_DATE_TIME, "AM/PM text", nullptr),
    QV_TOKEN(DATE_SEP, kDate, FMT_FLAG_DATE_TIME, "date separator", nullptr),
    QV_TOKEN(TIME_SEP, kTime, FMT_FLAG_DATE_TIME, "time separator", nullptr),
    // The clock's mark: it writes nothing and does not make the format a date or time format.
    QV_TOKEN(24_HOUR, kTime, FMT_FLAG_24_HOUR, "24-hour clock (writes nothing)", nullptr),
    QV_TOKEN(WEEKDAY_NAME, kDate, kCalendarFlags, "weekday name (dddd)", nullptr),
    QV_TOKEN(LONG_DATE, kDate, kCalendarFlags, "long date", "LONGDATE"),
    QV_TOKEN(SHORT_DATE, kDate, kCalendarFlags, "short date", "SHORTDATE"),
    QV_TOKEN(MONTH_INITIAL, kDate, kCalendarFlags, "month initial (mmmmm)", nullptr),
    // Elapsed time is a duration counted from the day number itself: it needs no calendar date.
    QV_TOKEN(ELAPSED, kTime, kElapsedFlags, "elapsed hours [h]", nullptr),
    // This library's own tokens (see fmt.h).
    QV_TOKEN(SECOND, kTime, FMT_FLAG_DATE_TIME, "seconds (s)", nullptr),
    // A fraction of a second writes the decimal separator before its digits.
    QV_TOKEN(SECOND_FRACTION_1, kTime, kFractionFlags, "tenths of a second (.0)", nullptr),
    QV_TOKEN(SECOND_FRACTION_2, kTime, kFractionFlags, "hundredths of a second (.00)", nullptr),
    QV_TOKEN(SECOND_FRACTION_3, kTime, kFractionFlags, "thousandths of a second (.000)",
             nullptr),
    QV_TOKEN(ELAPSED_HOURS_2, kTime, kElapsedFlags, "elapsed hours, two digits [hh]", nullptr),
    QV_TOKEN(ELAPSED_MINUTES, kTime, kElapsedFlags, "elapsed minutes [m]", nullptr),
    QV_TOKEN(ELAPSED_MINUTES_2, kTime, kElapsedFlags, "elapsed minutes, two digits [mm]",
             nullptr),
    QV_TOKEN(ELAPSED_SECONDS, kTime, kElapsedFlags, "elapsed seconds [s]", nullptr),
    QV_TOKEN(ELAPSED_SECONDS_2, kTime, kElapsedFlags, "elapsed seconds, two digits [ss]",
             nullptr),
    QV_TOKEN(AMPM_INITIAL, kTime, FMT_FLAG_DATE_TIME, "AM/PM initial (A/P)", nullptr),
    QV_TOKEN(AMPM_INITIAL_LOWER, kTime, FMT_FLAG_DATE_TIME, "AM/PM initial, lower case (a/p)",
             nullptr),
    QV_TOKEN(SYSTEM_LONG_DATE, kDate, kCalendarFlags, "the settings' long date", nullptr),
    QV_TOKEN(SYSTEM_LONG_TIME, kTime, FMT_FLAG_DATE_TIME, "the settings' long time", nullptr),
    QV_TOKEN(ERA_LETTER, kDate, kCalendarFlags, "Japanese era, letter (g)", nullptr),
    QV_TOKEN(ERA_NAME_SHORT, kDate, kCalendarFlags, "Japanese era, short name (gg)", nullptr),
    QV_TOKEN(ERA_NAME, kDate, kCalendarFlags, "Japanese era, name (ggg)", nullptr),
    QV_TOKEN(ERA_YEAR, kDate, kCalendarFlags, "year of the Japanese era (e)", nullptr),
    QV_TOKEN(ERA_YEAR_2, kDate, kCalendarFlags, "year of the Japanese era, two digits (ee)",
             nullptr),
    QV_TOKEN(ROC_YEAR, kDate, kCalendarFlags, "Taiwan calendar year (e)", nullptr),
    QV_TOKEN(BUDDHIST_YEAR_2, kDate, kCalendarFlags, "Buddhist year, two digits (bb)", nullptr),
    QV_TOKEN(BUDDHIST_YEAR_4, kDate, kCalendarFlags, "Buddhist year, four digits (bbbb)",
             nullptr),
};

#undef QV_TOKEN

inline constexpr uint32_t kFirstTokenCode = kTokens[0].code;
inline constexpr uint32_t kLastTokenCode = kTokens[sizeof kTokens / sizeof kTokens[0] - 1].code;
inline constexpr size_t kTokenSpan = kLastTokenCode - kFirstTokenCode + 1;

constexpr bool isDigit(TokenKind kind) { return kind == TokenKind::kDigit; }
constexpr bool isDateOrTime(TokenKind kind) {
    return kind == TokenKind::kDate || kind == TokenKind::kTime;
}

// The first or last code of the tokens of the kinds that `test` accepts, so that hot paths can
// test a range of named bounds.
constexpr uint32_t codeBound(bool (*test)(TokenKind), bool last) {
    uint32_t bound = last ? 0 : UINT32_MAX;
    for (const TokenInfo &t : kTokens)
        if (test(t.kind) && (last ? t.code > bound : t.code < bound)) bound = t.code;
    return bound;
}

// Whether every code from the first to the last of those tokens is one of them.
constexpr bool codesContiguous(bool (*test)(TokenKind)) {
    const uint32_t first = codeBound(test, false), last = codeBound(test, true);
    uint32_t count = 0;
    for (const TokenInfo &t : kTokens)
        if (test(t.kind)) ++count;
    return count == last - first + 1;
}

// The digit placeholders: a range of codes with nothing else in it.
inline constexpr uint32_t kFirstDigitCode = codeBound(isDigit, false);
inline constexpr uint32_t kLastDigitCode = codeBound(isDigit, true);
static_assert(codesContiguous(isDigit), "the digit placeholders have adjacent codes");

// The date and time tokens.  The codes between them that no token has write nothing, so the
// interpreter may hand the whole range to the date writer.
inline constexpr uint32_t kFirstDateTimeCode = codeBound(isDateOrTime, false);
inline constexpr uint32_t kLastDateTimeCode = codeBound(isDateOrTime, true);

constexpr bool codesAscend() {
    for (size_t i = 1; i < sizeof kTokens / sizeof kTokens[0]; ++i)
        if (kTokens[i].code <= kTokens[i - 1].code) return false;
    return true;
}
static_assert(codesAscend(), "the token table lists each code once, in ascending order");

// What the library needs of a token at run time, by code.
struct TokenTraits {
    uint16_t flags;
    TokenKind kind;
};

constexpr bool flagsFitTraits() {
    for (const TokenInfo &t : kTokens)
        if (t.flags > UINT16_MAX) return false;
    return true;
}
static_assert(flagsFitTraits(), "the flags of every token fit its traits");

struct TraitsByCode {
    TokenTraits at[kTokenSpan];
};

constexpr TraitsByCode traitsByCode() {
    TraitsByCode t{};
    for (const TokenInfo &i : kTokens)
        t.at[i.code - kFirstTokenCode] = TokenTraits{uint16_t(i.flags), i.kind};
    return t;
}
inline constexpr TraitsByCode kTraitsByCode = traitsByCode();

// The traits of any stored code: a code outside the table (the difference wraps as 32-bit
// arithmetic does) or in a gap of it has no flags and kind kNone.
constexpr TokenTraits tokenTraits(uint32_t code) {
    const uint32_t n = code - kFirstTokenCode;
    return n < kTokenSpan ? kTraitsByCode.at[n] : TokenTraits{0, TokenKind::kNone};
}

// The table's entry for a code, or nullptr.
constexpr const TokenInfo *findToken(uint32_t code) {
    for (const TokenInfo &t : kTokens)
        if (t.code == code) return &t;
    return nullptr;
}

}  // namespace qv::tokens

#endif
