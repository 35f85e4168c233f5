// The fast route of UTecvt: the exact digits of m * 2^e when its integer part fits 64 bits.
//
// The integer part is printed directly.  The fraction f = F / 2^k (k = -e) is a binary fraction
// of k bits; it is kept as a fixed-point number of ceil(k / 64) limbs of 64 bits and multiplied
// by 10^19, so that the limb which overflows the top is the next nineteen decimal digits and the
// limbs keep the fraction that is left.  Each multiplication also adds 19 trailing zero bits
// (10^19 = 5^19 * 2^19), so the low limbs fall to zero and drop out one after another; a fraction
// of k bits has exactly k decimal digits, and once the limbs are all zero every later digit is a
// "0".  A value such as 123456.78 needs one limb and three multiplications for all its digits.
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "ecvt_digits.h"

namespace qvut {

namespace {

constexpr uint64_t kTenPow19 = 10000000000000000000ull;  // the largest power of ten below 2^64
constexpr uint64_t kTenPow8 = 100000000u;
constexpr int kChunkDigits = 19;
// 2^-1074 is the smallest step of a double, so a fraction has at most 1074 bits: 17 limbs.
constexpr int kLimbBits = 64;
constexpr int kMaxFractionLimbs = (1074 + kLimbBits - 1) / kLimbBits;

struct PairTable {
    char text[200];
    constexpr PairTable() : text() {
        for (int i = 0; i < 100; ++i) {
            text[2 * i] = char('0' + i / 10);
            text[2 * i + 1] = char('0' + i % 10);
        }
    }
};
constexpr PairTable kPairs;

// a * b + add as a 128-bit result, whose high half goes to *high.  It cannot overflow:
// (2^64 - 1)^2 + 2^64 - 1 < 2^128.
inline uint64_t mulAdd(uint64_t a, uint64_t b, uint64_t add, uint64_t *high) {
#ifdef __SIZEOF_INT128__
    unsigned __int128 p = static_cast<unsigned __int128>(a) * b + add;
    *high = uint64_t(p >> 64);
    return uint64_t(p);
#else
    // Four 32 x 32 products; `middle` gathers the carries into the upper half.
    uint64_t aLow = uint32_t(a), aHigh = a >> 32, bLow = uint32_t(b), bHigh = b >> 32;
    uint64_t ll = aLow * bLow, lh = aLow * bHigh, hl = aHigh * bLow, hh = aHigh * bHigh;
    uint64_t middle = (ll >> 32) + uint32_t(lh) + uint32_t(hl);
    uint64_t low = (middle << 32) | uint32_t(ll);
    uint64_t hi = hh + (lh >> 32) + (hl >> 32) + (middle >> 32);
    low += add;
    if (low < add) ++hi;
    *high = hi;
    return low;
#endif
}

inline void writePair(char *p, uint32_t v) { std::memcpy(p, kPairs.text + 2 * v, 2); }

// Exactly eight digits of v < 10^8, with leading zeros, in pairs without a division: t holds
// v / 10^6 as a fixed-point number with 48 fraction bits, so its integer part is the first pair,
// and each multiplication of the fraction by 100 moves the next pair into the integer part.  The
// constant is 2^48 / 10^6 rounded up; its error stays below one unit of the last pair for every
// v below 10^8 (checked over all of them when the constant was chosen).
constexpr uint64_t kPairFractionBits = 48;
constexpr uint64_t kPairFractionMask = (uint64_t(1) << kPairFractionBits) - 1;
constexpr uint64_t kInverseTenPow6 = (uint64_t(1) << kPairFractionBits) / 1000000 + 1;

inline uint32_t pairUnits(uint32_t v) {
    uint16_t pair;
    std::memcpy(&pair, kPairs.text + 2 * v, 2);
    return pair;
}

// The eight digits as one 64-bit word, the first digit in its lowest byte (the order of the
// text on both little-endian targets): stored with one store, which a later load of the same
// bytes can take straight from the store queue, where four stores of two bytes make it wait.
inline uint64_t digitWord8(uint32_t v) {
    uint64_t t = uint64_t(v) * kInverseTenPow6;
    uint64_t word = pairUnits(uint32_t(t >> kPairFractionBits));
    t = (t & kPairFractionMask) * 100;
    word |= uint64_t(pairUnits(uint32_t(t >> kPairFractionBits))) << 16;
    t = (t & kPairFractionMask) * 100;
    word |= uint64_t(pairUnits(uint32_t(t >> kPairFractionBits))) << 32;
    t = (t & kPairFractionMask) * 100;
    word |= uint64_t(pairUnits(uint32_t(t >> kPairFractionBits))) << 48;
    return word;
}

#ifdef __SSE2__
// Sixteen digits of two blocks below 10^8, `first` before `second`, with one store.  Each block
// is split into two halves below 10^4 by a multiplication (0xd1b71759 / 2^45 is 1 / 10^4 rounded
// up, exact for every block below 10^8); each half, times four, fills four 16-bit lanes.  One
// high product by 2^16 / 10^3, 2^16 / 10^2, 2^16 / 10 and 2^15 and a second one by a power of two
// leave its prefixes of one to four digits (abcd -> a, ab, abc, abcd), and each prefix less ten
// times the one before it is a digit.  The constants were checked against every half and every
// block.  Scalar, the two blocks cost four multiplications and four table loads each.
constexpr uint32_t kInverseTenPow4 = 0xd1b71759u;
constexpr int kInverseTenPow4Shift = 45;

inline void write16(char *p, uint32_t first, uint32_t second) {
    const __m128i blocks = _mm_set_epi32(0, int(second), 0, int(first));
    const __m128i high = _mm_srli_epi64(
        _mm_mul_epu32(blocks, _mm_set1_epi32(int(kInverseTenPow4))), kInverseTenPow4Shift);
    const __m128i low = _mm_sub_epi32(blocks, _mm_mul_epu32(high, _mm_set1_epi32(10000)));
    // 32-bit lanes: first's high and low half, second's high and low half; then 16-bit lanes,
    // each half times four (below 2^16), and each half in four lanes.
    const __m128i halves = _mm_or_si128(high, _mm_slli_epi64(low, 32));
    const __m128i quads = _mm_slli_epi16(_mm_packs_epi32(halves, halves), 2);
    const __m128i pairs = _mm_unpacklo_epi16(quads, quads);
    const __m128i divisors = _mm_set_epi16(-32768, 13108, 5243, 8389, -32768, 13108, 5243, 8389);
    const __m128i shifts = _mm_set_epi16(-32768, 8192, 2048, 128, -32768, 8192, 2048, 128);
    const __m128i ten = _mm_set1_epi16(10);
    const auto digitsOf = [&](__m128i spread) {
        const __m128i prefixes = _mm_mulhi_epu16(_mm_mulhi_epu16(spread, divisors), shifts);
        return _mm_sub_epi16(prefixes, _mm_slli_epi64(_mm_mullo_epi16(prefixes, ten), 16));
    };
    const __m128i digits = _mm_packus_epi16(digitsOf(_mm_unpacklo_epi32(pairs, pairs)),
                                            digitsOf(_mm_unpackhi_epi32(pairs, pairs)));
    _mm_storeu_si128(reinterpret_cast<__m128i *>(p), _mm_add_epi8(digits, _mm_set1_epi8('0')));
}
#else
inline void write8(char *p, uint32_t v) {
    const uint64_t word = digitWord8(v);
    std::memcpy(p, &word, sizeof word);
}

inline void write16(char *p, uint32_t first, uint32_t second) {
    write8(p, first);
    write8(p + 8, second);
}
#endif

// Nineteen digits as their first three and two blocks of eight.
struct Chunk {
    uint32_t top3;  // below 10^3
    uint32_t mid8;  // below 10^8
    uint32_t low8;  // below 10^8

    uint64_t value() const { return (uint64_t(top3) * kTenPow8 + mid8) * kTenPow8 + low8; }
};

// The chunk of v < 10^19.
inline Chunk splitChunk(uint64_t v) {
    uint64_t upper = v / kTenPow8;  // below 10^11
    return {uint32_t(upper / kTenPow8), uint32_t(upper % kTenPow8), uint32_t(v % kTenPow8)};
}

// The next nineteen digits of the one-limb fraction `limb` / 2^64, which keeps what is left:
// the fraction times 10^3, then 10^8 and 10^8 again.  Each product's high half is the next
// digits and its low half the fraction left, as exactly as one product by 10^19 would give
// them, without dividing that product's high half into blocks afterwards (a 64-bit division
// by a constant is a wide multiplication of its own, and on i386 a call).
inline Chunk nextChunk(uint64_t &limb) {
    uint64_t top3, mid8, low8;
    limb = mulAdd(limb, 1000, 0, &top3);
    limb = mulAdd(limb, kTenPow8, 0, &mid8);
    limb = mulAdd(limb, kTenPow8, 0, &low8);
    return {uint32_t(top3), uint32_t(mid8), uint32_t(low8)};
}

// Exactly nineteen digits, with leading zeros: 3 + 8 + 8.
inline void write19(char *p, const Chunk &c) {
    p[0] = char('0' + c.top3 / 100);
    writePair(p + 1, c.top3 % 100);
    write16(p + 3, c.mid8, c.low8);
}

constexpr uint64_t kPowersOfTen[20] = {1ull,
                                       10ull,
                                       100ull,
                                       1000ull,
                                       10000ull,
                                       100000ull,
                                       1000000ull,
                                       10000000ull,
                                       100000000ull,
                                       1000000000ull,
                                       10000000000ull,
                                       100000000000ull,
                                       1000000000000ull,
                                       10000000000000ull,
                                       100000000000000ull,
                                       1000000000000000ull,
                                       10000000000000000ull,
                                       100000000000000000ull,
                                       1000000000000000000ull,
                                       10000000000000000000ull};

// The number of decimal digits of v > 0 without a loop: 1233 / 4096 is just above log10(2), so
// t is the digit count of the power of two at v's top bit, less one, and at most one compare
// with a power of ten finishes it.
inline int decimalLength(uint64_t v) {
    int t = ((64 - __builtin_clzll(v)) * 1233) >> 12;
    return t + 1 - (v < kPowersOfTen[t] ? 1 : 0);
}

// The digits of v > 0 without leading zeros; returns their count (at most 20).
int writeInteger(char *p, uint64_t v) {
    int n = decimalLength(v);
    int at = n;
    while (v >= 100) {
        at -= 2;
        writePair(p + at, uint32_t(v % 100));
        v /= 100;
    }
    if (v >= 10) writePair(p, uint32_t(v));
    else p[0] = char('0' + v);
    return n;
}

// The digits of 0 < v < 10^16 without leading zeros, the integer part of a value with a fraction
// (below 2^53).  All sixteen places are printed and the significant ones moved to the front with
// one copy of fixed size, so the time does not depend on the length; up to 16 bytes of `p` are
// written.  Returns the digit count.
int writeShortInteger(char *p, uint64_t v) {
    char text[2 * 16];
    write16(text, uint32_t(v / kTenPow8), uint32_t(v % kTenPow8));
    int n = decimalLength(v);
    std::memcpy(p, text + 16 - n, 16);
    return n;
}

// The digits of 0 < v < 10^8 without leading zeros, as writeShortInteger does with half the
// work; up to 8 bytes of `p` are written.  Returns the digit count.
int writeIntegerBelowTenPow8(char *p, uint64_t v) {
    const int n = decimalLength(v);
    // The leading "0"s are the word's low bytes: shifted out, the digits stand at the front.
    const uint64_t word = digitWord8(uint32_t(v)) >> (8 * (8 - n));
    std::memcpy(p, &word, sizeof word);
    return n;
}

// Cuts the run to `limit` digits, noting whether a nonzero digit was cut off.
inline void cutToLimit(const char *out, int limit, DigitRun *run) {
    if (run->end < run->count) run->end = run->count;
    if (run->count <= limit) return;
    for (int i = limit; i < run->count && !run->sticky; ++i) run->sticky = out[i] != '0';
    run->count = limit;
}

// Takes the next nineteen fraction digits into the run.  Before the first significant digit,
// leading zeros move the point instead.
inline void appendChunk(const Chunk &chunk, char *out, DigitRun *run) {
    if (run->count != 0) {
        write19(out + run->count, chunk);
        run->count += kChunkDigits;
        return;
    }
    const uint64_t value = chunk.value();
    if (value == 0) {
        run->point -= kChunkDigits;
        return;
    }
    char text[2 * kChunkDigits];
    write19(text, chunk);
    int zeros = kChunkDigits - decimalLength(value);
    std::memcpy(out, text + zeros, kChunkDigits);  // fixed size: no branch on `zeros`
    run->count = kChunkDigits - zeros;
    run->point -= zeros;
    run->end = kChunkDigits;
}

// The route into a run of the caller's.
inline bool fixedPointRun(uint64_t m, int e, int limit, char *out, DigitRun *run) {
    run->count = 0;
    run->point = 0;
    run->sticky = false;
    run->end = 0;
    if (e >= 0) {
        // An integer: it must fit 64 bits.
        if (e >= kLimbBits || (e > 0 && (m >> (kLimbBits - e)) != 0)) return false;
        run->count = writeInteger(out, m << e);
        run->point = run->count;
        cutToLimit(out, limit, run);
        return true;
    }

    int k = -e;
    uint64_t integer = k < kLimbBits ? m >> k : 0;
    uint64_t fraction = k < kLimbBits ? m & ((uint64_t(1) << k) - 1) : m;
    if (integer != 0) {
        // Typical amounts stay below 10^8: one block of eight digits serves them.
        const bool small = integer < kTenPow8;
        run->count =
            small ? writeIntegerBelowTenPow8(out, integer) : writeShortInteger(out, integer);
        run->point = run->count;
        run->end = small ? 8 : 16;
    }

    if (k <= kLimbBits) {
        // The common case, one limb: each multiplication by 10^19 leaves the rest of the
        // fraction in the low half.
        uint64_t limb = fraction << (kLimbBits - k);
        while (run->count < limit && limb != 0) appendChunk(nextChunk(limb), out, run);
        cutToLimit(out, limit, run);
        run->sticky = run->sticky || limb != 0;
        return true;
    }

    // The fraction F / 2^k as (F << shift) / 2^(64 * limbs), most significant limb first.  F has
    // at most 53 bits, so it covers the last limb and perhaps part of the one before.
    int limbs = (k + kLimbBits - 1) / kLimbBits;
    int shift = limbs * kLimbBits - k;
    uint64_t limb[kMaxFractionLimbs];
    for (int i = 0; i + 2 < limbs; ++i) limb[i] = 0;
    limb[limbs - 1] = fraction << shift;
    limb[limbs - 2] = shift != 0 ? fraction >> (kLimbBits - shift) : 0;

    int last = limbs - 1;  // the least significant limb that may be nonzero
    while (run->count < limit) {
        while (last >= 0 && limb[last] == 0) --last;
        if (last < 0) break;  // the fraction is used up: every later digit is "0"
        uint64_t chunk = 0;
        for (int i = last; i >= 0; --i) limb[i] = mulAdd(limb[i], kTenPow19, chunk, &chunk);
        // chunk < 10^19 because the fraction was below one.
        appendChunk(splitChunk(chunk), out, run);
    }
    cutToLimit(out, limit, run);
    for (int i = 0; i <= last && !run->sticky; ++i) run->sticky = limb[i] != 0;
    return true;
}

}  // namespace

bool fixedPointDigits(uint64_t m, int e, int limit, char *out, DigitRun *run) {
    // The counts stay in registers while the digits are written: stored through `run` they
    // would be read back after every chunk, since the digit stores might have changed them.
    DigitRun local;
    const bool done = fixedPointRun(m, e, limit, out, &local);
    *run = local;
    return done;
}

}  // namespace qvut
