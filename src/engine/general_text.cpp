// The General text: the digit text with the locale's decimal separator, a minus sign in front,
// and, when the cleaned fraction is longer than five digits, the fraction rounded half up to five
// decimals (two in scientific form).
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "core/bounded_output.h"
#include "digit_steps.h"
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

// The n units of the digit text at `from` to `to`, each point replaced by the separator.  Whole
// blocks of eight go at once and the last block overlaps the one before it, so that nothing is
// written past the n units; a text of fewer than eight units goes unit by unit.
void copyWithSeparator(uint16_t *to, const uint16_t *from, int32_t n, uint16_t separator) {
#ifdef __SSE2__
    constexpr int32_t kBlock = 8;
    if (n >= kBlock) {
        const __m128i point = _mm_set1_epi16('.');
        const __m128i sep = _mm_set1_epi16(short(separator));
        auto block = [&](int32_t at) {
            const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i *>(from + at));
            const __m128i isPoint = _mm_cmpeq_epi16(units, point);
            const __m128i out =
                _mm_or_si128(_mm_and_si128(isPoint, sep), _mm_andnot_si128(isPoint, units));
            _mm_storeu_si128(reinterpret_cast<__m128i *>(to + at), out);
        };
        for (int32_t i = 0; i + kBlock <= n; i += kBlock) block(i);
        if (n % kBlock != 0) block(n - kBlock);
        return;
    }
#endif
    for (int32_t i = 0; i < n; ++i) to[i] = from[i] == '.' ? separator : from[i];
}

}  // namespace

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
        copyWithSeparator(o.units + o.count, t, d.length, separator);
        o.count += uint32_t(d.length);
    } else {
        for (int32_t i = 0; i < d.length; ++i) o.put(t[i] == '.' ? separator : t[i]);
    }
    o.terminate();
    return int32_t(o.count);
}

}  // namespace qv
