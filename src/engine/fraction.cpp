// The fraction route: a value shown as its whole number and a common fraction ("3 1/7", "2 5/8",
// " 3/10").  By the engine's rules the route builds the whole text itself from the value and the
// fraction code; no other token of the format and none of the international settings take part.
// The spreadsheet's display (fraction_as_shown.cpp) reads the layout around the token as well.
//
// The whole digits are those of v + t, where t is half a step of the fraction (half of 1/d for a
// fixed denominator d, half a unit of the last decimal place for the best-fraction codes).  The
// fraction is chosen from f, the fractional part of v itself.  When t carries v to the next
// whole number the text is that number alone, which keeps the two parts consistent.
#include <cmath>
#include <cstdint>

#include "core/bounded_output.h"
#include "engine_steps.h"
#include "fraction_steps.h"
#include "host/host_services.h"

namespace qv {

namespace {

// Digits asked of UTecvt for the whole part: every unit of the longest result.
constexpr int32_t kWholeDigits = 255;
// The best-fraction search: at most this many iterations, and partial quotients up to this.
constexpr int kMaxIterations = 100;
constexpr int32_t kMaxPartialQuotient = 10000;
// Hundredths: n = trunc((f + kHundredthsHalf) * 100).
constexpr double kHundredthsHalf = 0.005;
constexpr int32_t kHundredths = 100;

// trunc(x) as a signed 32-bit integer; values beyond the range (which no path accepts) saturate
// instead of being undefined.
int32_t truncateToInt32(double x) {
    if (!(x > double(INT32_MIN) - 1.0)) return INT32_MIN;  // also NaN
    if (!(x < double(INT32_MAX) + 1.0)) return INT32_MAX;
    return int32_t(x);
}

// Appends one unit to the work text (the digit text); a unit beyond the result's length is
// dropped.
void append(FormatState &s, uint16_t unit) {
    BoundedOutput work = {s.digits.text, uint32_t(s.digits.length), kMaxResultUnits};
    work.put(unit);
    s.digits.length = int32_t(work.count);
}

// Plain decimal, without leading zeros.
void appendNumber(FormatState &s, int32_t n) {
    uint32_t magnitude = n < 0 ? 0u - uint32_t(n) : uint32_t(n);
    if (n < 0) append(s, '-');
    char reversed[10];
    int count = 0;
    do {
        reversed[count++] = char('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    while (count > 0) append(s, uint16_t(reversed[--count]));
}

void appendFraction(FormatState &s, int32_t numerator, int32_t denominator) {
    appendNumber(s, numerator);
    append(s, '/');
    appendNumber(s, denominator);
}

// A fixed denominator d: the numerator is the smallest j whose upper midpoint (2j + 1) / 2d is
// not below f.  Up to the first midpoint the fraction rounds to 0, beyond the last to 1 (which
// the carry test has already shown as the next whole number); neither writes a fraction.  The
// fraction is not reduced ("2/4").  (2j + 1) / 2d is exact for the powers of two and the nearest
// double for tenths.
//
// The midpoints grow with j, so the search may start a little below f * d: every midpoint before
// it lies more than 1/d below f.
void appendFixedFraction(FormatState &s, double f, int32_t d) {
    int32_t j = truncateToInt32(f * double(d)) - 1;
    if (j < 0) j = 0;
    for (; j < d; ++j) {
        if (f <= double(2 * j + 1) / double(2 * d)) {
            if (j > 0) appendFraction(s, j, d);
            return;
        }
    }
}

void appendHundredths(FormatState &s, double f) {
    int32_t n = truncateToInt32((f + kHundredthsHalf) * double(kHundredths));
    if (n >= 1 && n < kHundredths) appendFraction(s, n, kHundredths);
}

struct Fraction {
    int32_t numerator;
    int32_t denominator;
};

// The last convergent of the continued fraction of f whose denominator stays below `limit`.
// The remainders run the Euclidean algorithm on (1, f): each partial quotient is
// a = trunc(xPrev / x), and the remainder xPrev - a * x.  The convergents follow
// h = a * h1 + h2 and k = a * k1 + k2 from h2/k2 = 0/1 and h1/k1 = 1/0; iteration 0 takes the
// whole part of f, which is 0, and gives 0/1.  They are computed in 64 bits: an accepted
// denominator is below 1000, so the only large values belong to rejected partial quotients.
//
// With `extraCandidate`, a search stopped by a denominator of exactly `limit` also weighs
// (trunc(f * limit) - h1) / (limit - k1) and takes it when it is strictly closer to f.
Fraction searchBestFraction(double f, int32_t limit, bool extraCandidate) {
    double xPrev = 1.0;
    double x = f;
    int64_t h2 = 0, h1 = 1, k2 = 1, k1 = 0;
    for (int iteration = 0; iteration < kMaxIterations; ++iteration) {
        int32_t a = 0;
        if (iteration > 0) {
            a = truncateToInt32(xPrev / x);
            double rest = xPrev - double(a) * x;
            xPrev = x;
            x = rest;
        }
        int64_t h = int64_t(a) * h1 + h2;
        int64_t k = int64_t(a) * k1 + k2;
        if (k < 0 || k >= limit || a < 0 || a > kMaxPartialQuotient) {
            Fraction best = {int32_t(h1), int32_t(k1)};
            if (extraCandidate && k == limit) {
                Fraction candidate = {truncateToInt32(f * double(limit)) - best.numerator,
                                      limit - best.denominator};
                double e1 = std::fabs(double(best.numerator) / double(best.denominator) - f);
                double e2 =
                    std::fabs(double(candidate.numerator) / double(candidate.denominator) - f);
                if (e1 > e2) best = candidate;
            }
            return best;
        }
        h2 = h1;
        h1 = h;
        k2 = k1;
        k1 = k;
        if (x <= 0) break;  // the remainder has vanished: h/k is f
    }
    return Fraction{int32_t(h1), int32_t(k1)};
}

// The whole digits of v + t: as many as stand before the decimal point, none below one.
// Returns how many were written.
int32_t appendWholeDigits(FormatState &s, double rounded) {
    int32_t decimalPosition = 0, negative = 0;
    const char *digits = UTecvt(rounded, kWholeDigits, &decimalPosition, &negative);
    int32_t i = 0;
    for (; i < decimalPosition && digits[i] != 0; ++i)
        append(s, uint16_t(static_cast<unsigned char>(digits[i])));
    return i;
}

// The engine's text: the sign, the whole digits of v + t and, unless t carried v to the next
// whole number or v is whole, a blank and the fraction.
void formatByEngineRules(FormatState &s, const FractionCode &code) {
    double v = s.req.value;
    if (v < 0) {  // -0.0 is not below zero and gets no sign
        append(s, '-');
        v = -v;
    }
    const double f = v - std::floor(v);
    const double rounded = v + code.term;
    const int32_t wholeDigits = appendWholeDigits(s, rounded);
    // The rounding term carried v to the next whole number: that number is the whole text.
    if (std::floor(rounded) != std::floor(v) || f == 0) return;
    if (code.kind == FractionKind::Best) {
        const Fraction r = searchBestFraction(f, code.denominator, code.extraCandidate);
        // Nothing within the limit is closer than 0/1: the value shows as its whole number,
        // which is "0" below one.
        if (r.numerator == 0) {
            if (wholeDigits == 0) append(s, '0');
            return;
        }
        append(s, ' ');
        appendFraction(s, r.numerator, r.denominator);
        return;
    }
    // The blank comes before it is known whether a fixed denominator's fraction follows.
    append(s, ' ');
    if (code.kind == FractionKind::Fixed) appendFixedFraction(s, f, code.denominator);
    else appendHundredths(s, f);
}

}  // namespace

void formatFraction(FormatState &s) {
    FractionCode code;
    int32_t at = -1;
    if (!findFraction(s.format, &code, &at)) return;  // no text for a code without a fraction
    if (spreadsheetDisplay(s)) {
        formatFractionAsShown(s, code, at);
        return;
    }
    s.digits.length = 0;
    formatByEngineRules(s, code);
    BoundedOutput o = {s.req.output, s.out, kMaxResultUnits};
    for (int32_t i = 0; i < s.digits.length; ++i) o.put(s.digits.text[i]);
    s.out = o.count;
}

}  // namespace qv
