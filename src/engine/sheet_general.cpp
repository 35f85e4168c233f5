// The General text as a spreadsheet shows it in a column of the standard width: without its
// sign the text has at most 11 characters.  Two forms compete: the fixed form, rounded to the
// decimals that fit beside the integer part (it cannot be used once the integer part alone
// needs more than 11 digits), and the scientific form, its mantissa rounded to at most five
// decimals.  The one that shows more significant digits of the value wins, the fixed form on a
// tie; each drops its trailing fraction zeros and a bare point.  So 2/3 is "0.666666667",
// 123456789012 "1.23457E+11", 1.2E-09 "1.2E-09" and 0.000000001 "0.000000001".
#include <cstring>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "core/bounded_output.h"
#include "digit_masks.h"
#include "digit_steps.h"

namespace qv {

namespace {

constexpr int32_t kGeneralWidth = 11;
constexpr int32_t kMantissaDecimals = 5;
constexpr int32_t kHundreds = 100;

char digitOf(const ShownDigits &d, int32_t i) { return i < d.significant ? d.digits[i] : '0'; }

// Units that any General text of a value with this decimal position can take: the sign, "0."
// and the "0"s after the point below 1, the 15 significant digits, and the scientific form's
// separator and exponent text.
constexpr uint32_t kGeneralRoomBeyondZeros = 1 + 2 + kShownSignificantDigits + 8;

template <typename Output>
void putFixed(Output &o, const ShownDigits &d, uint16_t separator) {
    const int32_t dp = d.decimalPosition;
    if (dp > 0) {
        for (int32_t i = 0; i < dp; ++i) o.put(uint8_t(digitOf(d, i)));
        if (d.significant <= dp) return;
        o.put(separator);
        for (int32_t i = dp; i < d.significant; ++i) o.put(uint8_t(d.digits[i]));
        return;
    }
    o.put('0');
    o.put(separator);
    for (int32_t i = dp; i < 0; ++i) o.put('0');
    for (int32_t i = 0; i < d.significant; ++i) o.put(uint8_t(d.digits[i]));
}

#ifdef __SSE2__
// The first n (1 to 16) bytes at `bytes`, each widened to a unit, written at `to` and nothing
// after them: eight units or more go as two blocks of eight, the second overlapping the first,
// four to seven as two blocks of four, fewer one by one.
void putWidened(uint16_t *to, const char *bytes, int32_t n) {
    const __m128i zero = _mm_setzero_si128();
    if (n >= 8) {
        auto eight = [&](int32_t at) {
            const __m128i units = _mm_unpacklo_epi8(
                _mm_loadl_epi64(reinterpret_cast<const __m128i *>(bytes + at)), zero);
            _mm_storeu_si128(reinterpret_cast<__m128i *>(to + at), units);
        };
        eight(0);
        eight(n - 8);
    } else if (n >= 4) {
        auto four = [&](int32_t at) {
            int32_t word;
            std::memcpy(&word, bytes + at, sizeof word);
            const __m128i units = _mm_unpacklo_epi8(_mm_cvtsi32_si128(word), zero);
            _mm_storel_epi64(reinterpret_cast<__m128i *>(to + at), units);
        };
        four(0);
        four(n - 4);
    } else {
        for (int32_t i = 0; i < n; ++i) to[i] = uint8_t(bytes[i]);
    }
}

// The fixed form of a text that fits, from 1 on, made at once from the 16 digits: the digits
// before the point as they stand and those after it one place on; the separator goes in the gap
// after the units are written.  The integer part has at most 11 digits and the text at most 15
// digits besides the separator, so the text is among the first 16 bytes.  Below 1 the "0"s after
// the point go unit by unit.
void putFixed(UncheckedOutput &o, const ShownDigits &d, uint16_t separator) {
    const int32_t dp = d.decimalPosition;
    if (dp <= 0) return putFixed<UncheckedOutput>(o, d, separator);
    const __m128i digits = _mm_load_si128(reinterpret_cast<const __m128i *>(d.digits));
    const __m128i before = firstLanes(dp);
    alignas(16) char text[16];
    _mm_store_si128(reinterpret_cast<__m128i *>(text),
                    _mm_or_si128(_mm_and_si128(before, digits),
                                 _mm_andnot_si128(before, _mm_slli_si128(digits, 1))));
    uint16_t *units = o.units + o.count;
    if (d.significant <= dp) {
        // No fraction digits: the integer part alone ("0"s past the digits kept).
        putWidened(units, text, dp);
        o.count += uint32_t(dp);
        return;
    }
    const int32_t n = d.significant + 1;
    putWidened(units, text, n);
    units[dp] = separator;
    o.count += uint32_t(n);
}
#endif

// "E", the sign and at least two exponent digits.
template <typename Output>
void putScientific(Output &o, const ShownDigits &d, uint16_t separator) {
    o.put(uint8_t(d.digits[0]));
    if (d.significant > 1) {
        o.put(separator);
        for (int32_t i = 1; i < d.significant; ++i) o.put(uint8_t(d.digits[i]));
    }
    int32_t exponent = d.decimalPosition - 1;
    o.put('E');
    o.put(exponent < 0 ? '-' : '+');
    if (exponent < 0) exponent = -exponent;
    if (exponent >= kHundreds) o.put(uint16_t('0' + exponent / kHundreds));
    o.put(uint16_t('0' + exponent / 10 % 10));
    o.put(uint16_t('0' + exponent % 10));
}

template <typename Output>
int32_t writeGeneral(FormatState &s, const ShownDigits &shown, Output o) {
    const uint16_t separator = uint8_t(s.settings.decimalSep);
    if (shown.significant == 0) {
        o.put('0');
        o.terminate();
        return int32_t(o.count);
    }
    if (s.digits.negative) o.put('-');

    // The decimals that fit beside the integer part and the point ("0." below 1).  A value that
    // rounds up to the next power of ten may then need a digit more than the width has.
    const int32_t dp = shown.decimalPosition;
    const int32_t decimals = dp > 0 ? kGeneralWidth - 1 - dp : kGeneralWidth - 2;
    const int32_t fixedKeeps = dp + (decimals > 0 ? decimals : 0);
    // Most values fit as they stand: the digits are not copied to be rounded then.
    ShownDigits rounded;
    const ShownDigits *fixedDigits = &shown;
    if (fixedKeeps < shown.significant) {
        rounded = shown;
        roundShownDigits(rounded, fixedKeeps);
        fixedDigits = &rounded;
    }
    const ShownDigits &fixed = *fixedDigits;
    const bool fixedFits = fixed.decimalPosition <= kGeneralWidth;

    // The digits of the value each form shows.  A rounding that carried into a new first digit
    // shows none of them: 5E-10 would be "0.000000001", twice the value, so "5E-10" wins.
    const int32_t fixedShows = fixed.decimalPosition == dp ? fixed.significant : 0;
    // A fixed form rounded to nothing at all ("0.") is no text of a value that is not 0; the
    // scientific form then shows it even when its own rounding carried (9.999996E-20 is 1E-19).
    const bool fixedUsable = fixedFits && fixed.significant > 0;
    // The scientific form shows at most its mantissa's digits and never more than the value
    // has, so a fixed form that shows as many wins without the scientific one being made.
    const int32_t mostScientific = 1 + kMantissaDecimals < shown.significant
                                       ? 1 + kMantissaDecimals
                                       : shown.significant;
    if (fixedUsable && fixedShows >= mostScientific) {
        putFixed(o, fixed, separator);
        o.terminate();
        return int32_t(o.count);
    }
    ShownDigits scientific = shown;
    roundShownDigits(scientific, 1 + kMantissaDecimals);
    const int32_t scientificShows =
        scientific.decimalPosition == dp ? scientific.significant : 0;
    if (fixedUsable && fixedShows >= scientificShows)
        putFixed(o, fixed, separator);
    else
        putScientific(o, scientific, separator);
    o.terminate();
    return int32_t(o.count);
}

}  // namespace

int32_t writeSheetGeneralText(FormatState &s, const ShownDigits &shown) {
    const int32_t dp = shown.decimalPosition;
    const uint64_t longest = kGeneralRoomBeyondZeros + uint64_t(dp < 0 ? -int64_t(dp) : 0);
    if (s.req.capacity >= longest) return writeGeneral(s, shown, UncheckedOutput{s.req.output, 0});
    // Units past the capacity are dropped; the terminator goes after the last one kept.
    return writeGeneral(s, shown, BoundedOutput{s.req.output, 0, s.req.capacity});
}

}  // namespace qv
