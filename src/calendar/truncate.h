// Truncating conversions of doubles to integers that are defined for every input.
//
// A C++ conversion of a floating value whose truncation does not fit the integer type is
// undefined.  The x86 conversion instructions instead give the "integer indefinite" value, the
// most negative integer of the width (0x80000000, 0x8000000000000000), for NaN and for anything
// out of range, and stored day numbers and DOS dates rely on that result.  These helpers give it
// on every target, so i386 and x86-64 agree bit for bit.
#ifndef QV_FMT_CALENDAR_TRUNCATE_H
#define QV_FMT_CALENDAR_TRUNCATE_H

#include <stdint.h>

#include <cmath>

namespace qv {

constexpr int32_t kIndefinite32 = INT32_MIN;
constexpr int64_t kIndefinite64 = INT64_MIN;

// The bounds are the first values whose truncation leaves the range: 2^31 above, -2^31 - 1
// below (-2^31 - 0.5 still truncates to -2^31).  Both are exact doubles.  NaN fails every
// comparison and so takes the indefinite result.
inline int32_t truncateToInt32(double x) {
    if (x > -2147483649.0 && x < 2147483648.0) return int32_t(x);
    return kIndefinite32;
}

inline int32_t truncateToInt32(long double x) {
    if (x > -2147483649.0L && x < 2147483648.0L) return int32_t(x);
    return kIndefinite32;
}

// For 64 bits the lower bound -2^63 is itself in range and its neighbour below is far away, so
// the test is inclusive there.
inline int64_t truncateToInt64(double x) {
    if (x >= -9223372036854775808.0 && x < 9223372036854775808.0) return int64_t(x);
    return kIndefinite64;
}

inline int64_t truncateToInt64(long double x) {
    if (x >= -9223372036854775808.0L && x < 9223372036854775808.0L) return int64_t(x);
    return kIndefinite64;
}

// From 2^52 on every double is a whole number; below it a truncation fits 64 bits.
constexpr double kWholeFrom = 4503599627370496.0;

// The whole part toward zero of a double below 2^52 in magnitude, by the conversion instructions
// (the library call of std::trunc or std::floor costs more than the conversion itself).
inline double truncatedWhole(double x) { return double(int64_t(x)); }

// std::floor, bit for bit (the sign of a zero result is the argument's): the truncation, one
// step down for a negative value with a fraction.  Infinities and NaN come back as they are.
inline double floorOf(double x) {
    if (!(std::fabs(x) < kWholeFrom)) return x;
    const double t = truncatedWhole(x);
    return std::copysign(t > x ? t - 1.0 : t, x);
}

// The fraction std::modf gives, bit for bit: x less its truncation (exact, as the difference is
// a multiple of x's last place below 1), with x's sign; from 2^52 on a zero of that sign, and
// NaN for NaN.
inline double fractionOf(double x) {
    if (std::fabs(x) < kWholeFrom) return std::copysign(x - truncatedWhole(x), x);
    return x != x ? x : std::copysign(0.0, x);
}

}  // namespace qv

#endif
