// Fixed and scientific layout of the generated digits as the digit text.
//
// UTecvt gives 255 digits, most of them the "0"s that pad the value's significant digits.  The
// layout would copy all of them into 256 units and then trim the trailing "0"s from index 254
// down; instead it copies only up to the last significant digit (every unit after it would be a
// "0" anyway), trims from there, and writes "0"s only where the cut asks for them.  Typical
// values therefore cost a few dozen units, not 256.
#include "digit_steps.h"

namespace qv {

namespace {

// Largest integer-placeholder count the scientific grouping moves digits by: the point then
// lands at index 255 at most, and "d.0" plus the longest exponent text ("E-578") ends the text
// at index 262.  A format has at most 256 tokens, one of them the exponent, so no real format
// exceeds it.
constexpr int32_t kMaxScientificGroup = 255;

int32_t minOf(int32_t a, int32_t b) { return a < b ? a : b; }

char digitAt(const GeneratedDigits &g, int32_t index) {
    return index < g.significant ? g.digits[index] : '0';
}

// Copies the fraction units [from, to): "0"s before `firstDigitAt`, then the generated digits,
// digit j at index `offset` + j.
void copyFraction(uint16_t *t, const GeneratedDigits &g, int32_t from, int32_t to,
                  int32_t firstDigitAt, int32_t offset) {
    int32_t i = from;
    for (const int32_t zerosEnd = minOf(firstDigitAt, to); i < zerosEnd; ++i) t[i] = '0';
    const char *digit = g.digits + (i - offset);
    for (; i < to; ++i) t[i] = uint8_t(*digit++);
}

// The index of the last fraction digit kept by the trim: down from index 254 (or from the last
// unit written, when fewer were) while the unit is a "0" and lies after the point.  A result at
// or before the point means that no fraction digit remains.
int32_t trimTrailingZeros(const uint16_t *t, int32_t written, int32_t point) {
    int32_t last = minOf(kTrimStart, written - 1);
    while (last > point && t[last] == '0') --last;
    return last;
}

void fillZeros(uint16_t *t, int32_t from, int32_t to) {
    for (int32_t i = from; i < to; ++i) t[i] = '0';
}

void keepCounts(DigitState &d, int32_t point, int32_t end) {
    d.intDigitCount = point;
    d.fracStart = minOf(point + 1, end);
    d.fracDigitCount = end - d.fracStart;
    d.length = end;
}

}  // namespace

int32_t scientificGroup(int32_t intPlaceholders) {
    const int32_t n = minOf(intPlaceholders, kMaxScientificGroup);
    return n > 1 ? n : 1;
}

// With n integer placeholders the exponent becomes a multiple of n: r = exponent mod n (floor
// remainder, so 0 .. n - 1 for negative exponents too) more digits stand in front.
int32_t scientificShift(int32_t exponent, int32_t intPlaceholders) {
    const int32_t n = scientificGroup(intPlaceholders);
    if (n == 1) return 0;
    const int32_t moved = exponent % n;
    return moved < 0 ? moved + n : moved;
}

// Values from 1E+256 up have more integer digits than the digit text can hold.  They keep 256
// integer digits: the 255 generated ones and a "0" (which is what the value rounded to 255
// places has there), then the point.  Whatever token program shows them, the text is cut to
// 255 units, so the visible digits are those of the full integer part; only formats that set
// literals between many integer placeholders place those literals nearer the front than the
// full integer part would.  Likewise a cut of point + fraction placeholders that reaches beyond
// the generated digits takes the missing ones as "0", and ends within the digit text.
void layOutFixed(FormatState &s, const GeneratedDigits &g) {
    uint16_t *t = s.digits.text;
    const int32_t dp = g.decimalPosition;
    const bool sheet = spreadsheetDisplay(s);
    int32_t point;
    int32_t offset;  // generated digit j stands at index offset + j
    if (dp > 0) {
        point = minOf(dp, kMaxFixedIntDigits);
        for (int32_t i = 0; i < point; ++i) t[i] = uint16_t(digitAt(g, i));
        offset = 1;
    } else if (sheet) {
        // No integer digit: a "0" shows only where a "0" placeholder asks for one.
        point = 0;
        offset = 1 - dp;  // "." and -dp zeros come first
    } else {
        t[0] = '0';
        point = 1;
        offset = 2 - dp;  // "0." and -dp zeros come first
    }
    t[point] = '.';
    const int32_t fracFrom = point + 1;
    const int32_t significantEnd = offset + g.significant;
    int32_t written = fracFrom;
    if (significantEnd > fracFrom) {
        written = minOf(significantEnd, kLayoutUnits);
        copyFraction(t, g, fracFrom, written, offset + (dp > 0 ? point : 0), offset);
    }

    const int32_t last = trimTrailingZeros(t, written, point);
    const int32_t placeholders = s.format.fracPlaceholders;
    int32_t end;
    if (!sheet && placeholders > 0 && last - point <= placeholders)
        end = point + 1 + placeholders;  // padded to the placeholder count
    else if (last > point)
        end = last + 1;
    else
        end = point;  // no fraction digit: the point goes too
    end = minOf(end, kDigitTextMaxLength);
    fillZeros(t, written, end);
    keepCounts(s.digits, point, end);
    s.digits.expValue = 0;
}

void layOutScientific(FormatState &s, const GeneratedDigits &g) {
    uint16_t *t = s.digits.text;
    int32_t exponent = s.req.value != 0.0 ? g.decimalPosition - 1 : 0;

    const int32_t moved = scientificShift(exponent, s.format.intPlaceholders);
    exponent -= moved;
    for (int32_t i = 0; i <= moved; ++i) t[i] = uint16_t(digitAt(g, i));
    const int32_t point = moved + 1;
    t[point] = '.';

    const int32_t fracFrom = point + 1;
    const int32_t significantEnd = 1 + g.significant;  // digit j at index j + 1
    int32_t written = fracFrom;
    if (significantEnd > fracFrom) {
        written = minOf(significantEnd, kLayoutUnits);
        copyFraction(t, g, fracFrom, written, 0, 1);
    }
    const int32_t last = trimTrailingZeros(t, written, point);
    // Without a fraction digit one stays, so that the text reads "1.0E+03"; under the
    // spreadsheet's display the placeholders show their own fills ("1.E+03" for "0.##E+00").
    const int32_t bare = spreadsheetDisplay(s) ? point : point + 2;
    const int32_t end = last > point ? last + 1 : bare;
    fillZeros(t, written, end);
    keepCounts(s.digits, point, end);
    s.digits.expValue = exponent;
}

}  // namespace qv
