// Layout and noise clean-up in one pass, fixed or scientific, for the values that need neither
// bound of the digit text: the common case of every format.
//
// The layout would copy the value's exact digits (a few dozen for a typical amount: 0.1 has 55)
// and the clean-up would then cut most of them off again at the first run of four "0"s or "9"s.
// Everything the two steps decide follows from the generated digits and three numbers: where
// the point goes, how many fraction digits the exact expansion has (its last significant digit
// is known, see exactDigitBound) and the fraction-placeholder count.  So the fraction is read
// where UTecvt left it, the noise run is looked for there, and only the digits that stay are
// written.  Units after the terminator are left as they happen to be; nothing reads them.
#include <cstring>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "digit_steps.h"

namespace qv {

namespace {

// The fraction of the fixed layout, before the clean-up: `zeros` "0"s (a value below 0.1 has
// them after the point), then the generated digits up to the last significant one, then the
// "0"s of the padding up to the placeholder count.
struct FixedFraction {
    const char *digits;  // fraction digit k (zeros <= k < significant) is digits[k]
    int32_t zeros;
    int32_t significant;  // fraction digits up to the last one that is not "0"
    int32_t length;       // with the padding

    char at(int32_t k) const { return k >= zeros && k < significant ? digits[k] : '0'; }
};

// The same fraction where it stands in the generated digits as a whole: a value of one or more
// whose fraction and padding end within them (UTecvt pads its digits with "0"s itself).
struct GeneratedFraction {
    const char *digits;
    int32_t length;

    char at(int32_t k) const { return digits[k]; }
};

bool isNoiseDigit(char c) { return c == '0' || c == '9'; }

// The index of the first run of kNoiseRun or more equal "0"s or "9"s that starts at the second
// fraction digit or later (a run through the first digit counts from the second one); -1 when
// there is none.  Shorter runs are stepped over whole, as cleanNoise does; a run is followed
// only until it is long enough.
template <typename Fraction>
inline int32_t findNoiseRun(const Fraction &f) {
    int32_t k = 1;
    while (k + kNoiseRun <= f.length) {
        const char c = f.at(k);
        if (!isNoiseDigit(c)) {
            ++k;
            continue;
        }
        int32_t j = k + 1;
        while (j < k + kNoiseRun && f.at(j) == c) ++j;
        if (j == k + kNoiseRun) return k;
        k = j;
    }
    return -1;
}

// The high bit of each byte of `word` that equals the byte repeated in `of`, and no other bit.
inline uint64_t bytesEqual(uint64_t word, uint64_t of) {
    constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full;
    constexpr uint64_t kHigh = 0x8080808080808080ull;
    const uint64_t x = word ^ of;  // bytes of 0 where equal
    return ~(((x & kLow7) + kLow7) | x) & kHigh;
}

// Of such a mask, the bytes where the next kNoiseRun - 1 bytes are marked too.
inline uint64_t runStarts(uint64_t marked) {
    const uint64_t pairs = marked & (marked >> 8);  // this byte and the next
    return pairs & (pairs >> 16);
}
static_assert(kNoiseRun == 4, "runStarts looks at four bytes");

// The same for a mask of one bit a digit: the bits where the next kNoiseRun - 1 bits are set.
inline uint32_t runStartBits(uint32_t marked) {
    const uint32_t pairs = marked & (marked >> 1);
    return pairs & (pairs >> 2);
}

// The same search over digits that stand in a row, eight at a time: the first index k from 1
// on where four equal "0"s or "9"s begin is the first run start that the digit-by-digit search
// reaches (the digit before a first such k is never the same noise digit).  Digit i of a word
// is its byte i (both targets are little-endian); a word holds the runs that start at its bytes
// 0 to 4, so the words overlap by three digits.
inline int32_t findNoiseRun(const GeneratedFraction &f) {
    constexpr int32_t kWordDigits = int32_t(sizeof(uint64_t));
    constexpr int32_t kStartsPerWord = kWordDigits - kNoiseRun + 1;
    constexpr uint64_t kStartBytes = 0x0000008080808080ull;  // bytes 0 to 4
    constexpr uint64_t kZeros = 0x3030303030303030ull;
    constexpr uint64_t kNines = 0x3939393939393939ull;
    int32_t k = 1;
#ifdef __SSE2__
    // Sixteen digits at a time while they last: the bytes equal to "0" and to "9" as two bit
    // masks, in which a run start is a bit with the next three set too; a block holds the runs
    // that start at its bytes 0 to 12.
    constexpr int32_t kBlockDigits = 16;
    constexpr int32_t kStartsPerBlock = kBlockDigits - kNoiseRun + 1;
    constexpr uint32_t kBlockStarts = (1u << kStartsPerBlock) - 1;
    for (; k + kBlockDigits <= f.length; k += kStartsPerBlock) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i *>(f.digits + k));
        const uint32_t zeros =
            uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(block, _mm_set1_epi8('0'))));
        const uint32_t nines =
            uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(block, _mm_set1_epi8('9'))));
        const uint32_t starts = (runStartBits(zeros) | runStartBits(nines)) & kBlockStarts;
        if (starts) return k + int32_t(__builtin_ctz(starts));
    }
#endif
    for (; k + kWordDigits <= f.length; k += kStartsPerWord) {
        uint64_t word;
        std::memcpy(&word, f.digits + k, sizeof word);
        const uint64_t starts =
            (runStarts(bytesEqual(word, kZeros)) | runStarts(bytesEqual(word, kNines))) &
            kStartBytes;
        if (starts) return k + int32_t(__builtin_ctzll(starts)) / 8;
    }
    for (; k + kNoiseRun <= f.length; ++k) {
        const char c = f.digits[k];
        if (isNoiseDigit(c) && f.digits[k + 1] == c && f.digits[k + 2] == c &&
            f.digits[k + 3] == c)
            return k;
    }
    return -1;
}

// What the clean-up leaves of the fraction: the digits kept, and whether a run of "9"s raises
// the last of them.  Returns false for a run of "9"s right after a first "9", which carries
// into the integer part.
template <typename Fraction>
inline bool cleanFraction(const Fraction &f, int32_t *kept, bool *roundUp) {
    *kept = f.length;
    *roundUp = false;
    if (f.length <= kNoiseMinFraction) return true;
    const int32_t run = findNoiseRun(f);
    if (run < 0) return true;
    // Both digits are read without a branch between them: whether the run is of "0"s or of
    // "9"s changes from value to value, and a mispredicted branch costs more than the read.
    if (int(f.at(run) == '9') & int(f.at(run - 1) == '9')) return false;
    *roundUp = f.at(run) == '9';
    *kept = run;
    return true;
}

// Widens the n ASCII digits at index `from` of the generated digits to the units at index `to`
// of the digit text, eight at a time: the eight bytes of one 64-bit load spread to eight 16-bit
// units (both targets are little-endian).  The n digits are taken in as few blocks as cover
// them when those stay within both texts (the generated digits with their terminator, the digit
// text's units), else one by one: a fixed-size block costs less than the branches of a tail
// loop, whose length changes with every value.  So up to seven units after the n may be written
// too; each caller writes what follows the digits afterwards, or leaves those units after the
// terminator, where nothing reads them.
constexpr int32_t kWidenUnits = 8;

inline void widenBlock(uint16_t *to, const char *from) {
#ifdef __SSE2__
    const __m128i bytes = _mm_loadl_epi64(reinterpret_cast<const __m128i *>(from));
    const __m128i units = _mm_unpacklo_epi8(bytes, _mm_setzero_si128());
    _mm_storeu_si128(reinterpret_cast<__m128i *>(to), units);
#else
    for (int32_t k = 0; k < kWidenUnits; ++k) to[k] = uint8_t(from[k]);
#endif
}

void widenDigits(uint16_t *text, int32_t to, const char *digits, int32_t from, int32_t n) {
    // The blocks that cover the n digits, when they stay within both texts (almost always).
    const int32_t covered = (n + kWidenUnits - 1) / kWidenUnits * kWidenUnits;
    if (from + covered <= kGeneratedDigits + 1 && to + covered <= kDigitTextUnits) {
        for (int32_t k = 0; k < n; k += kWidenUnits) widenBlock(text + to + k, digits + from + k);
        return;
    }
    for (int32_t k = 0; k < n; ++k) text[to + k] = uint8_t(digits[from + k]);
}

// The scientific text up to its exponent: `point` generated digits, the point and the first
// `kept` generated digits after them, the last one raised by a run of "9"s.
void writeScientificDigits(DigitState &d, const char *digits, int32_t point, int32_t kept,
                           bool roundUp) {
    uint16_t *t = d.text;
    widenDigits(t, 0, digits, 0, point);
    t[point] = '.';
    widenDigits(t, point + 1, digits, point, kept);
    t[point + kept] += roundUp;
    d.intDigitCount = point;
    d.fracStart = point + 1;
    d.fracDigitCount = kept;
    d.length = point + 1 + kept;
}

}  // namespace

bool cleanGeneratedFraction(const char *fraction, int32_t length, int32_t *kept, bool *roundUp) {
    return cleanFraction(GeneratedFraction{fraction, length}, kept, roundUp);
}

bool layOutFixedClean(FormatState &s, const GeneratedDigits &g) {
    const int32_t dp = g.decimalPosition;
    // Integer digits all among the generated ones, and the last significant digit before the
    // index where the trim starts: then the trim ends at that digit, and no cut of the digit
    // text's length applies.
    const int32_t point = dp > 0 ? dp : 1;
    const int32_t fracFrom = point + 1;
    const int32_t offset = dp > 0 ? 1 : 2 - dp;  // generated digit j stands at index offset + j
    const int32_t significantEnd = offset + g.significant;
    if (dp >= kGeneratedDigits || significantEnd > kTrimStart + 1) return false;

    FixedFraction f;
    f.zeros = dp > 0 ? 0 : -dp;
    f.digits = g.digits + (dp > 0 ? dp : 0) - f.zeros;
    const bool hasFraction = int(g.significant > 0) & int(significantEnd > fracFrom);  // no branch
    f.significant = int32_t(hasFraction) * (significantEnd - fracFrom);
    // Padded to the placeholder count when the digits do not pass it.
    const int32_t placeholders = s.format.fracPlaceholders;
    f.length = placeholders > 0 && f.significant <= placeholders ? placeholders : f.significant;
    if (fracFrom + f.length > kDigitTextMaxLength) return false;

    // A value of one or more whose fraction ends within the generated digits reads them where
    // they stand; the others through the "0"s in front and behind.
    const bool inPlace = dp > 0 && dp + f.length <= kGeneratedDigits;
    const GeneratedFraction generated = {f.digits, f.length};
    int32_t kept;
    bool roundUp;  // a run of "9"s raises the digit in front of it
    if (!(inPlace ? cleanFraction(generated, &kept, &roundUp) : cleanFraction(f, &kept, &roundUp)))
        return false;

    uint16_t *t = s.digits.text;
    if (dp > 0) {
        widenDigits(t, 0, g.digits, 0, point);
    } else {
        t[0] = '0';
    }
    DigitState &d = s.digits;
    d.intDigitCount = point;
    d.expValue = 0;
    if (kept == 0) {  // no fraction digit: the point goes too
        d.fracStart = d.length = point;
        d.fracDigitCount = 0;
        return true;
    }
    t[point] = '.';
    uint16_t *fraction = t + fracFrom;
    if (inPlace) {
        widenDigits(t, fracFrom, g.digits, dp, kept);
    } else {
        for (int32_t k = 0; k < kept; ++k) fraction[k] = uint8_t(f.at(k));
    }
    fraction[kept - 1] += roundUp;
    d.fracStart = fracFrom;
    d.fracDigitCount = kept;
    d.length = fracFrom + kept;
    return true;
}

// The shown digits are "0" from the last significant one to the end of their room, so the
// integer part and the fraction are each one block of 16 widened, whatever their lengths: up to
// 16 integer digits, then the point and up to 15 fraction digits; below 1 the point, up to 16
// "0"s and the digits.  Units after the text's end are written too and left there.
bool layOutShownFixed(FormatState &s, const ShownDigits &d) {
    constexpr int32_t kBlockUnits = 16;
    const int32_t dp = d.decimalPosition;
    if (dp > kBlockUnits || dp < -kBlockUnits) return false;
    uint16_t *t = s.digits.text;
    DigitState &ds = s.digits;
    ds.expValue = 0;
    if (dp > 0) {
        widenBlock(t, d.digits);
        widenBlock(t + kWidenUnits, d.digits + kWidenUnits);
        const int32_t fraction = d.significant > dp ? d.significant - dp : 0;
        t[dp] = '.';
        widenBlock(t + dp + 1, d.digits + dp);
        widenBlock(t + dp + 1 + kWidenUnits, d.digits + dp + kWidenUnits);
        ds.intDigitCount = dp;
        ds.fracStart = fraction > 0 ? dp + 1 : dp;
        ds.fracDigitCount = fraction;
        ds.length = ds.fracStart + fraction;
        return true;
    }
    // No integer digit: the point, -dp "0"s, the digits; nothing at all for the value 0.
    static const char kZeros[kBlockUnits] = {'0', '0', '0', '0', '0', '0', '0', '0',
                                             '0', '0', '0', '0', '0', '0', '0', '0'};
    t[0] = '.';
    widenBlock(t + 1, kZeros);
    widenBlock(t + 1 + kWidenUnits, kZeros);
    widenBlock(t + 1 - dp, d.digits);
    widenBlock(t + 1 - dp + kWidenUnits, d.digits + kWidenUnits);
    const int32_t fraction = d.significant > 0 ? d.significant - dp : 0;
    ds.intDigitCount = 0;
    ds.fracStart = fraction > 0 ? 1 : 0;
    ds.fracDigitCount = fraction;
    ds.length = ds.fracStart + fraction;
    return true;
}

// The mantissa's digits are the shown digits, "0" after the last significant one, so the part
// before the point and the fraction are each one block of 16 widened: digit j at index j before
// the point and at j + 1 after it.  The fraction ends at the last significant digit; without one
// the point ends the text (the placeholders show their own fills).  Units after the end are
// written too and left there.
bool layOutShownScientific(FormatState &s, const ShownDigits &d) {
    constexpr int32_t kBlockUnits = 16;
    const int32_t exponent = s.req.value != 0.0 ? d.decimalPosition - 1 : 0;
    const int32_t moved = scientificShift(exponent, s.format.intPlaceholders);
    const int32_t point = moved + 1;
    if (point > kBlockUnits) return false;
    uint16_t *t = s.digits.text;
    widenBlock(t, d.digits);
    widenBlock(t + kWidenUnits, d.digits + kWidenUnits);
    t[point] = '.';
    widenBlock(t + point + 1, d.digits + point);
    widenBlock(t + point + 1 + kWidenUnits, d.digits + point + kWidenUnits);
    DigitState &ds = s.digits;
    const int32_t end = d.significant > point ? d.significant + 1 : point;
    ds.intDigitCount = point;
    ds.fracStart = point + 1 < end ? point + 1 : end;
    ds.fracDigitCount = end - ds.fracStart;
    ds.length = end;
    ds.expValue = exponent - moved;
    return true;
}

// In scientific layout the digits stand in the text as they stand in the generated string,
// one place later after the point: digit j at index j (before the point) or j + 1.  The
// fraction is what follows the point up to the last significant digit, or one "0" when
// nothing does; there is no padding.
bool layOutScientificClean(FormatState &s, const GeneratedDigits &g) {
    const int32_t exponent = s.req.value != 0.0 ? g.decimalPosition - 1 : 0;
    const int32_t moved = scientificShift(exponent, s.format.intPlaceholders);
    const int32_t point = moved + 1;
    const int32_t significantEnd = 1 + g.significant;
    if (point >= kGeneratedDigits || significantEnd > kTrimStart + 1) return false;

    const int32_t fracFrom = point + 1;
    const int32_t significant =
        g.significant > 0 && significantEnd > fracFrom ? significantEnd - fracFrom : 0;
    // Without a fraction digit one "0" stays ("1.0E+03"); the generated digit there is a "0".
    const GeneratedFraction f = {g.digits + point, significant > 0 ? significant : 1};
    int32_t kept;
    bool roundUp;
    if (!cleanFraction(f, &kept, &roundUp)) return false;
    writeScientificDigits(s.digits, g.digits, point, kept, roundUp);
    s.digits.expValue = exponent - moved;
    return true;
}

}  // namespace qv
