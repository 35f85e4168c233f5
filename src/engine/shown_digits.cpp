// The digits of the spreadsheet's display: a spreadsheet keeps 15 significant digits of a
// number, so the value is rounded to them once, before any layout, and what the double holds
// beyond them (its representation noise among it) is never looked at.  Rounding to the
// fraction placeholders and to the width of General starts from these digits.
#include <cstring>

#include "digit_steps.h"

namespace qv {

ShownDigits shownDigits(const char *generated, int32_t decimalPosition) {
    ShownDigits d;
    // UTecvt's digits are many more than these, so the deciding digit is one of them.
    std::memcpy(d.digits, generated, sizeof d.digits);
    d.significant = kShownSignificantDigits + 1;
    d.decimalPosition = decimalPosition;
    roundShownDigits(d, kShownSignificantDigits);
    return d;
}

void roundShownDigits(ShownDigits &d, int32_t keep) {
    if (keep >= d.significant) return;
    char *digits = d.digits;
    const bool up = keep >= 0 && digits[keep] >= '5';
    const int32_t kept = keep > 0 ? keep : 0;
    std::memset(digits + kept, '0', sizeof d.digits - size_t(kept));
    int32_t k = kept - 1;
    if (up) {
        while (k >= 0 && digits[k] == '9') digits[k--] = '0';
        if (k >= 0) {
            ++digits[k];
        } else {
            // Carried out of the first digit (or the first digit decided): "1", one place up.
            digits[0] = '1';
            ++d.decimalPosition;
            k = 0;
        }
        k = kept > 1 ? kept - 1 : 0;
    }
    while (k >= 0 && digits[k] == '0') --k;
    d.significant = k + 1;
    if (d.significant == 0) d.decimalPosition = 0;
}

}  // namespace qv
