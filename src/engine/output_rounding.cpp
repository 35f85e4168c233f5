// Rounding of the number already written: the carry walks back over the output, and a carry out
// of the first digit inserts a "1" (in scientific layout it raises the exponent instead of
// growing the text).
#include <cstring>

#include "token_steps.h"

namespace qv {

namespace {

constexpr uint16_t kLastRoundedDown = '4';
constexpr int32_t kGroupDigits = 3;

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
    if (zeros == kGroupDigits) insertOutputUnit(s, at + 1, uint8_t(s.settings.thousandSep));
}

// Scientific layout keeps its length: "9.99" became "0.00" and the "1" in front makes "10.00";
// the decimal separator moves one place left and the last unit goes ("1.00").
void keepLength(FormatState &s, uint32_t at, uint32_t length) {
    uint16_t *o = s.req.output;
    const uint16_t separator = uint8_t(s.settings.decimalSep);
    for (uint32_t q = at + 1; q < s.out; ++q) {
        if (o[q] == separator) {
            o[q] = o[q - 1];
            o[q - 1] = separator;
            break;
        }
    }
    s.out = length;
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
        if (u == '9') {
            o[i] = '0';
            continue;
        }
        // Separators inside the number are stepped over: the decimal separator, and thousands
        // separators that the grouping put in (a literal of the same unit in front is text).
        if (u == decimalSep) continue;
        if (s.walk.grouped && u == thousandSep && i > int64_t(s.walk.groupStart)) continue;
        break;
    }
    if (i >= start && isDigitUnit(o[i])) {
        ++o[i];
        return;
    }
    // Carried out of the number: a "1" after the text in front of it, or at the very front.
    const uint32_t at = i >= start ? uint32_t(i + 1) : s.walk.start;
    const uint32_t length = s.out;
    insertOutputUnit(s, at, '1');
    if (i < start && room == CarryRoom::kByLayout && isScientific(s)) {
        keepLength(s, at, length);
        raiseExponent(s);
        return;
    }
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
