// The exponent text of the digit text: "E", the sign, and two to four digits (one when the
// request allows it and the format has at most one exponent placeholder).
#include <cstring>

#include "digit_steps.h"

namespace qv {

namespace {

constexpr int32_t kFourDigits = 1000;
constexpr int32_t kThreeDigits = 100;
constexpr int32_t kTwoDigits = 10;

// The units "E", the sign and two digits stand in the text as one 64-bit word (both targets are
// little-endian: the first unit is the low one).
constexpr int32_t kUnitBits = 16;
constexpr int32_t kMarkAndPairUnits = 4;

// The two digit units of 0 to 99, the tens in the low half: one load instead of a division.
struct DigitPairs {
    uint32_t units[kThreeDigits];
    constexpr DigitPairs() : units() {
        for (int32_t v = 0; v < kThreeDigits; ++v)
            units[v] = uint32_t('0' + v / 10) | uint32_t('0' + v % 10) << kUnitBits;
    }
};
constexpr DigitPairs kDigitPairs;

uint16_t digitUnit(int32_t v) { return uint16_t('0' + v % 10); }

// Exponents of one, three or four digits: "E", the sign, the digits and the terminator from `n`
// on.  Kept out of line: their loop would make the common case save and restore registers.
[[gnu::noinline]] void appendOtherExponent(DigitState &d, int32_t n, uint16_t sign) {
    uint16_t *t = d.text;
    const int32_t e = d.expValue;
    t[n++] = 'E';
    t[n++] = sign;
    const int32_t count = e >= kFourDigits ? 4 : e >= kThreeDigits ? 3 : 1;
    for (int32_t k = count - 1, v = e; k >= 0; --k, v /= 10) t[n + k] = digitUnit(v);
    d.expDigitCount = count;
    n += count;
    t[n] = 0;
    d.length = n;
}

}  // namespace

// The longest exponent text here is "E-578": the smallest double, 4.9E-324, has its exponent
// lowered by at most 254 more through the grouping of 255 integer placeholders.  It ends the
// digit text at index 262 at most (see the scientific layout).
void appendExponentText(FormatState &s) {
    DigitState &d = s.digits;
    uint16_t *t = d.text;
    int32_t n = d.length;
    if (d.expValue == 0 && !(s.format.flags & FMT_FLAG_SCIENTIFIC)) {
        t[n] = 0;
        return;
    }
    // The sign without a branch: whether the exponent is negative changes from value to value.
    const bool negative = d.expValue < 0;
    const int32_t e = negative ? -d.expValue : d.expValue;
    d.expValue = e;
    const uint16_t sign = uint16_t('+' + 2 * int(negative));
    static_assert('+' + 2 == '-', "the sign is computed");
    if (e < kThreeDigits &&
        (e >= kTwoDigits || !(s.req.numberOptions & FMT_NUMBER_ONE_EXPONENT_DIGIT) ||
         s.format.expPlaceholders > 1)) {
        // Two digits, the common case: the four units in one store.
        const uint64_t units = uint64_t('E') | uint64_t(sign) << kUnitBits |
                               uint64_t(kDigitPairs.units[e]) << (2 * kUnitBits);
        std::memcpy(t + n, &units, sizeof units);
        n += kMarkAndPairUnits;
        t[n] = 0;
        d.length = n;
        d.expDigitCount = 2;
        return;
    }
    appendOtherExponent(d, n, sign);
}

}  // namespace qv
