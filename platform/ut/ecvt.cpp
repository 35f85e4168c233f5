// UTecvt: the leading decimal digits of a double's exact binary value, correctly rounded.
//
// A finite double is m * 2^e with an integer m below 2^53, so its exact decimal expansion is
// finite: the digits of the integer part and k = -e fraction digits.  Typical values (a few
// integer digits and a short binary fraction) have only a few dozen significant digits before
// the zeros, so the work depends on the value, not on the 255 digits a caller asks for.  Values
// whose integer part fits 64 bits take the fixed-point route; the rest the big-integer route.
// Both hand back the leading digits and whether anything nonzero follows, and the rounding to
// the requested count is done here, once.
#include <cstring>

#include "ecvt_digits.h"
#include "qv_ut.h"

namespace {

using qvut::DigitRun;

// The text of one thread's calls.  Most of a 255-digit text is padding, and padding is what the
// previous call left there too.  So the buffer remembers where its padding starts: every byte from
// paddedFrom up to digit 255 is a "0", apart from the terminator.  A call then writes only the
// "0"s that its digits or a shorter earlier text displaced, instead of some two hundred of them
// every time.  A new thread's buffer holds zero bytes: nothing is padded yet.
struct DigitBuffer {
    // The requested digits, the rounding digit, and room for a route's last whole chunk.
    char text[QVUT_ECVT_MAX_DIGITS + 1 + qvut::kDigitHeadroom] = {};
    int paddedFrom = QVUT_ECVT_MAX_DIGITS;
    int terminator = QVUT_ECVT_MAX_DIGITS;
};
// Every member has its initializer, so the buffer is initialized as a constant: a thread's first
// use needs no guard, which would cost a second thread-local lookup on every call.
thread_local DigitBuffer tBuffer;

// The calling thread's block.  Not inlined on purpose: the compiler would otherwise recompute the
// thread-local address (a call into the dynamic linker in a shared library) at every use instead
// of keeping it in a register.
__attribute__((noinline)) DigitBuffer *threadBuffer() { return &tBuffer; }

// Pads and terminates a text of `digits` digits whose first `count` are in place, after a route
// that wrote the bytes before `written`.
void finishText(DigitBuffer &b, int digits, int count, int written) {
    char *out = b.text;
    // The old terminator is padding again, unless the route wrote over it.
    if (b.terminator >= written && b.terminator < QVUT_ECVT_MAX_DIGITS) out[b.terminator] = '0';
    int dirty = written > b.paddedFrom ? written : b.paddedFrom;
    int padEnd = dirty < digits ? dirty : digits;
    if (padEnd > count) std::memset(out + count, '0', size_t(padEnd - count));
    out[digits] = 0;
    b.terminator = digits;
    // Now [count, digits) is padding; after the terminator only bytes before `dirty` may not be.
    if (dirty <= digits + 1) b.paddedFrom = count;
    else b.paddedFrom = dirty < QVUT_ECVT_MAX_DIGITS ? dirty : QVUT_ECVT_MAX_DIGITS;
}

enum class Route { Fastest, BigIntegerOnly };

char *convert(double value, int32_t digits, int32_t *decimalPosition, int32_t *negative,
              Route route) {
    if (digits < 1) digits = 1;
    if (digits > QVUT_ECVT_MAX_DIGITS) digits = QVUT_ECVT_MAX_DIGITS;
    DigitBuffer &buffer = *threadBuffer();
    char *out = buffer.text;
    if (negative) *negative = value < 0 ? 1 : 0;

    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    uint64_t mantissa = bits & ((uint64_t(1) << 52) - 1);
    int biased = int((bits >> 52) & 0x7FF);
    // A zero, and the non-finite values which have no digits, give "000…" with the point after
    // the first digit, as for zero.
    if (biased == 0x7FF || (biased == 0 && mantissa == 0)) {
        finishText(buffer, digits, 0, 0);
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
    // Strip trailing zero bits: an odd mantissa keeps the integer and the fraction short.
    int zeros = __builtin_ctzll(mantissa);
    mantissa >>= zeros;
    exponent += zeros;

    // One digit more than asked for decides the rounding, together with the sticky mark.
    DigitRun run;
    if (route == Route::BigIntegerOnly ||
        !qvut::fixedPointDigits(mantissa, exponent, digits + 1, out, &run))
        qvut::bigIntDigits(mantissa, exponent, digits + 1, out, &run);
    int point = run.point;

    if (run.count > digits) {
        // Round to `digits` places: up when the rest exceeds one half, to even on an exact half.
        char first = out[digits];
        bool up = first > '5' ||
                  (first == '5' && (run.sticky || (out[digits - 1] - '0') % 2 == 1));
        if (up) {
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
    finishText(buffer, digits, run.count < digits ? run.count : digits, run.end);
    if (decimalPosition) *decimalPosition = point;
    return out;
}

}  // namespace

extern "C" {

char *UTecvt(double value, int32_t digits, int32_t *decimalPosition, int32_t *negative) {
    return convert(value, digits, decimalPosition, negative, Route::Fastest);
}

char *QVUTecvtBigInt(double value, int32_t digits, int32_t *decimalPosition, int32_t *negative) {
    return convert(value, digits, decimalPosition, negative, Route::BigIntegerOnly);
}

}  // extern "C"
