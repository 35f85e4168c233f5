// Noise clean-up: the exact digits of a double carry the error of its binary representation
// (0.1 is 0.1000000000000000055511151231257827...).  A run of four or more "0"s or "9"s in the
// fraction marks where the decimal value the user meant ends, so the text is cut there, and a
// run of "9"s is rounded up into the digit in front of it.
#include <cstring>

#include "digit_steps.h"

namespace qv {

namespace {

void endFractionAt(DigitState &d, int32_t index) {
    d.length = index;
    d.fracDigitCount = index - d.fracStart;
}

// The fraction is 0.9999...: it and the point go, and the integer part goes up by one.  In
// scientific layout a mantissa of k "9"s (k the group) that would become k + 1 digits becomes
// "1" with the exponent k higher, as a rounding carry in the output does: 9.99999999 in
// "0.00E+00" is 1.00E+01, 999.9999999 in "##0.0E+0" is 1.0E+3; a shorter one grows (9.9999999
// in "##0.0E+0" is 10.0E+0).
void carryIntoInteger(DigitState &d, int32_t mantissaGroup) {
    uint16_t *t = d.text;
    const int32_t point = d.intDigitCount;
    d.length = point;
    d.fracStart = point;
    d.fracDigitCount = 0;
    int32_t k = point - 1;
    while (k >= 0 && t[k] == '9') t[k--] = '0';
    if (k >= 0) {
        ++t[k];
        return;
    }
    if (mantissaGroup != kFixedLayout && point >= mantissaGroup) {
        t[0] = '1';
        d.expValue += mantissaGroup;
        d.intDigitCount = 1;
        d.length = d.fracStart = 1;
        return;
    }
    // Every integer digit was a "9": 99.9999... becomes 100.
    std::memmove(t + 1, t, sizeof(uint16_t) * size_t(point));
    t[0] = '1';
    ++d.intDigitCount;
    d.length = d.fracStart = d.intDigitCount;
}

}  // namespace

void cleanNoise(DigitState &d, int32_t mantissaGroup) {
    if (d.fracDigitCount <= kNoiseMinFraction) return;
    const uint16_t *t = d.text;
    const int32_t end = d.length;
    // From the second fraction digit: a single "0" or "9" after the point is a real digit.
    int32_t i = d.fracStart + 1;
    while (i < end) {
        const uint16_t c = t[i];
        if (c != '0' && c != '9') {
            ++i;
            continue;
        }
        int32_t j = i + 1;
        while (j < end && t[j] == c) ++j;
        if (j - i < kNoiseRun) {
            i = j;
            continue;
        }
        if (c == '0') {
            endFractionAt(d, i);
        } else if (t[i - 1] != '9') {
            ++d.text[i - 1];
            endFractionAt(d, i);
        } else {
            // Only a run from the second fraction digit can follow a "9": the fraction is all
            // "9"s so far.
            carryIntoInteger(d, mantissaGroup);
        }
        return;
    }
}

}  // namespace qv
