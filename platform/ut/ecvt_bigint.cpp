// The general route of UTecvt: the exact value as one big integer.
//
// A finite double is m * 2^e with an integer m below 2^53.  For e >= 0 its digits are those of
// the integer m * 2^e; for e < 0 they are those of m * 5^-e, because m * 2^e = m * 5^-e / 10^-e.
// Either way the value's exact decimal expansion is the decimal text of one big integer, which
// is built in 32-bit limbs and printed nine digits at a time.  It serves every double, the ones
// beyond 2^64 included, and is the reference that the fast route is tested against.
#include <cstring>

#include "ecvt_digits.h"

namespace qvut {

namespace {

// 5^1074 * 2^53 has about 2550 bits; 2^971 * 2^53 has 1024.  84 limbs of 32 bits cover both.
constexpr int kMaxLimbs = 84;
constexpr uint32_t kPow5_13 = 1220703125u;  // 5^13, the largest power of five below 2^31
constexpr uint32_t kBillion = 1000000000u;  // printing base, nine digits per step
constexpr int kMaxDecimalDigits = 780;      // 5^1074 * 2^53 has 767 decimal digits

struct BigInt {
    uint32_t limb[kMaxLimbs];  // least significant first
    int size = 0;

    void set(uint64_t v) {
        size = 0;
        while (v) {
            limb[size++] = uint32_t(v);
            v >>= 32;
        }
    }
    void mulSmall(uint32_t factor) {
        uint64_t carry = 0;
        for (int i = 0; i < size; ++i) {
            uint64_t p = uint64_t(limb[i]) * factor + carry;
            limb[i] = uint32_t(p);
            carry = p >> 32;
        }
        if (carry) limb[size++] = uint32_t(carry);
    }
    void shiftLeft(int bits) {
        int words = bits / 32, rest = bits % 32;
        if (rest) {
            uint32_t carry = 0;
            for (int i = 0; i < size; ++i) {
                uint32_t next = limb[i] >> (32 - rest);
                limb[i] = (limb[i] << rest) | carry;
                carry = next;
            }
            if (carry) limb[size++] = carry;
        }
        if (words) {
            std::memmove(limb + words, limb, sizeof(uint32_t) * size_t(size));
            std::memset(limb, 0, sizeof(uint32_t) * size_t(words));
            size += words;
        }
    }
    // Divides in place by `divisor` and returns the remainder.
    uint32_t divSmall(uint32_t divisor) {
        uint64_t rem = 0;
        for (int i = size - 1; i >= 0; --i) {
            uint64_t cur = (rem << 32) | limb[i];
            limb[i] = uint32_t(cur / divisor);
            rem = cur % divisor;
        }
        while (size > 0 && limb[size - 1] == 0) --size;
        return uint32_t(rem);
    }
};

// Writes the decimal digits of the integer into `out` (most significant first) and returns how
// many were written.  Destroys the integer.
int printDecimal(BigInt &n, char *out) {
    char reversed[kMaxDecimalDigits + 9];
    int count = 0;
    while (n.size > 0) {
        uint32_t chunk = n.divSmall(kBillion);
        for (int k = 0; k < 9; ++k) {
            reversed[count++] = char('0' + chunk % 10);
            chunk /= 10;
        }
    }
    while (count > 1 && reversed[count - 1] == '0') --count;
    for (int i = 0; i < count; ++i) out[i] = reversed[count - 1 - i];
    return count;
}

}  // namespace

void bigIntDigits(uint64_t m, int e, int limit, char *out, DigitRun *run) {
    BigInt n;
    n.set(m);
    int fractionDigits = 0;  // the big integer is value * 10^fractionDigits
    if (e > 0) {
        n.shiftLeft(e);
    } else if (e < 0) {
        int k = -e;
        fractionDigits = k;
        for (; k >= 13; k -= 13) n.mulSmall(kPow5_13);
        uint32_t rest = 1;
        while (k-- > 0) rest *= 5;
        if (rest > 1) n.mulSmall(rest);
    }

    char all[kMaxDecimalDigits + 9];
    int count = printDecimal(n, all);
    run->point = count - fractionDigits;
    run->sticky = false;
    if (count > limit) {
        for (int i = limit; i < count && !run->sticky; ++i) run->sticky = all[i] != '0';
        count = limit;
    }
    std::memcpy(out, all, size_t(count));
    run->count = count;
    run->end = count;
}

}  // namespace qvut
