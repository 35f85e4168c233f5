// Rounding of the number already written: the carry walks back over the output, and a carry out
// of the first digit inserts a "1" (in scientific layout it may raise the exponent instead of
// growing the text).  Where the layout allows, a value that rounds up ends with the text of the
// value it rounds to: a placeholder that showed its fill shows the carried digit, and a mantissa
// that collapses to 1 is written as 1 is.
#include <cstring>

#include "core/digit_grouping.h"
#include "digit_steps.h"
#include "program_shape.h"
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

// Whether a unit stands between the last placeholder that showed its fill and the number's
// first digit: literal text among the integer placeholders, which a carry steps over to reach
// that placeholder ("x9" in #"x"0 becomes "1x0", as 10 shows).
bool isAfterFill(const TokenWalk &w, uint32_t at) {
    return w.fillEnd != kNoOutputIndex && at >= w.fillEnd && at < w.firstDigit;
}

// Whether a unit that is not a digit stands among the integer digits: literal text after the
// number's first digit and before the decimal separator.  A carry steps over it as over a
// separator, so "999 999" in "# ##0" becomes "1000 000".
bool isInsideIntegerPart(const TokenWalk &w, uint32_t at) {
    return at > w.firstDigit && at < w.intEnd;
}

// Whether a unit is text in front of the number: it stands before the first digit a placeholder
// wrote and before the decimal separator.  A carry stops there even when the text is a digit,
// a "9" or the decimal separator's unit: 99.5 in "FY20"00 is "FY20100", not "FY2100".  When the
// walk has seen neither (no placeholder wrote a digit yet), every unit counts as the number's.
bool isTextInFront(const TokenWalk &w, uint32_t at) {
    const uint32_t numberStart = w.firstDigit < w.intEnd ? w.firstDigit : w.intEnd;
    return numberStart != kNoOutputIndex && at < numberStart;
}

// Whether the carry has passed every digit after the last placeholder that showed its fill:
// that placeholder now shows the carried "1", as it does for the rounded value.
bool reachesFill(const TokenWalk &w, int64_t at) {
    return w.fillEnd != kNoOutputIndex && at < int64_t(w.fillEnd);
}

// The next integer placeholder of the program from token index `i` on (the integer part ends at
// the decimal point or the exponent); 0 when there is none.
uint32_t nextIntegerPlaceholder(const FMTCompiledFormat &f, int32_t &i) {
    for (; i < f.tokenCount; ++i) {
        const uint32_t word = f.tokens[i];
        if (word == (FMT_TOKEN_CODED | FMT_TOKEN_DECIMAL_POINT) ||
            word == (FMT_TOKEN_CODED | FMT_TOKEN_EXPONENT))
            return 0;
        if (word == (FMT_TOKEN_CODED | FMT_TOKEN_QUOTED_CHAR) ||
            word == (FMT_TOKEN_CODED | FMT_TOKEN_REPEAT_CHAR)) {
            ++i;  // the character word
            continue;
        }
        if (isPlaceholderToken(word)) return f.tokens[i++];
    }
    return 0;
}

// Whether the unit at output index `i` (one place on from where grouping put it, since the
// carried "1" stands in front) is a separator that grouping inserted.
bool isGroupingSeparator(const FormatState &s, uint32_t i) {
    const TokenWalk &w = s.walk;
    if (!w.grouped || i == 0 || s.req.output[i] != uint8_t(s.settings.thousandSep)) return false;
    const uint32_t p = i - 1;
    return p > w.groupStart && p < w.groupEnd &&
           (w.groupEnd - p) % (kDigitsPerGroup + 1) == 0;
}

// The mantissa collapsed to the value 1: the text of its integer part is rewritten as the
// rounded value shows it.  Each of the k integer placeholders wrote one of the k digits after
// the carried "1" (now all "0"); the first k − 1 show their fills instead and the last the "1",
// while the literal text among them stays where it is: 999.96 in #"x"#0.0E+0 is "x1.0E+3", in
// ??0.0E+0 "  1.0E+3".  Returns false, having changed nothing, when the digits there are not
// exactly those k (literal digits among them).
bool rewriteMantissa(FormatState &s, uint32_t at, int32_t k) {
    uint16_t *o = s.req.output;
    TokenWalk &w = s.walk;
    if (s.format.intPlaceholders != k) return false;
    // The decimal separator moved one place on with the "1"; without it the part runs to the end.
    const uint32_t end = w.intEnd != kNoOutputIndex && w.intEnd < s.out ? w.intEnd + 1 : s.out;
    int32_t digits = 0;
    for (uint32_t i = at + 1; i < end; ++i)
        digits += int32_t(isDigitUnit(o[i]) && !isGroupingSeparator(s, i));
    if (digits != k) return false;

    uint32_t to = at;  // the "1" goes
    int32_t token = 0;
    int32_t seen = 0;
    uint32_t firstDigit = kNoOutputIndex;
    for (uint32_t i = at + 1; i < end; ++i) {
        const uint16_t u = o[i];
        if (isGroupingSeparator(s, i)) continue;
        if (!isDigitUnit(u)) {
            o[to++] = u;
            continue;
        }
        const uint32_t placeholder = nextIntegerPlaceholder(s.format, token);
        const uint16_t shown = ++seen == k ? uint16_t('1') : placeholderFill(placeholder);
        if (shown == 0) continue;
        if (isDigitUnit(shown) && firstDigit == kNoOutputIndex) firstDigit = to;
        o[to++] = shown;
    }
    std::memmove(o + to, o + end, sizeof(uint16_t) * (s.out - end));
    s.out -= end - to;
    w.firstDigit = firstDigit;
    w.fillEnd = kNoOutputIndex;
    if (w.intEnd != kNoOutputIndex) w.intEnd = to;
    if (w.grouped) groupThousands(s, to);
    return true;
}

// A carry out of the first digit of a scientific mantissa: "9.99" became "10.00".  The exponent
// is a multiple of k and the mantissa keeps 1 to k integer digits, so while the new "1" makes no
// more than k of them the text simply grows (9.995 in "##0.0E+0" is "10.0E+0").  When it makes
// k + 1, the mantissa is 1 and the exponent goes up by k: 999.96 in "##0.0E+0" is "1.0E+3",
// 9.996 in "0.00E+00" is "1.00E+01".
bool renormalise(FormatState &s, uint32_t at) {
    const int32_t k = scientificGroup(s.format.intPlaceholders);
    if (s.digits.intDigitCount < k) return false;
    for (int32_t j = 0; j < k; ++j) raiseExponent(s);
    if (rewriteMantissa(s, at, k)) return true;
    // Otherwise the k digits after the "1" go, with whatever stands among them.
    uint16_t *o = s.req.output;
    uint32_t end = at + 1;  // one past the k-th digit after the "1"
    for (int32_t digits = 0; digits < k && end < s.out; ++end) digits += isDigitUnit(o[end]);
    std::memmove(o + at + 1, o + end, sizeof(uint16_t) * (s.out - end));
    s.out -= end - (at + 1);
    return true;
}

// The carry reached the last placeholder that showed its fill: a "0" or a blank becomes the
// "1", where a "#" stood a "1" is put in.
void carryIntoFill(FormatState &s) {
    TokenWalk &w = s.walk;
    uint32_t at = w.fillEnd;
    if (w.lastFill != 0 && at > w.start) {
        s.req.output[--at] = '1';
        if (w.grouped && at < w.groupStart) regroupLead(s, at);
        return;
    }
    insertOutputUnit(s, at, '1');
    if (w.grouped && at <= w.groupStart) regroupLead(s, at);
}

// The carry of a rounding up.  Kept out of line: it runs for few values, and the token walk
// that calls it stays the tight loop it is without it.
[[gnu::noinline]] void carryOutput(FormatState &s, CarryRoom room) {
    TokenWalk &w = s.walk;
    // The exponent token rounds a mantissa of which nothing was shown: it rounds up to the next
    // power of ten, which shows no digit either, only its exponent (the items '0' E+ 0 show
    // 906.882 as "0E+03", as they show 1000).
    if (room == CarryRoom::kGrow && w.firstDigit == kNoOutputIndex && w.intEnd == kNoOutputIndex) {
        raiseExponent(s);
        return;
    }
    uint16_t *o = s.req.output;
    const uint16_t decimalSep = uint8_t(s.settings.decimalSep);
    const uint16_t thousandSep = uint8_t(s.settings.thousandSep);
    const int64_t start = w.start;
    int64_t i = int64_t(s.out) - 1;
    for (; i >= start; --i) {
        if (reachesFill(w, i)) {
            carryIntoFill(s);
            return;
        }
        const uint16_t u = o[i];
        if (isAfterFill(w, uint32_t(i))) continue;
        if (isTextInFront(w, uint32_t(i))) break;
        if (u == '9') {
            o[i] = '0';
            continue;
        }
        // Separators inside the number are stepped over: the decimal separator, thousands
        // separators that the grouping put in (a literal of the same unit in front of the
        // number or in its fraction is text), and literal text inside the integer part.
        if (u == decimalSep) continue;
        if (w.grouped && u == thousandSep && i > int64_t(w.groupStart) && uint32_t(i) < w.intEnd)
            continue;
        if (!isDigitUnit(u) && isInsideIntegerPart(w, uint32_t(i))) continue;
        break;
    }
    if (i < start && reachesFill(w, i)) {
        carryIntoFill(s);
        return;
    }
    if (i >= start && isDigitUnit(o[i]) && !isTextInFront(w, uint32_t(i))) {
        ++o[i];
        return;
    }
    // Carried out of the number: a "1" after the text in front of it, or at the very front.
    const uint32_t at = i >= start ? uint32_t(i + 1) : w.start;
    insertOutputUnit(s, at, '1');
    // In front of the number's first digit (a sign or text may stand there) the mantissa of
    // scientific layout has a new first digit.
    const bool outOfFirstDigit = i < start || uint32_t(i) < w.firstDigit;
    if (outOfFirstDigit && room == CarryRoom::kByLayout && isScientific(s) && renormalise(s, at))
        return;
    if (w.grouped && at <= w.groupStart) regroupLead(s, at);
}

// Whether the carry of a rounding up ends at the last unit written, which it raises by one: a
// digit below "9" of the number itself (after its first digit, after the last fill, not a
// separator).  That is carryOutput's first step for it, and how most carries end.
bool endsAtLastUnit(const FormatState &s) {
    const TokenWalk &w = s.walk;
    if (s.out <= w.start) return false;
    const uint32_t last = s.out - 1;
    const uint16_t u = s.req.output[last];
    const bool separator =
        u == uint8_t(s.settings.decimalSep) || (w.grouped && u == uint8_t(s.settings.thousandSep));
    return u >= '0' && u < '9' && !separator && w.firstDigit <= last &&
           (w.fillEnd == kNoOutputIndex || w.fillEnd <= last);
}

// The rounding up: the common carry here, the others in carryOutput.  Kept out of line for the
// callers' sake, as carryOutput is; the spreadsheet's display rounds the digits beforehand and
// never comes here.
[[gnu::noinline]] void roundUp(FormatState &s, CarryRoom room) {
    if (endsAtLastUnit(s)) {
        ++s.req.output[s.out - 1];
        return;
    }
    carryOutput(s, room);
}

}  // namespace

void roundOutput(FormatState &s, uint16_t nextDigit, CarryRoom room) {
    if (nextDigit > kLastRoundedDown) roundUp(s, room);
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
