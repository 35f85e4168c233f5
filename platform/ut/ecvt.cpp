// UTecvt: the leading decimal digits of a double's exact binary value.
//
// A finite double is m * 2^e with an integer m below 2^53.  For e >= 0 its digits are those of
// the integer m * 2^e; for e < 0 they are those of m * 5^-e, because m * 2^e = m * 5^-e / 10^-e.
// Either way the value's exact decimal expansion is the decimal text of one big integer, which
// is built in 32-bit limbs and printed nine digits at a time.  Typical values (a few integer
// digits and a short binary fraction) need only a handful of limbs, so this stays cheap even
// though the caller asks for 255 digits: every digit after the last significant one is a "0".
#include <cmath>
#include <cstdint>
#include <cstring>

#include "qv_ut.h"

namespace {

// 5^-1074 * 2^53 has about 2550 bits; 2^971 * 2^53 has 1024.  84 limbs of 32 bits cover both.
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

thread_local char tDigits[QVUT_ECVT_MAX_DIGITS + 2];

}  // namespace

extern "C" char *UTecvt(double value, int32_t digits, int32_t *decimalPosition,
                        int32_t *negative) {
    if (digits < 1) digits = 1;
    if (digits > QVUT_ECVT_MAX_DIGITS) digits = QVUT_ECVT_MAX_DIGITS;
    char *out = tDigits;
    if (negative) *negative = value < 0 ? 1 : 0;

    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    uint64_t mantissa = bits & ((uint64_t(1) << 52) - 1);
    int biased = int((bits >> 52) & 0x7FF);
    // A zero, and the non-finite values which have no digits, give "000…" with the point after
    // the first digit, as for zero.
    if (biased == 0x7FF || (biased == 0 && mantissa == 0)) {
        std::memset(out, '0', size_t(digits));
        out[digits] = 0;
        if (decimalPosition) *decimalPosition = 1;
        return out;
    }
    int exponent;
    if (biased == 0) {
        exponent = -1074;
    } else {
        mantissa |= uint64_t(1) << 52;
        exponent = biased - 1075;
    }
    // Strip trailing zero bits so the big integer stays as small as possible.
    while ((mantissa & 1) == 0) {
        mantissa >>= 1;
        ++exponent;
    }

    BigInt n;
    n.set(mantissa);
    int fractionDigits = 0;  // the big integer is value * 10^fractionDigits
    if (exponent > 0) {
        n.shiftLeft(exponent);
    } else if (exponent < 0) {
        int k = -exponent;
        fractionDigits = k;
        for (; k >= 13; k -= 13) n.mulSmall(kPow5_13);
        uint32_t rest = 1;
        while (k-- > 0) rest *= 5;
        if (rest > 1) n.mulSmall(rest);
    }

    char all[kMaxDecimalDigits + 9];
    int count = printDecimal(n, all);
    int point = count - fractionDigits;

    if (count <= digits) {
        std::memcpy(out, all, size_t(count));
        std::memset(out + count, '0', size_t(digits - count));
    } else {
        // Round to `digits` places: up when the rest exceeds one half, to even on an exact half.
        std::memcpy(out, all, size_t(digits));
        char first = all[digits];
        bool above = first > '5';
        if (first == '5') {
            for (int i = digits + 1; i < count && !above; ++i) above = all[i] != '0';
            if (!above) above = (out[digits - 1] - '0') % 2 == 1;
        }
        if (above) {
            int i = digits - 1;
            while (i >= 0 && out[i] == '9') out[i--] = '0';
            if (i >= 0) {
                ++out[i];
            } else {
                out[0] = '1';  // 999… rounded up: the digits are now 1000…, one place higher
                ++point;
            }
        }
    }
    out[digits] = 0;
    if (decimalPosition) *decimalPosition = point;
    return out;
}
