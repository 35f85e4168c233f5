// Digit generation: one UTecvt call for 255 digits, the percent shift, the choice of layout, the
// noise clean-up and the exponent text leave the digit text and its counts for the token
// interpreter.  For the General format the step also writes the General text, which is the
// whole result when the format has no other token.
#include <cstring>

#include "digit_steps.h"
#include "engine_steps.h"
#include "host/host_services.h"

namespace qv {

namespace {

// A percent format shows the value times 100: two places more before the point.
constexpr int32_t kPercentShift = 2;

// Bits of a double: 52 stored fraction bits, an 11-bit biased exponent.
constexpr int kFractionBits = 52;
constexpr uint64_t kFractionMask = (uint64_t(1) << kFractionBits) - 1;
constexpr uint32_t kExponentMask = 0x7FF;
// A normal double is (2^52 + fraction) * 2^(biased - 1075); a subnormal one fraction * 2^-1074.
constexpr int32_t kExponentBias = 1075;
constexpr int32_t kSubnormalExponent = 1 - kExponentBias;

// The digits up to the last one that is not "0", looked for from `end` down: past the value's
// exact digits there are only padding "0"s.  Integers may end in many "0"s, so blocks of 32 are
// passed over first, four 64-bit words at a time.
int32_t countSignificant(const char *digits, int32_t end) {
    constexpr uint64_t kEightZeros = 0x3030303030303030ull;
    constexpr int32_t kWord = int32_t(sizeof(uint64_t));
    constexpr int32_t kBlock = 4 * kWord;
    int32_t n = end;
    while (n >= kBlock) {
        uint64_t differs = 0;
        for (int32_t k = 0; k < kBlock; k += kWord) {
            uint64_t word;
            std::memcpy(&word, digits + n - kBlock + k, sizeof word);
            differs |= word ^ kEightZeros;
        }
        if (differs != 0) break;
        n -= kBlock;
    }
    while (n >= kWord) {
        uint64_t word;
        std::memcpy(&word, digits + n - kWord, sizeof word);
        if (word != kEightZeros) break;
        n -= kWord;
    }
    while (n > 0 && digits[n - 1] == '0') --n;
    return n;
}

bool useScientific(uint32_t flags, int32_t decimalPosition) {
    if (flags & FMT_FLAG_SCIENTIFIC) return true;
    return (flags & FMT_FLAG_GENERAL) &&
           (decimalPosition > kGeneralFixedRange || decimalPosition < -kGeneralFixedRange);
}

}  // namespace

// A date or time format shows the calendar and clock fields; only digit placeholders (flagged
// as digits), a General or exponent token (flagged too), and the number-text and digit-mask
// tokens read the digits.  Without them the digits of the value are never looked at.
bool readsDigitText(const FMTCompiledFormat &f) {
    constexpr uint32_t kDigitFlags = FMT_FLAG_GENERAL | FMT_FLAG_SCIENTIFIC | FMT_FLAG_DIGITS;
    if (!(f.flags & FMT_FLAG_DATE_TIME) || (f.flags & kDigitFlags)) return true;
    for (int32_t i = 0; i < f.tokenCount; ++i) {
        const uint32_t word = f.tokens[i];
        if (word == (FMT_TOKEN_CODED | FMT_TOKEN_NUMBER_TEXT) ||
            word == (FMT_TOKEN_CODED | FMT_TOKEN_MASK_DIGITS))
            return true;
    }
    return false;
}

// Where the value's decimal digits must end.  A nonzero double is an odd integer m times 2^e;
// for e < 0 that is m * 5^-e / 10^-e, so its exact decimal expansion stops at the -e-th place
// after the point, and for e >= 0 it is an integer.  Counted from the first digit (the point
// lies decimalPosition digits after it) that is decimalPosition + max(-e, 0) digits, so every
// generated digit from there on is a padding "0": the exact digits are all there when there are
// at most 255 of them, and the bound is past 255 when there are more.
int32_t exactDigitBound(double value, int32_t decimalPosition) {
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    uint64_t mantissa = bits & kFractionMask;
    const int32_t biased = int32_t((bits >> kFractionBits) & kExponentMask);
    int32_t exponent = kSubnormalExponent;
    if (biased != 0) {
        mantissa |= uint64_t(1) << kFractionBits;
        exponent = biased - kExponentBias;
    }
    if (mantissa == 0) return 0;
    exponent += __builtin_ctzll(mantissa);  // make m odd
    const int32_t bound = decimalPosition + (exponent < 0 ? -exponent : 0);
    if (bound < 0) return 0;
    return bound < kGeneratedDigits ? bound : kGeneratedDigits;
}

// The digits up to the last one that is not "0".  A value with a fraction is m * 5^k / 10^k
// for an odd m and k = -e > 0; m * 5^k is odd and a multiple of 5, so its last digit is a "5":
// when all exact digits were generated, the last of them is the last significant one and
// nothing needs to be looked at.  Integers may end in "0"s; they are counted off.
int32_t significantDigits(double value, const char *digits, int32_t decimalPosition) {
    const int32_t bound = exactDigitBound(value, decimalPosition);
    if (bound > decimalPosition && bound < kGeneratedDigits) return bound;
    return countSignificant(digits, bound);
}

namespace {

// The General text is the whole result when General is the only token.  Otherwise the General
// token prints it where it stands; the counts of the digit text stay as they were.
bool finishGeneral(FormatState &s, int32_t written, int32_t *result) {
    if (s.format.tokenCount < 2) {
        *result = written;
        return true;
    }
    int32_t n = written < kDigitTextMaxLength ? written : kDigitTextMaxLength;
    std::memcpy(s.digits.text, s.req.output, sizeof(uint16_t) * size_t(n));
    s.digits.text[n] = 0;
    s.digits.length = n;
    return false;
}

// Digit generation under the spreadsheet's display: the value rounded to 15 significant digits
// and, in fixed layout, then to its fraction placeholders, so that the placeholders show the
// digits of the rounded value (a "#" shows nothing for a trailing "0").  The rounding takes the
// place of the noise clean-up: what the double holds beyond the 15th digit is never read.
bool generateShownDigits(FormatState &s, const GeneratedDigits &g, int32_t *result) {
    const uint32_t flags = s.format.flags;
    ShownDigits d = shownDigits(g.digits, g.decimalPosition);
    if ((flags & FMT_FLAG_PERCENT) && s.req.value != 0.0) d.decimalPosition += kPercentShift;
    const bool general = (flags & FMT_FLAG_GENERAL) != 0;
    if (general && s.format.tokenCount < 2) {
        // The General text is the whole result: no token reads the digit text.
        fetchIntlSettings(s);
        *result = writeSheetGeneralText(s, d);
        return true;
    }
    if (useScientific(flags, d.decimalPosition)) {
        if (!general) {
            // The mantissa, rounded to the fraction placeholders after the point the grouping
            // puts; a carry gives "1", whose layout raises the exponent.
            const int32_t exponent = s.req.value != 0.0 ? d.decimalPosition - 1 : 0;
            const int32_t point = scientificShift(exponent, s.format.intPlaceholders) + 1;
            roundShownDigits(d, point + s.format.fracPlaceholders);
        }
        if (!layOutShownScientific(s, d)) layOutScientific(s, d.generated());
    } else {
        if (!general) roundShownDigits(d, d.decimalPosition + s.format.fracPlaceholders);
        if (!layOutShownFixed(s, d)) layOutFixed(s, d.generated());
    }
    appendExponentText(s);
    fetchIntlSettings(s);
    if (!general) return false;
    return finishGeneral(s, writeSheetGeneralText(s, d), result);
}

}  // namespace

bool generateDigits(FormatState &s, int32_t *result) {
    const uint32_t flags = s.format.flags;
    if (!s.facts.readsDigits) {
        // The digit text stays empty, as it was on entry; the settings are fetched all the same.
        fetchIntlSettings(s);
        return false;
    }
    GeneratedDigits g;
    int32_t negative = 0;
    g.digits = UTecvt(s.req.value, kGeneratedDigits, &g.decimalPosition, &negative);
    s.digits.negative = negative;
    if (spreadsheetDisplay(s)) return generateShownDigits(s, g, result);
    g.significant =
        significantDigits(s.req.value, g.digits, g.decimalPosition);
    if ((flags & FMT_FLAG_PERCENT) && s.req.value != 0.0) g.decimalPosition += kPercentShift;
    if ((flags & FMT_FLAG_GENERAL) && s.format.tokenCount < 2 &&
        writeGeneralFromDigits(s, g, result))
        return true;

    if (useScientific(flags, g.decimalPosition)) {
        if (!layOutScientificClean(s, g)) {
            layOutScientific(s, g);
            cleanNoise(s.digits, scientificGroup(s.format.intPlaceholders));
        }
    } else if (!layOutFixedClean(s, g)) {
        layOutFixed(s, g);
        cleanNoise(s.digits, kFixedLayout);
    }
    appendExponentText(s);
    fetchIntlSettings(s);

    if (!(flags & FMT_FLAG_GENERAL)) return false;
    return finishGeneral(s, writeGeneralText(s), result);
}

}  // namespace qv