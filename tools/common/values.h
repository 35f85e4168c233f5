// Values read from text: decimal numbers, and ISO dates and times as serial day numbers of
// either date system.  qvfmt reads its values so, and qvsheet the ISO values of date cells.
#ifndef QV_TOOLS_COMMON_VALUES_H
#define QV_TOOLS_COMMON_VALUES_H

#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <system_error>

#include "fmt.h"

namespace qv::tools {

// Serial day numbers count from 1 January 1900 (and count a 29 February 1900) or from
// 1 January 1904.
enum class DateSystem { From1900, From1904 };

// What the engine adds to a serial number to make it a Julian day number, and the date options
// that go with it.
struct DateSystemParameters {
    uint32_t dayOffset;
    int32_t dateOptions;
};

// The pieces of the parsers below.
namespace values_detail {

// Julian day numbers: 2415020 is 31 December 1899, so the 1900 system's day 1 is 1 January 1900;
// 2416481 is 1 January 1904, day 0 of the 1904 system.
constexpr uint32_t kDayOffset1900 = 2415020;
constexpr uint32_t kDayOffset1904 = 2416481;
// The last real day the 1900 system counts without its phantom 29 February 1900.
constexpr int64_t kJdn28February1900 = 2415079;
// Julian day number of 1 January 1970, the epoch of the civil-day count below.
constexpr int64_t kJdnOf1970 = 2440588;
constexpr double kSecondsPerDay = 86400.0;
constexpr size_t kMaxNumberLength = 400;

inline bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Days from 1 January 1970 to the given proleptic Gregorian date (the usual era arithmetic:
// years counted from March, so that the leap day ends a year).
inline int64_t daysFromCivil(int64_t y, int64_t m, int64_t d) {
    y -= m <= 2;
    int64_t era = (y >= 0 ? y : y - 399) / 400;
    int64_t yoe = y - era * 400;
    int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

inline bool leapYear(int64_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

inline int64_t daysInMonth(int64_t y, int64_t m) {
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && leapYear(y) ? 29 : kDays[m - 1];
}

// Reads exactly n digits at p.
inline bool fixedDigits(const char *&p, const char *end, int n, int64_t *value) {
    if (end - p < n) return false;
    int64_t v = 0;
    for (int k = 0; k < n; ++k) {
        if (!isDigit(p[k])) return false;
        v = v * 10 + (p[k] - '0');
    }
    p += n;
    *value = v;
    return true;
}

// "13:07", "13:07:09", "13:07:09.25": seconds since midnight.
inline const char *parseTime(const char *p, const char *end, double *seconds) {
    int64_t h, m, s = 0;
    if (!fixedDigits(p, end, 2, &h) || p == end || *p++ != ':' || !fixedDigits(p, end, 2, &m))
        return "a time is written hh:mm or hh:mm:ss";
    double fraction = 0;
    if (p != end) {
        if (*p++ != ':' || !fixedDigits(p, end, 2, &s)) return "a time is written hh:mm:ss";
        if (p != end) {
            if (*p++ != '.' || p == end) return "a time is written hh:mm:ss.fff";
            double scale = 0.1;
            for (; p != end; ++p, scale /= 10) {
                if (!isDigit(*p)) return "a time is written hh:mm:ss.fff";
                fraction += (*p - '0') * scale;
            }
        }
    }
    if (h > 23 || m > 59 || s > 59) return "a time outside 00:00 to 23:59:59";
    *seconds = double(h * 3600 + m * 60 + s) + fraction;
    return nullptr;
}

inline const char *parseDate(const char *p, const char *end, DateSystem system, double *value) {
    int64_t y, m, d;
    if (!fixedDigits(p, end, 4, &y) || p == end || *p++ != '-' || !fixedDigits(p, end, 2, &m) ||
        p == end || *p++ != '-' || !fixedDigits(p, end, 2, &d))
        return "a date is written yyyy-mm-dd";
    if (m < 1 || m > 12 || d < 1 || d > daysInMonth(y, m)) return "no such date";
    double seconds = 0;
    if (p != end) {
        if (*p != 'T' && *p != ' ') return "a date and time is written yyyy-mm-ddThh:mm:ss";
        const char *message = parseTime(p + 1, end, &seconds);
        if (message) return message;
    }
    int64_t jdn = daysFromCivil(y, m, d) + kJdnOf1970;
    int64_t serial;
    if (system == DateSystem::From1900) {
        serial = jdn - kDayOffset1900;
        if (serial < 1) return "a date before 1900-01-01 (the 1900 date system starts there)";
        // The 1900 system counts a 29 February 1900 that never was.
        if (jdn > kJdn28February1900) ++serial;
    } else {
        serial = jdn - kDayOffset1904;
        if (serial < 0) return "a date before 1904-01-01 (the 1904 date system starts there)";
    }
    *value = double(serial) + seconds / kSecondsPerDay;
    return nullptr;
}

// [+-] digits [. digits] [e [+-] digits], or [+-] . digits ...: nothing else (no "inf", hex or
// thousands separators).
inline bool plainDecimal(const char *p, const char *end) {
    if (p != end && (*p == '+' || *p == '-')) ++p;
    size_t digits = 0;
    while (p != end && isDigit(*p)) ++p, ++digits;
    if (p != end && *p == '.') {
        ++p;
        while (p != end && isDigit(*p)) ++p, ++digits;
    }
    if (digits == 0) return false;
    if (p != end && (*p == 'e' || *p == 'E')) {
        ++p;
        if (p != end && (*p == '+' || *p == '-')) ++p;
        size_t expDigits = 0;
        while (p != end && isDigit(*p)) ++p, ++expDigits;
        if (expDigits == 0) return false;
    }
    return p == end;
}

inline void trim(const char *&p, const char *&end) {
    while (p != end && (*p == ' ' || *p == '\t')) ++p;
    while (end != p && (end[-1] == ' ' || end[-1] == '\t' || end[-1] == '\r')) --end;
}

}  // namespace values_detail

inline DateSystemParameters parametersOf(DateSystem system) {
    using namespace values_detail;
    if (system == DateSystem::From1904) return {kDayOffset1904, 0};
    return {kDayOffset1900, FMT_DATE_1900_LEAP_DAY};
}

// Parses a number, or an ISO date ("2004-01-05"), date and time ("2004-01-05T13:07:09", a blank
// instead of the "T" too) or time of day ("13:07", "13:07:09.25") into a serial number of
// `system`.  Returns nullptr, or a message that says what is wrong (a static text).
inline const char *parseValue(const char *text, size_t length, DateSystem system,
                              double *value) {
    using namespace values_detail;
    const char *p = text, *end = text + length;
    trim(p, end);
    if (p == end) return "an empty value";
    if (size_t(end - p) > kMaxNumberLength) return "a value too long to be a number";
    if (end - p >= 5 && isDigit(p[0]) && isDigit(p[1]) && isDigit(p[2]) && isDigit(p[3]) &&
        p[4] == '-')
        return parseDate(p, end, system, value);
    if (end - p >= 3 && isDigit(p[0]) && isDigit(p[1]) && p[2] == ':') {
        double seconds;
        const char *message = parseTime(p, end, &seconds);
        if (!message) *value = seconds / kSecondsPerDay;
        return message;
    }
    if (!plainDecimal(p, end)) return "not a number, date or time";
    if (*p == '+') ++p;
    double v;
    std::from_chars_result r = std::from_chars(p, end, v);
    if (r.ec == std::errc::result_out_of_range) {
        // Underflow to zero is harmless; overflow is not a number we can show.  from_chars
        // leaves v alone then, so strtod (C locale: qvfmt sets none) tells which it was.
        char copy[kMaxNumberLength + 1];
        std::memcpy(copy, p, size_t(end - p));
        copy[end - p] = 0;
        v = std::strtod(copy, nullptr);
        if (!std::isfinite(v) || std::fabs(v) > 1) return "a number beyond the range of doubles";
    } else if (r.ec != std::errc() || r.ptr != end) {
        return "not a number, date or time";
    }
    *value = v + 0.0;  // -0 is shown as 0
    return nullptr;
}

// Parses a whole number that fits 32 bits (for counters).
inline const char *parseInteger(const char *text, size_t length, int32_t *value) {
    using namespace values_detail;
    const char *p = text, *end = text + length;
    trim(p, end);
    if (p == end) return "an empty value";
    if (*p == '+') ++p;
    int32_t v;
    std::from_chars_result r = std::from_chars(p, end, v);
    if (r.ec == std::errc::result_out_of_range) return "a number beyond 32 bits";
    if (r.ec != std::errc() || r.ptr != end) return "not a whole number";
    *value = v;
    return nullptr;
}

}  // namespace qv::tools

#endif
