// The digits of the spreadsheet's display: a spreadsheet keeps 15 significant digits of a
// number, so the value is rounded to them once, before any layout, and what the double holds
// beyond them (its representation noise among it) is never looked at.  Rounding to the
// fraction placeholders and to the width of General starts from these digits.
//
// The digits change from value to value, so the steps that pass over "0"s work on 16 digits at
// once instead of looping over them: a branch per digit would be mispredicted on most values.
#include <cstring>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "digit_steps.h"
#include "host/host_services.h"

namespace qv {

namespace {

constexpr int32_t kBlock = 16;

// The digits up to the last one that is not "0" among the first 16.
int32_t lastSignificant(const char *digits) {
#ifdef __SSE2__
    const __m128i block = _mm_load_si128(reinterpret_cast<const __m128i *>(digits));
    const uint32_t zeros = uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(block, _mm_set1_epi8('0'))));
    const uint32_t digitsSet = ~zeros & 0xFFFFu;
    return digitsSet ? 32 - __builtin_clz(digitsSet) : 0;
#else
    int32_t k = kBlock;
    while (k > 0 && digits[k - 1] == '0') --k;
    return k;
#endif
}

// Digits from `from` on become "0" (among the first 16; the rest of the room is "0" already).
void zeroFrom(char *digits, int32_t from) {
#ifdef __SSE2__
    const __m128i index = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    const __m128i kept = _mm_cmpgt_epi8(_mm_set1_epi8(char(from)), index);
    __m128i *block = reinterpret_cast<__m128i *>(digits);
    const __m128i zeros = _mm_set1_epi8('0');
    _mm_store_si128(block, _mm_or_si128(_mm_and_si128(kept, _mm_load_si128(block)),
                                        _mm_andnot_si128(kept, zeros)));
#else
    for (int32_t k = from; k < kBlock; ++k) digits[k] = '0';
#endif
}

}  // namespace

ShownDigits shownDigits(const char *generated, int32_t decimalPosition) {
    ShownDigits d;
    // UTecvt's digits are many more than these, so the deciding 16th digit is one of them.
    std::memcpy(d.digits, generated, kBlock);
    std::memset(d.digits + kBlock, '0', kShownDigitRoom - kBlock);
    d.significant = kBlock;
    d.decimalPosition = decimalPosition;
    roundShownDigits(d, kShownSignificantDigits);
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
}

}  // namespace qv
