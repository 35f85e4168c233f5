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

// The digits up to the last one that is not "0".  The 255 digits of a typical value are mostly
// padding, so blocks of 32 "0"s are passed over first, four 64-bit words at a time.
int32_t countSignificant(const char *digits) {
    constexpr uint64_t kEightZeros = 0x3030303030303030ull;
    constexpr int32_t kWord = int32_t(sizeof(uint64_t));
    constexpr int32_t kBlock = 4 * kWord;
    int32_t n = kGeneratedDigits;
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

bool generateDigits(FormatState &s, int32_t *result) {
    const uint32_t flags = s.format.flags;
    GeneratedDigits g;
    int32_t negative = 0;
    g.digits = UTecvt(s.req.value, kGeneratedDigits, &g.decimalPosition, &negative);
    g.significant = countSignificant(g.digits);
    s.digits.negative = negative;
    if ((flags & FMT_FLAG_PERCENT) && s.req.value != 0.0) g.decimalPosition += kPercentShift;

    if (useScientific(flags, g.decimalPosition))
        layOutScientific(s, g);
    else
        layOutFixed(s, g);
    cleanNoise(s);
    appendExponentText(s);
    fetchIntlSettings(s);

    if (!(flags & FMT_FLAG_GENERAL)) return false;
    const int32_t written = writeGeneralText(s);
    if (s.format.tokenCount < 2) {
        *result = written;
        return true;
    }
    // The General token prints the General text where it stands; the counts of the digit text
    // stay as they were.
    int32_t n = written < kDigitTextMaxLength ? written : kDigitTextMaxLength;
    std::memcpy(s.digits.text, s.req.output, sizeof(uint16_t) * size_t(n));
    s.digits.text[n] = 0;
    s.digits.length = n;
    return false;
}

}  // namespace qv
