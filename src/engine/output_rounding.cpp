// Rounding of the number already written: the carry walks back over the output, and a carry out
// of the first digit inserts a "1" (in scientific layout it may raise the exponent instead of
// growing the text).
#include <cstring>

#include "core/digit_grouping.h"
#include "digit_steps.h"
#include "token_steps.h"

namespace qv {

namespace {

constexpr uint16_t kLastRoundedDown = '4';

bool isScientific(const FormatState &s) {
    return s.digits.expValue != 0 || (s.format.flags & FMT_FLAG_SCIENTIFIC);
}

// A carry that put a new first digit in front of a grouped integer part: when the leading
// group now has four digits ("1000,000.00"), the separator after the "1" is due.
void regroupLead(FormatState &s, uint32_t at) {
    const uint16_t *o = s.req.output;
    uint32_t zeros = 0;
    for (uint32_t i = at + 1; i < s.out && o[i] == '0'; ++i) ++zeros;
    s.walk.groupStart = at;
    if (zeros == kDigitsPerGroup) insertOutputUnit(s, at + 1, uint8_t(s.settings.thousandSep));
}

// Whether a unit that is not a digit stands among the integer digits: literal text after the
// number's first digit (and after the blanks of "?" placeholders, which stand in front of the
// digits) and before the decimal separator.  A carry steps over it as over a separator, so
// "999 999" in "# ##0" becomes "1000 000".
bool isInsideIntegerPart(const TokenWalk &w, uint32_t at) {
    return at > w.firstDigit && at >= w.blankFillEnd && at < w.intEnd;
}

// Whether a unit is text in front of the number: it stands before the first digit a placeholder
// wrote and before the decimal separator.  A carry stops there even when the text is a digit,
// a "9" or the decimal separator's unit: 99.5 in "FY20"00 is "FY20100", not "FY2100".  When the
// walk has seen neither (no placeholder wrote a digit yet), every unit counts as the number's.
bool isTextInFront(const TokenWalk &w, uint32_t at) {
    const uint32_t numberStart = w.firstDigit < w.intEnd ? w.firstDigit : w.intEnd;
    return numberStart != kNoOutputIndex && at < numberStart;
}

// A carry out of the first digit of a scientific mantissa: "9.99" became "10.00".  The exponent
// is a multiple of k and the mantissa keeps 1 to k integer digits, so while the new "1" makes no
// more than k of them the text simply grows (9.995 in "##0.0E+0" is "10.0E+0").  When it makes
// k + 1, the k digits after the "1" go, with the separators among them, and the exponent goes up
// by k: 999.96 in "##0.0E+0" is "1.0E+3", 9.996 in "0.00E+00" is "1.00E+01".
bool renormalise(FormatState &s, uint32_t at) {
    const int32_t k = scientificGroup(s.format.intPlaceholders);
    if (s.digits.intDigitCount < k) return false;
    uint16_t *o = s.req.output;
    uint32_t end = at + 1;  // one past the k-th digit after the "1"
    for (int32_t digits = 0; digits < k && end < s.out; ++end) digits += isDigitUnit(o[end]);
    std::memmove(o + at + 1, o + end, sizeof(uint16_t) * (s.out - end));
    s.out -= end - (at + 1);
    for (int32_t j = 0; j < k; ++j) raiseExponent(s);
    return true;
}

}  // namespace

void roundOutput(FormatState &s, uint16_t nextDigit, CarryRoom room) {
    if (nextDigit <= kLastRoundedDown) return;
    uint16_t *o = s.req.output;
    const uint16_t decimalSep = uint8_t(s.settings.decimalSep);
    const uint16_t thousandSep = uint8_t(s.settings.thousandSep);
    const int64_t start = s.walk.start;
    int64_t i = int64_t(s.out) - 1;
    for (; i >= start; --i) {
        const uint16_t u = o[i];
        if (isTextInFront(s.walk, uint32_t(i))) break;
        if (u == '9') {
            o[i] = '0';
            continue;
        }
        // Separators inside the number are stepped over: the decimal separator, thousands
        // separators that the grouping put in (a literal of the same unit in front of the
        // number or in its fraction is text), and literal text inside the integer part.
        if (u == decimalSep) continue;
        if (s.walk.grouped && u == thousandSep && i > int64_t(s.walk.groupStart) &&
            uint32_t(i) < s.walk.intEnd)
            continue;
        if (!isDigitUnit(u) && isInsideIntegerPart(s.walk, uint32_t(i))) continue;
        break;
    }
    if (i >= start && isDigitUnit(o[i]) && !isTextInFront(s.walk, uint32_t(i))) {
        ++o[i];
        return;
    }
    // Carried out of the number: a "1" after the text in front of it, or at the very front.
    const uint32_t at = i >= start ? uint32_t(i + 1) : s.walk.start;
    insertOutputUnit(s, at, '1');
    // In front of the number's first digit (a sign or text may stand there) the mantissa of
    // scientific layout has a new first digit.
    const bool outOfFirstDigit = i < start || uint32_t(i) < s.walk.firstDigit;
    if (outOfFirstDigit && room == CarryRoom::kByLayout && isScientific(s) && renormalise(s, at))
        return;
    if (s.walk.grouped && at <= s.walk.groupStart) regroupLead(s, at);
}

void raiseExponent(FormatState &s) {
    DigitState &d = s.digits;
    uint16_t *t = d.text;
    int32_t e = d.length - 1;
    while (e >= 0 && t[e] != 'E') --e;
    if (e < 0) return;
    const int32_t first = e + 2;  // after "E" and the sign
    if (first > d.length) return;
    if (t[e + 1] == '-') {
        // A negative exponent goes up by lowering its magnitude: 9.996E-05 is 1.00E-04.
        int32_t k = d.length - 1;
        while (k >= first && t[k] == '0') t[k--] = '9';
        if (k >= first) --t[k];
        --d.expValue;
        bool zero = true;
        for (int32_t j = first; j < d.length; ++j) zero = zero && t[j] == '0';
        if (zero) t[e + 1] = '+';
        return;
    }
    ++d.expValue;
    int32_t k = d.length - 1;
    while (k >= first && t[k] == '9') t[k--] = '0';
    if (k >= first) {
        ++t[k];
        return;
    }
    // All "9"s: a "1" in front of them ("E+99" becomes "E+100").
    if (d.length >= kDigitTextUnits - 1) return;
    std::memmove(t + first + 1, t + first, sizeof(uint16_t) * size_t(d.length - first + 1));
    t[first] = '1';
    ++d.length;
    ++d.expDigitCount;
    ++s.walk.expDigitsLeft;
}

}  // namespace qv
