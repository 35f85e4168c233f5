// The General text: the digit text with the locale's decimal separator, a minus sign in front,
// and, when the cleaned fraction is longer than five digits, the fraction rounded half up to five
// decimals (two in scientific form).
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "core/bounded_output.h"
#include "digit_steps.h"
#include "engine_steps.h"
#include "text/digit_string.h"

namespace qv {

namespace {

constexpr int32_t kNoRoundingDigits = 5;  // fractions this long or shorter are shown whole
constexpr int32_t kFixedDecimals = 5;
constexpr int32_t kScientificDecimals = 2;

// The integer digits, raised by one when the rounded fraction carried out of its first digit:
// the last digit that is not a "9" goes up and the "9"s after it become "0"; when all are "9"s a
// "1" comes in front.
void putIntegerPart(BoundedOutput &o, const uint16_t *t, int32_t point, bool carry) {
    int32_t raised = point;  // index of the digit that goes up; none without a carry
    if (carry) {
        raised = point - 1;
        while (raised >= 0 && t[raised] == '9') --raised;
        if (raised < 0) o.put('1');
    }
    for (int32_t i = 0; i < point; ++i) {
        if (i < raised) o.put(t[i]);
        else if (i == raised) o.put(uint16_t(t[i] + 1));
        else o.put('0');
    }
}

// The n units of the digit text at `from` to `to`, as they stand.  Whole blocks of eight go at
// once and the last block overlaps the one before it, so that nothing is written past the n
// units; four to seven units go as two blocks of four, fewer unit by unit.
void copyUnits(uint16_t *to, const uint16_t *from, int32_t n) {
#ifdef __SSE2__
    constexpr int32_t kBlock = 8;
    constexpr int32_t kHalfBlock = 4;
    if (n >= kBlock) {
        auto block = [&](int32_t at) {
            _mm_storeu_si128(reinterpret_cast<__m128i *>(to + at),
                             _mm_loadu_si128(reinterpret_cast<const __m128i *>(from + at)));
        };
        for (int32_t i = 0; i + kBlock <= n; i += kBlock) block(i);
        if (n % kBlock != 0) block(n - kBlock);
        return;
    }
    if (n >= kHalfBlock) {
        auto half = [&](int32_t at) {
            _mm_storel_epi64(reinterpret_cast<__m128i *>(to + at),
                             _mm_loadl_epi64(reinterpret_cast<const __m128i *>(from + at)));
        };
        half(0);
        half(n - kHalfBlock);
        return;
    }
#endif
    for (int32_t i = 0; i < n; ++i) to[i] = from[i];
}

}  // namespace

bool writeGeneralFromDigits(FormatState &s, const GeneratedDigits &g, int32_t *written) {
    const int32_t point = g.decimalPosition;
    // Integer digits among the generated ones and the fraction's last significant digit before
    // the trim's start, as for the one-pass fixed layout; room for the longest text.
    if ((s.format.flags & FMT_FLAG_SCIENTIFIC) || point <= 0 || point > kGeneralFixedRange ||
        g.significant > kTrimStart)
        return false;
    if (s.req.capacity < uint32_t(1 + point + 1 + kFixedDecimals)) return false;
    const char *fraction = g.digits + point;
    const int32_t length = g.significant > point ? g.significant - point : 0;
    int32_t kept;
    bool roundUp;
    if (!cleanGeneratedFraction(fraction, length, &kept, &roundUp)) return false;

    // The decimals shown: the cleaned fraction, or its first five rounded half up by the sixth
    // (a run of "9"s may have raised the last digit kept).  Rounding cannot carry out of the
    // five: that takes a fraction 0.99999..., whose clean-up carries into the integer part and
    // was refused above.
    char shown[kFixedDecimals + 2];
    int32_t decimals = kept;
    if (kept > kNoRoundingDigits) {
        char cleaned[kFixedDecimals + 2];
        for (int32_t i = 0; i <= kFixedDecimals; ++i) cleaned[i] = fraction[i];
        cleaned[kFixedDecimals + 1] = 0;
        if (roundUp && kept - 1 <= kFixedDecimals) ++cleaned[kept - 1];
        if (roundCopy(shown, cleaned, kFixedDecimals) != 0) return false;
        decimals = kFixedDecimals;
    } else {
        for (int32_t i = 0; i < kept; ++i) shown[i] = fraction[i];
        if (kept > 0 && roundUp) ++shown[kept - 1];
    }

    fetchIntlSettings(s);
    uint16_t *o = s.req.output;
    uint32_t n = 0;
    o[n] = '-';
    n += s.digits.negative != 0 ? 1 : 0;
    for (int32_t i = 0; i < point; ++i) o[n++] = uint8_t(g.digits[i]);
    if (decimals > 0) {
        o[n++] = uint8_t(s.settings.decimalSep);
        for (int32_t i = 0; i < decimals; ++i) o[n++] = uint8_t(shown[i]);
    }
    o[n] = 0;
    *written = int32_t(n);
    return true;
}

int32_t writeGeneralText(FormatState &s) {
    const DigitState &d = s.digits;
    const uint16_t *t = d.text;
    const uint16_t separator = uint8_t(s.settings.decimalSep);
    // Units past the capacity are dropped; the terminator goes after the last one kept.
    BoundedOutput o = {s.req.output, 0, s.req.capacity};

    if (d.negative) o.put('-');
    if (d.fracDigitCount > kNoRoundingDigits) {
        const bool scientific = d.expValue != 0 || (s.format.flags & FMT_FLAG_SCIENTIFIC);
        const int32_t decimals = scientific ? kScientificDecimals : kFixedDecimals;
        uint16_t fraction[kFixedDecimals + 1];
        // The fraction has more digits than are kept, so the deciding digit is one of them.
        const bool carry = roundCopy(fraction, t + d.fracStart, decimals) != 0;
        putIntegerPart(o, t, d.intDigitCount, carry);
        if (!carry) {
            o.put(separator);
            for (int32_t i = 0; i < decimals; ++i) o.put(fraction[i]);
        }
        if (scientific)
            for (int32_t i = d.fracStart + d.fracDigitCount; i < d.length; ++i) o.put(t[i]);
    } else if (o.fits(uint32_t(d.length))) {
        // The point, when there is one, stands after the integer digits.
        uint16_t *units = o.units + o.count;
        copyUnits(units, t, d.length);
        const int32_t point = d.intDigitCount;
        if (point < d.length && t[point] == '.') units[point] = separator;
        o.count += uint32_t(d.length);
    } else {
        for (int32_t i = 0; i < d.length; ++i) o.put(t[i] == '.' ? separator : t[i]);
    }
    o.terminate();
    return int32_t(o.count);
}

}  // namespace qv
