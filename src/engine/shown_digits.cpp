// The digits of the spreadsheet's display: a spreadsheet keeps 15 significant digits of a
// number, so the value is rounded to them once, before any layout, and what the double holds
// beyond them (its representation noise among it) is never looked at.  Rounding to the
// fraction placeholders and to the width of General starts from these digits.
//
// The digits change from value to value, so the steps that pass over "0"s and "9"s work on 16
// digits at once instead of looping over them: a branch per digit would be mispredicted on most
// values.
#include <cstring>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "digit_masks.h"
#include "digit_steps.h"
#include "host/host_services.h"

namespace qv {

namespace {

constexpr int32_t kBlock = 16;

#ifdef __SSE2__
// Which of the 16 digits of `block` equal `digit`, one bit each.
uint32_t digitsEqual(__m128i block, char digit) {
    return uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(block, _mm_set1_epi8(digit))));
}

// The rounding of roundShownDigits on the first 16 digits, held in `block` (the room after them
// is "0" already), `keep` of them (below 16) kept and rounded up when `up`.  Where a carry stops
// is read off the mask of "9"s of the block, so the digits are read and written once, with no
// branch per digit.  Every digit has the bits of "0" set, so "0" or-ed into the bytes a mask
// cleared makes them "0".
[[gnu::always_inline]] inline void roundBlock(ShownDigits &d, __m128i block, int32_t keep,
                                              bool up) {
    const __m128i zeros = _mm_set1_epi8('0');
    const __m128i keptMask = firstLanes(keep > 0 ? keep : 0);
    const uint32_t kept = uint32_t(_mm_movemask_epi8(keptMask));
    __m128i *digits = reinterpret_cast<__m128i *>(d.digits);
    if (!up) {
        const uint32_t significant = ~digitsEqual(block, '0') & kept;
        d.significant = significant ? 32 - __builtin_clz(significant) : 0;
        if (significant == 0) d.decimalPosition = 0;
        _mm_store_si128(digits, _mm_or_si128(_mm_and_si128(block, keptMask), zeros));
        return;
    }
    const uint32_t raisable = ~digitsEqual(block, '9') & kept;
    if (raisable == 0) {
        // Carried out of the first digit (or the first digit decided): "1", one place up.
        d.significant = 1;
        ++d.decimalPosition;
        _mm_store_si128(digits, _mm_or_si128(_mm_srli_si128(_mm_set1_epi8(1), 15), zeros));
        return;
    }
    // The last kept digit that is not "9" goes up and the "9"s after it become "0": the mask of
    // the digits up to it less that of the digits before it is -1 there alone.
    const int32_t raised = 31 - __builtin_clz(raisable);
    const __m128i upToMask = firstLanes(raised + 1);
    const __m128i beforeMask = _mm_srli_si128(upToMask, 1);
    const __m128i cleared = _mm_or_si128(_mm_and_si128(block, upToMask), zeros);
    d.significant = raised + 1;
    _mm_store_si128(digits, _mm_add_epi8(_mm_sub_epi8(cleared, upToMask), beforeMask));
}
#else
// The digits up to the last one that is not "0" among the first 16.
int32_t lastSignificant(const char *digits) {
    int32_t k = kBlock;
    while (k > 0 && digits[k - 1] == '0') --k;
    return k;
}

// Digits from `from` on become "0" (among the first 16; the rest of the room is "0" already).
void zeroFrom(char *digits, int32_t from) {
    for (int32_t k = from; k < kBlock; ++k) digits[k] = '0';
}
#endif

}  // namespace

ShownDigits shownDigits(const char *generated, int32_t decimalPosition) {
    ShownDigits d;
    d.decimalPosition = decimalPosition;
    // UTecvt's digits are many more than these, so the deciding 16th digit is one of them.
#ifdef __SSE2__
    _mm_store_si128(reinterpret_cast<__m128i *>(d.digits + kBlock), _mm_set1_epi8('0'));
    roundBlock(d, _mm_loadu_si128(reinterpret_cast<const __m128i *>(generated)),
               kShownSignificantDigits, generated[kShownSignificantDigits] >= '5');
#else
    std::memcpy(d.digits, generated, kBlock);
    std::memset(d.digits + kBlock, '0', kShownDigitRoom - kBlock);
    d.significant = kBlock;
    roundShownDigits(d, kShownSignificantDigits);
#endif
    return d;
}

ShownDigits shownDigitsOf(double value) {
    int32_t decimalPosition = 0, negative = 0;
    const char *generated = UTecvt(value, kGeneratedDigits, &decimalPosition, &negative);
    return shownDigits(generated, decimalPosition);
}

void roundShownDigits(ShownDigits &d, int32_t keep) {
    if (keep >= d.significant) return;
    char *digits = d.digits;
    const bool up = keep >= 0 && digits[keep] >= '5';
#ifdef __SSE2__
    roundBlock(d, _mm_load_si128(reinterpret_cast<const __m128i *>(digits)), keep, up);
#else
    const int32_t kept = keep > 0 ? keep : 0;
    zeroFrom(digits, kept);
    if (up) {
        int32_t k = kept - 1;
        while (k >= 0 && digits[k] == '9') digits[k--] = '0';
        if (k >= 0) {
            ++digits[k];
        } else {
            // Carried out of the first digit (or the first digit decided): "1", one place up.
            digits[0] = '1';
            ++d.decimalPosition;
        }
    }
    d.significant = lastSignificant(digits);
    if (d.significant == 0) d.decimalPosition = 0;
#endif
}

}  // namespace qv
