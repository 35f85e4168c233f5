// The General text as a spreadsheet shows it in a column of the standard width: without its
// sign the text has at most 11 characters.  Two forms compete: the fixed form, rounded to the
// decimals that fit beside the integer part (it cannot be used once the integer part alone
// needs more than 11 digits), and the scientific form, its mantissa rounded to at most five
// decimals.  The one that shows more significant digits of the value wins, the fixed form on a
// tie; each drops its trailing fraction zeros and a bare point.  So 2/3 is "0.666666667", 123456789012
// "1.23457E+11", 1.2E-09 "1.2E-09" and 0.000000001 "0.000000001".
#include "core/bounded_output.h"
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
    ShownDigits fixed = shown;
    roundShownDigits(fixed, dp + (decimals > 0 ? decimals : 0));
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
