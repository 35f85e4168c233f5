// A cell's stored number in the short form spreadsheets write (at most 15 or 16 significant
// digits and a small exponent), converted to exactly the double std::from_chars gives, faster:
// the digits make an exact integer and the power of ten an exact double, so one multiplication
// or division rounds once, correctly.  Every other form is left to from_chars.
#ifndef QV_QVSHEET_SHORT_DECIMAL_H
#define QV_QVSHEET_SHORT_DECIMAL_H

#include <cfloat>
#include <cstddef>
#include <cstdint>

namespace qvsheet {

// Digits a 64-bit integer holds, the integers a double holds exactly (to 2^53), and the powers
// of ten it holds exactly.
constexpr size_t kMaxDigits = 19;
constexpr uint64_t kExactIntegers = uint64_t(1) << 53;
constexpr int kExactPowersOfTen = 22;

// Reads [-]digits[.digits][(e|E)[+|-]digits] from `begin` to `end`; false (and nothing
// written) when the text is not of that form, has more than 19 digits, digits that make more
// than 2^53, or a larger power.
inline bool readShortDecimal(const char *begin, const char *end, double *out) {
#if FLT_EVAL_METHOD != 0 || __SIZEOF_POINTER__ != 8
    // Excess precision would round twice.  On i386 std::from_chars itself is not always the
    // nearest double (5352268096951924e8 comes out an ulp high): the nearest would change what
    // that target shows, so it keeps from_chars' result.
    (void)begin, (void)end, (void)out;
    return false;
#else
    static constexpr double kPowers[kExactPowersOfTen + 1] = {
        1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
        1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    const char *p = begin;
    bool negative = p < end && *p == '-';
    if (negative) ++p;
    // Up to 19 digits cannot overflow; the integer they make is exact below 2^53.
    uint64_t digits = 0;
    const char *first = p;
    while (p < end && unsigned(*p - '0') < 10) digits = digits * 10 + unsigned(*p++ - '0');
    size_t count = size_t(p - first);
    int power = 0;
    if (count == 0) return false;
    if (p < end && *p == '.') {
        const char *fraction = ++p;
        while (p < end && unsigned(*p - '0') < 10) digits = digits * 10 + unsigned(*p++ - '0');
        if (p == fraction) return false;
        power = -int(p - fraction);
        count += size_t(p - fraction);
    }
    if (count > kMaxDigits || digits > kExactIntegers) return false;
    if (p < end && (*p == 'e' || *p == 'E')) {
        ++p;
        bool down = p < end && *p == '-';
        if (p < end && (*p == '-' || *p == '+')) ++p;
        int exponent = 0, length = 0;
        for (; p < end && *p >= '0' && *p <= '9' && length < 4; ++p, ++length)
            exponent = exponent * 10 + (*p - '0');
        if (length == 0) return false;
        power += down ? -exponent : exponent;
    }
    if (p != end || power < -kExactPowersOfTen || power > kExactPowersOfTen) return false;
    double v = double(digits);
    v = power >= 0 ? v * kPowers[power] : v / kPowers[-power];
    *out = negative ? -v : v;
    return true;
#endif
}

}  // namespace qvsheet

#endif
