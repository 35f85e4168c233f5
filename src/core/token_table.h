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

using K = TokenKind;
constexpr uint32_t kCalendar = FMT_FLAG_CALENDAR | FMT_FLAG_DATE_TIME;

// In ascending order of code, each code once (checked below).
inline constexpr TokenInfo kTokens[] = {
    {FMT_TOKEN_DIGIT_ZERO, K::kDigit, FMT_FLAG_DIGITS, "DIGIT_ZERO", "digit 0", nullptr},
    {FMT_TOKEN_DIGIT_OPTIONAL, K::kDigit, FMT_FLAG_DIGITS, "DIGIT_OPTIONAL", "digit #", nullptr},
    {FMT_TOKEN_DIGIT_SPACE, K::kDigit, FMT_FLAG_DIGITS, "DIGIT_SPACE", "digit ?", nullptr},
    {FMT_TOKEN_DECIMAL_POINT, K::kNumber, 0, "DECIMAL_POINT", "decimal point", nullptr},
    {FMT_TOKEN_PERCENT, K::kNumber, FMT_FLAG_PERCENT, "PERCENT", "percent", nullptr},
    {FMT_TOKEN_NUMBER_TEXT, K::kText, 0, "NUMBER_TEXT", "text placeholder @", nullptr},
    {FMT_TOKEN_MASK_DIGITS, K::kNumber, 0, "MASK_DIGITS", "digit mask", "MASK"},
    {FMT_TOKEN_QUOTED_CHAR, K::kText, 0, "QUOTED_CHAR", "quoted character", nullptr},
    {FMT_TOKEN_REPEAT_CHAR, K::kText, 0, "REPEAT_CHAR", "repeated character", nullptr},
    {FMT_TOKEN_CURRENCY, K::kText, 0, "CURRENCY", "currency text", "CUR"},
    {FMT_TOKEN_THOUSANDS, K::kNumber, 0, "THOUSANDS", "thousands grouping", nullptr},
    {FMT_TOKEN_EXPONENT, K::kNumber, FMT_FLAG_SCIENTIFIC, "EXPONENT", "exponent E+", nullptr},
    {FMT_TOKEN_BOOLEAN, K::kText, 0, "BOOLEAN", "true/false text", "BOOL"},
    {FMT_TOKEN_GENERAL, K::kNumber, FMT_FLAG_GENERAL | FMT_FLAG_DIGITS, "GENERAL", "General",
     nullptr},
    {FMT_TOKEN_FRACTION_1, K::kFraction, FMT_FLAG_FRACTION, "FRACTION_1", "fraction ?/?",
     nullptr},
    {FMT_TOKEN_FRACTION_2, K::kFraction, FMT_FLAG_FRACTION, "FRACTION_2", "fraction ?\?/??",
     nullptr},
    {FMT_TOKEN_FRACTION_3, K::kFraction, FMT_FLAG_FRACTION, "FRACTION_3", "fraction ??\?/???",
     nullptr},
    {FMT_TOKEN_FRACTION_HALVES, K::kFraction, FMT_FLAG_FRACTION, "FRACTION_HALVES",
     "fraction in halves", nullptr},
    {FMT_TOKEN_FRACTION_QUARTERS, K::kFraction, FMT_FLAG_FRACTION, "FRACTION_QUARTERS",
     "fraction in quarters", nullptr},
    {FMT_TOKEN_FRACTION_EIGHTHS, K::kFraction, FMT_FLAG_FRACTION, "FRACTION_EIGHTHS",
     "fraction in eighths", nullptr},
    {FMT_TOKEN_FRACTION_SIXTEENTHS, K::kFraction, FMT_FLAG_FRACTION, "FRACTION_SIXTEENTHS",
     "fraction in sixteenths", nullptr},
    {FMT_TOKEN_FRACTION_TENTHS, K::kFraction, FMT_FLAG_FRACTION, "FRACTION_TENTHS",
     "fraction in tenths", nullptr},
    {FMT_TOKEN_FRACTION_HUNDREDTHS, K::kFraction, FMT_FLAG_FRACTION, "FRACTION_HUNDREDTHS",
     "fraction in hundredths", nullptr},
    {FMT_TOKEN_WEEKDAY_NAME2, K::kDate, kCalendar, "WEEKDAY_NAME2", "weekday, short name (ddd)",
     nullptr},
    {FMT_TOKEN_DAY_2, K::kDate, kCalendar, "DAY_2", "day, two digits (dd)", nullptr},
    {FMT_TOKEN_DAY, K::kDate, kCalendar, "DAY", "day (d)", nullptr},
    {FMT_TOKEN_MONTH_2, K::kDate, kCalendar, "MONTH_2", "month, two digits (mm)", nullptr},
    {FMT_TOKEN_MONTH, K::kDate, kCalendar, "MONTH", "month (m)", nullptr},
    {FMT_TOKEN_MONTH_NAME, K::kDate, kCalendar, "MONTH_NAME", "month name (mmmm)", nullptr},
    {FMT_TOKEN_MONTH_NAME2, K::kDate, kCalendar, "MONTH_NAME2", "month, short name (mmm)",
     nullptr},
    {FMT_TOKEN_YEAR_4, K::kDate, kCalendar, "YEAR_4", "year, four digits (yyyy)", nullptr},
    {FMT_TOKEN_YEAR_2, K::kDate, kCalendar, "YEAR_2", "year, two digits (yy)", nullptr},
    {FMT_TOKEN_HOUR_2, K::kTime, FMT_FLAG_DATE_TIME, "HOUR_2", "hour, two digits (hh)", nullptr},
    {FMT_TOKEN_HOUR, K::kTime, FMT_FLAG_DATE_TIME, "HOUR", "hour (h)", nullptr},
    {FMT_TOKEN_MINUTE_2, K::kTime, FMT_FLAG_DATE_TIME, "MINUTE_2", "minutes, two digits (mm)",
     nullptr},
    {FMT_TOKEN_MINUTE, K::kTime, FMT_FLAG_DATE_TIME, "MINUTE", "minutes (m)", nullptr},
    {FMT_TOKEN_SECOND_2, K::kTime, FMT_FLAG_DATE_TIME, "SECOND_2", "seconds, two digits (ss)",
     nullptr},
    {FMT_TOKEN_AMPM, K::kTime, FMT_FLAG_DATE_TIME, "AMPM", "AM/PM text", nullptr},
    {FMT_TOKEN_DATE_SEP, K::kDate, FMT_FLAG_DATE_TIME, "DATE_SEP", "date separator", nullptr},
    {FMT_TOKEN_TIME_SEP, K::kTime, FMT_FLAG_DATE_TIME, "TIME_SEP", "time separator", nullptr},
    // The clock's mark: it writes nothing and does not make the format a date or time format.
    {FMT_TOKEN_24_HOUR, K::kTime, FMT_FLAG_24_HOUR, "24_HOUR", "24-hour clock (writes nothing)",
     nullptr},
    {FMT_TOKEN_WEEKDAY_NAME, K::kDate, kCalendar, "WEEKDAY_NAME", "weekday name (dddd)", nullptr},
    {FMT_TOKEN_LONG_DATE, K::kDate, kCalendar, "LONG_DATE", "long date", "LONGDATE"},
    {FMT_TOKEN_SHORT_DATE, K::kDate, kCalendar, "SHORT_DATE", "short date", "SHORTDATE"},
    {FMT_TOKEN_MONTH_INITIAL, K::kDate, kCalendar, "MONTH_INITIAL", "month initial (mmmmm)",
     nullptr},
    // Elapsed hours count whole days too, so they need the calendar fields.
    {FMT_TOKEN_ELAPSED, K::kTime, kCalendar | FMT_FLAG_ELAPSED, "ELAPSED", "elapsed hours [h]",
     nullptr},
};

inline constexpr uint32_t kFirstTokenCode = kTokens[0].code;
inline constexpr uint32_t kLastTokenCode = kTokens[sizeof kTokens / sizeof kTokens[0] - 1].code;
inline constexpr size_t kTokenSpan = kLastTokenCode - kFirstTokenCode + 1;

constexpr bool isDateOrTime(TokenKind kind) { return kind == K::kDate || kind == K::kTime; }

// The first and last code of the date and time tokens.  The codes between them that no token
// has write nothing, so the interpreter may hand the whole range to the date writer.
constexpr uint32_t dateOrTimeBound(bool last) {
    uint32_t bound = last ? 0 : UINT32_MAX;
    for (const TokenInfo &t : kTokens)
        if (isDateOrTime(t.kind) && (last ? t.code > bound : t.code < bound)) bound = t.code;
    return bound;
}
inline constexpr uint32_t kFirstDateTimeCode = dateOrTimeBound(false);
inline constexpr uint32_t kLastDateTimeCode = dateOrTimeBound(true);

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
    return n < kTokenSpan ? kTraitsByCode.at[n] : TokenTraits{0, K::kNone};
}

// The table's entry for a code, or nullptr.
constexpr const TokenInfo *findToken(uint32_t code) {
    for (const TokenInfo &t : kTokens)
        if (t.code == code) return &t;
    return nullptr;
}

}  // namespace qv::tokens

#endif
