// The exponent text of the digit text: "E", the sign, and two to four digits (one when the
// request allows it and the format has at most one exponent placeholder).
#include "digit_steps.h"

namespace qv {

namespace {

constexpr int32_t kFourDigits = 1000;
constexpr int32_t kThreeDigits = 100;
constexpr int32_t kTwoDigits = 10;

uint16_t digitUnit(int32_t v) { return uint16_t('0' + v % 10); }

}  // namespace

// The longest exponent text here is "E-578": the smallest double, 4.9E-324, has its exponent
// lowered by at most 254 more through the grouping of 255 integer placeholders.  It ends the
// digit text at index 262 at most (see the scientific layout).
void appendExponentText(FormatState &s) {
    DigitState &d = s.digits;
    uint16_t *t = d.text;
    int32_t n = d.length;
    if (d.expValue != 0 || (s.format.flags & FMT_FLAG_SCIENTIFIC)) {
        t[n++] = 'E';
        int32_t e = d.expValue;
        if (e < 0) {
            t[n++] = '-';
            e = -e;
            d.expValue = e;
        } else {
            t[n++] = '+';
        }
        int32_t count;
        if (e < kThreeDigits && (e >= kTwoDigits ||
                                 !(s.req.numberOptions & FMT_NUMBER_ONE_EXPONENT_DIGIT) ||
                                 s.format.expPlaceholders > 1)) {
            // Two digits, the common case: the tens by one division.
            const int32_t tens = e / 10;
            t[n] = uint16_t('0' + tens);
            t[n + 1] = uint16_t('0' + (e - 10 * tens));
            count = 2;
        } else {
            if (e >= kFourDigits) count = 4;
            else if (e >= kThreeDigits) count = 3;
            else count = 1;
            for (int32_t k = count - 1; k >= 0; --k, e /= 10) t[n + k] = digitUnit(e);
        }
        n += count;
        d.expDigitCount = count;
    }
    t[n] = 0;
    d.length = n;
}

}  // namespace qv
